/*
 * Builds the tray tip from the local time, giving an empty string when the time cannot be
 * converted.
 */
#include "notify/traytip.h"

#include <cstdio>

#include "platform/localtime.h"
#include "rules/timeformat.h"

namespace vt {

std::string trayTipText(std::string_view format, std::int64_t now)
{
    const auto local = epochToLocal(now);
    if (!local)
        return {};
    std::string tip;
    if (format.empty()) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "Vantorel Calendar - %d/%d/%d", local->month, local->day, local->year);
        tip = buf;
    } else {
        tip = formatDateTime(format, *local);
    }
    // Applies to both branches, since the length of a formatted tip depends on the setting.
    if (tip.size() > kMaxTrayTip)
        tip.resize(kMaxTrayTip);
    return tip;
}

} // namespace vt
