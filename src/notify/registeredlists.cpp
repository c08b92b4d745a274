/*
 * Reads programs, tools and users from the registry into three sorted lists and turns the
 * programs, with the configured external ones, into menu items. One counter numbers the entries of
 * all three lists, so an id belongs to one entry and find can search the lists in turn. A chosen
 * id is resolved by find for registered entries and by externalProgramPath for configured ones;
 * registered ids hold only until the next load.
 */
#include "notify/registeredlists.h"

#include <algorithm>

#include "notify/framemessages.h"
#include "platform/registry.h"
#include "settings/configrecord.h"
#include "settings/programlists.h"

namespace vt {
namespace {

// Capitals sort before small letters: "Zip" comes ahead of "app", because Z is 90 and a is 97.
void sortByName(std::vector<RegisteredEntry> &list)
{
    // Byte order, as the menus always sorted; stable, so equal names keep
    // the registry's order.
    std::stable_sort(list.begin(), list.end(), [](const RegisteredEntry &a, const RegisteredEntry &b) {
        return std::string_view(a.name) < std::string_view(b.name);
    });
}

// nextId is passed by reference so the numbering continues from list to list. Ids are given before
// sorting: if the registry yields Zeta then Alpha as the first programs, they get 4024 and 4025,
// and Alpha with 4025 is listed first. Skipped entries use up no id.
void readList(Registry &reg, ProgramList which, std::vector<RegisteredEntry> &out, int &nextId)
{
    for (auto &[name, command] : readProgramList(reg, which)) {
        // The menus hold at most these lengths; an entry that does not fit
        // is left out rather than cut into a different command.
        if (name.empty() || name.size() > kMaxProgramCaption || command.size() > kMaxProgramCommand)
            continue;
        out.push_back({name, command, nextId++});
    }
    sortByName(out);
}

} // namespace

void RegisteredLists::clear()
{
    m_programs.clear();
    m_tools.clear();
    m_users.clear();
}

void RegisteredLists::load(Registry &reg)
{
    clear();
    int nextId = kFirstCommandId;
    readList(reg, ProgramList::Programs, m_programs, nextId);
    readList(reg, ProgramList::Tools, m_tools, nextId);
    if (const auto key = reg.open(RegRoot::Machine, std::string(kProductKey) + "\\Users", RegKey::Access::Read)) {
        for (auto &name : key->subkeys()) {
            if (name.empty() || name.size() > kMaxProgramCaption)
                continue;
            m_users.push_back({name, {}, nextId++});
        }
        sortByName(m_users);
    }
}

// The entry points into this object's vectors, so it must not be used after the next load or
// clear. An unknown id gives Kind::None and a null entry.
RegisteredLists::Found RegisteredLists::find(int commandId) const
{
    const auto look = [commandId](const std::vector<RegisteredEntry> &list) -> const RegisteredEntry * {
        for (const auto &e : list) {
            if (e.commandId == commandId)
                return &e;
        }
        return nullptr;
    };
    if (const auto *e = look(m_programs))
        return {Kind::Program, e};
    if (const auto *e = look(m_tools))
        return {Kind::Tool, e};
    if (const auto *e = look(m_users))
        return {Kind::User, e};
    return {};
}

std::vector<ProgramMenuItem> programsSubmenu(const ExternalPrograms &external, const RegisteredLists &lists)
{
    std::vector<ProgramMenuItem> items;
    // The built-in items in the order of the menu resource.
    if (!external.addressBookPath.empty())
        items.push_back({FrameCmd::AddressBookProgram, "Address Book"});
    if (!external.todoPath.empty())
        items.push_back({FrameCmd::TodoProgram, "To-Do List"});
    if (!external.diaryPath.empty())
        items.push_back({FrameCmd::DiaryProgram, "Diary"});
    if (!external.customPath.empty())
        items.push_back({FrameCmd::CustomProgram, external.customCaption});
    if (!lists.programs().empty()) {
        // The separator stands only between two groups; with no configured program the registered
        // ones start the submenu.
        if (!items.empty())
            items.push_back({0, {}});
        for (const auto &p : lists.programs())
            items.push_back({p.commandId, p.name});
    }
    return items;
}

std::string externalProgramPath(const ExternalPrograms &external, int commandId)
{
    switch (commandId) {
    case FrameCmd::TodoProgram: return external.todoPath;
    case FrameCmd::DiaryProgram: return external.diaryPath;
    case FrameCmd::AddressBookProgram: return external.addressBookPath;
    case FrameCmd::CustomProgram: return external.customPath;
    default: return {};
    }
}

ExternalPrograms externalPrograms(const ConfigRecord &r)
{
    // Filled by position: the target fields are all strings, so the order must match
    // ExternalPrograms or paths would be swapped without a compile error.
    return {r.TodoProgramPath, r.DiaryProgramPath, r.AddressBookProgramPath, r.CustomProgramCaption,
            r.CustomProgramPath};
}

} // namespace vt
