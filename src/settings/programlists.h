#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vt {

class Registry;

// The menu entries other programs register in the machine branch under the
// product key: "Programs" and "Tools", one string value each, named by the
// menu caption (at most 39 bytes), holding the command (at most 259 bytes).
enum class ProgramList { Programs, Tools };

constexpr std::size_t kMaxProgramCaption = 39;
constexpr std::size_t kMaxProgramCommand = 259;

std::string programListKey(ProgramList list);

// (caption, command) pairs in the registry's order, without the key's default
// value; empty when the key is missing.
std::vector<std::pair<std::string, std::string>> readProgramList(Registry &reg, ProgramList list);
// Refuses captions and commands longer than their limits, and an empty
// caption, which would name the key's default value rather than an entry.
bool addProgramEntry(Registry &reg, ProgramList list, std::string_view caption, std::string_view command);
// True when the entry existed and was removed; never the key's default value.
bool deleteProgramEntry(Registry &reg, ProgramList list, std::string_view caption);

} // namespace vt
