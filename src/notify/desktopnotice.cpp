#include "notify/desktopnotice.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/registry.h"
#include "settings/registrylayout.h"

namespace vt {
namespace {

// Message texts come from Windows edit controls with CR LF line ends; the
// desktop wants plain LF.
std::string withUnixLineEnds(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
            continue;
        out += s[i];
    }
    return out;
}

} // namespace

NoticeCapabilities noticeCapabilities(const std::vector<std::string> &reported)
{
    const auto has = [&](std::string_view name) {
        return std::find(reported.begin(), reported.end(), name) != reported.end();
    };
    return {has("actions"), has("body-markup")};
}

std::string escapeNoticeMarkup(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c; break;
        }
    }
    return out;
}

DesktopNotice desktopNoticeFor(const NotificationEntry &e, const NoticeCapabilities &caps,
                               const std::string &desktopEntry)
{
    DesktopNotice n;
    n.summary = cp1252ToUtf8(shownCaption(e));
    // An event has no caption; the summary line is never left empty.
    if (n.summary.empty())
        n.summary = kDesktopAppName;
    n.body = withUnixLineEnds(cp1252ToUtf8(e.text));
    if (caps.bodyMarkup)
        n.body = escapeNoticeMarkup(n.body);
    // A service without actions would show them some other way (some open a
    // dialog box for them), so they are offered only where they are buttons.
    if (caps.actions) {
        if (maySnooze(e))
            n.actions.emplace_back(NoticeAction::Snooze, "Snooze");
        n.actions.emplace_back(NoticeAction::OpenCalendar, "Open calendar");
    }
    if (!desktopEntry.empty())
        n.hints.emplace_back("desktop-entry", desktopEntry);
    if (!e.categoryName.empty())
        n.hints.emplace_back("x-vantorel-category", cp1252ToUtf8(e.categoryName));
    return n;
}

bool desktopNoticesEnabled(Registry &registry)
{
    const auto value = registry.queryDWord(RegRoot::User, kProductKey, RegLayout::DesktopNotifications);
    return !value || *value != 0;
}

} // namespace vt
