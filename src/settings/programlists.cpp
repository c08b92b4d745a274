/*
 * Reads, adds and deletes the entries of the two menu lists, each a key in the machine branch
 * whose values map a caption to a command. Every call opens its key anew, so nothing is cached
 * between calls.
 */
#include "settings/programlists.h"

#include "platform/registry.h"

namespace vt {

std::string programListKey(ProgramList list)
{
    return std::string(kProductKey) + (list == ProgramList::Programs ? "\\Programs" : "\\Tools");
}

std::vector<std::pair<std::string, std::string>> readProgramList(Registry &reg, ProgramList list)
{
    std::vector<std::pair<std::string, std::string>> out;
    const auto key = reg.open(RegRoot::Machine, programListKey(list), RegKey::Access::Read);
    if (!key)
        return out;
    for (const auto &[name, value] : key->values()) {
        if (name.empty())
            continue; // the key's default value is no entry
        // Values that do not read as a string are passed over without failing the list.
        if (const auto text = value.asString())
            out.emplace_back(name, *text);
    }
    return out;
}

bool addProgramEntry(Registry &reg, ProgramList list, std::string_view caption, std::string_view command)
{
    if (caption.empty() || caption.size() > kMaxProgramCaption || command.size() > kMaxProgramCommand)
        return false;
    auto key = reg.create(RegRoot::Machine, programListKey(list));
    return key && key->setString(caption, command);
}

bool deleteProgramEntry(Registry &reg, ProgramList list, std::string_view caption)
{
    if (caption.empty())
        return false;
    // Opening rather than creating means that deleting from a missing list returns false and
    // leaves no empty key behind.
    auto key = reg.open(RegRoot::Machine, programListKey(list));
    return key && key->deleteValue(caption);
}

} // namespace vt
