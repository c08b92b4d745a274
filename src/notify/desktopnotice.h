#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "notify/notificationentry.h"

namespace vt {

class Registry;

// What the desktop's notification service (org.freedesktop.Notifications)
// is told about one announced entry. Every text is UTF-8: this is where the
// entry's Windows-1252 bytes leave the program.
struct DesktopNotice {
    std::string summary;
    std::string body;
    // Pairs of action key and label, in the order they are offered.
    std::vector<std::pair<std::string, std::string>> actions;
    // String hints (name, value).
    std::vector<std::pair<std::string, std::string>> hints;

    friend bool operator==(const DesktopNotice &, const DesktopNotice &) = default;
};

// What the service said it can do (GetCapabilities).
struct NoticeCapabilities {
    bool actions = false;    // "actions": shows the actions offered
    bool bodyMarkup = false; // "body-markup": reads the body as markup
};
NoticeCapabilities noticeCapabilities(const std::vector<std::string> &reported);

namespace NoticeAction {
inline constexpr const char *Snooze = "snooze";
inline constexpr const char *OpenCalendar = "open-calendar";
} // namespace NoticeAction

// The name the program goes by on the desktop.
inline constexpr const char *kDesktopAppName = "Vantorel Calendar";

// The notice of an entry: the caption as the window shows it as summary,
// the message as body, the category's name as a hint, and the actions that
// stand for the window's Snooze button (only while the entry may be
// snoozed) and for opening the calendar. `desktopEntry` is the name of the
// program's desktop entry (without ".desktop"), by which the desktop finds
// its name and icon; empty when it has none.
DesktopNotice desktopNoticeFor(const NotificationEntry &e, const NoticeCapabilities &caps,
                               const std::string &desktopEntry);

// The body text escaped for a service that reads markup.
std::string escapeNoticeMarkup(std::string_view utf8);

// Whether announcements also go to the desktop: the user branch's
// RegLayout::DesktopNotifications value, on unless it is the number 0.
bool desktopNoticesEnabled(Registry &registry);

} // namespace vt
