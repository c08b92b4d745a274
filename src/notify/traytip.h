#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vt {

// The tray icon's tip at `now`: "Vantorel Calendar - M/D/YYYY" without
// leading zeros when `format` (the "System tray tip format:" setting) is
// empty, else the local date and time formatted with it. Never longer than
// the 63 characters the tip holds.
std::string trayTipText(std::string_view format, std::int64_t now);

constexpr std::size_t kMaxTrayTip = 63;

} // namespace vt
