#pragma once

#include <string_view>

namespace vt {

// The name of the user who has no name of its own: its occasion files sit in
// the program folder and its settings in "calendar.cfg".
inline constexpr std::string_view kDefaultUserName = "(default user)";

// Not a user name in any case: its settings file would be the default
// user's "calendar.cfg".
inline constexpr std::string_view kReservedUserName = "calendar";

// A user name becomes a folder name, a file name ("<name>.cfg") and a registry
// key, so every place where a name comes in (the registry, a dialog, a caller
// of calbridge) checks it here: 1 to 30 characters (bytes in the code page),
// none of \ / * ? " < > |, no control characters, and not "." or "..".
// Nor "calendar" in any case: "calendar.cfg" is the default user's file.
// A bad name is refused, never shortened into what could be another user's.
bool isValidUserName(std::string_view name);

} // namespace vt
