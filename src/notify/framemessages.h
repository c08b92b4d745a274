#pragma once

#include <cstdint>

namespace vt {

// Private messages of the main frame (WM_USER + n), besides the reload
// message 1125 (Msg::Reload); the frame's title is kMainWindowTitle.
namespace FrameMsg {
constexpr std::uint32_t TrayNotify = 1033;
constexpr std::uint32_t OpenCalendar = 1034; // wParam month 1..13 or 0, lParam year or 0
constexpr std::uint32_t ShowFind = 1035;
constexpr std::uint32_t RefreshCalendar = 1036;
constexpr std::uint32_t ShowRecurring = 1037;
} // namespace FrameMsg

// Menu commands the main frame handles (tray menu 144, calendar menu 128).
namespace FrameCmd {
constexpr int OpenCalendar = 32774;
constexpr int RecurringEvents = 32784;
constexpr int TodoPage = 32835;
constexpr int TodayAll = 32783;
constexpr int TodayNotifications = 32782;
constexpr int Suspend = 32788;
constexpr int TodoProgram = 32801;
constexpr int DiaryProgram = 32802;
constexpr int AddressBookProgram = 32803;
constexpr int CustomProgram = 32804;
constexpr int About = 32772;
constexpr int Exit = 32773;
constexpr int Find = 32820;
constexpr int PreviousYear = 32824;
constexpr int NextYear = 32825;
constexpr int Print = 32816;
} // namespace FrameCmd

// The tray icon's id, which is also its menu's resource number.
constexpr int kTrayMenuId = 144;

} // namespace vt
