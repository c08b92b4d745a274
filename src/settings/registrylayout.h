#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace vt {

// Where the calendar keeps its values in the registry (both branches start at
// kProductKey). The keys and value names are shared with calbridge, setupstub
// and older versions of the program, so they never change spelling.
namespace RegLayout {

// User branch, product key.
inline constexpr const char *LastUser = "Last User";
inline constexpr const char *Maximize = "Maximize";
inline constexpr const char *TopLeft = "TopLeft";
inline constexpr const char *BottomRight = "BottomRight";
inline constexpr const char *PrintDlgExKey = "Software\\Marrowind\\Vantorel Calendar\\PrintDlgEx";
// REG_DWORD: 0 keeps announcements out of the desktop's notifications;
// missing or any other number lets them in.
inline constexpr const char *DesktopNotifications = "Desktop Notifications";

// Machine branch, product key.
inline constexpr const char *ProgramPath = "Program Path";
inline constexpr const char *Version = "Version";
inline constexpr const char *ServerAddress = "ServerAddress";

// Machine branch, one subkey per user under UsersKey, holding "Path": the
// user's data folder without its final separator (empty for the default user).
inline constexpr const char *UsersKey = "Software\\Marrowind\\Vantorel Calendar\\Users";
inline constexpr const char *UserPath = "Path";
// Beside "Path": the user's CalDAV account, the calendar collection's address
// and the user name on that server (REG_SZ). Never a password.
inline constexpr const char *CalDavUrl = "CalDAV Collection";
inline constexpr const char *CalDavLogin = "CalDAV User";

// The "Programs" and "Tools" lists: programListKey() in programlists.h.
inline constexpr const char *OccasionsKey = "Software\\Marrowind\\Vantorel Calendar\\Occasions";
inline constexpr const char *FindOccasionsKey = "Software\\Marrowind\\Vantorel Calendar\\FindOccasions";
inline constexpr const char *OutputOptionsKey = "Software\\Marrowind\\Vantorel Calendar\\OutputOccasionOptions";

// Machine branch: start with the session, and the calendar-client entry.
inline constexpr const char *RunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\run";
inline constexpr const char *RunValue = "Vantorel Calendar";
inline constexpr const char *ClientKey = "Software\\Clients\\Calendar\\Vantorel Calendar";
inline constexpr const char *ClientName = "Vantorel Calendar";
inline constexpr const char *ClientCommandKey =
    "Software\\Clients\\Calendar\\Vantorel Calendar\\shell\\open\\command\\";

} // namespace RegLayout

// A user's "Path" as read from the registry, or nullopt when it gives no
// folder: missing, empty, or nothing but blanks. The calendar and calbridge
// both go through here, so a value that names no folder sends both to the
// same default one instead of one of them to the data root itself.
std::optional<std::string> givenUserPath(std::optional<std::string> stored);

// The key of one user under RegLayout::UsersKey. The name must have passed
// isValidUserName (a "\" in it would name another key).
std::string userKeyPath(std::string_view userName);

} // namespace vt
