#pragma once

// The calendar window's CalDAV items of the File menu: "Calendar Server..."
// (the shown user's account, caldavaccountdlg.h) and "Sync Now" (one sync
// off the window's thread, caldavsyncrun.h).

namespace vt {

class CCalendarSheet;
class Clock;
class Registry;
struct ConfigState;

// Adds both items to the sheet's File menu, above "&Close Window".
void wireCalDav(CCalendarSheet &sheet, ConfigState &config, Registry &registry, const Clock &clock);

// The menu items' object names.
inline constexpr const char *kCalDavAccountAction = "caldavAccount";
inline constexpr const char *kSyncNowAction = "caldavSyncNow";

} // namespace vt
