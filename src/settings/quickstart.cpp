/*
 * Decides whether the Quick Start is due and carries its settings from a ConfigRecord into
 * QuickStartValues and back. Language and date order are forced into range in both directions, so
 * a damaged record cannot select a choice that does not exist. The zodiac setting goes only from
 * the dialog to the record.
 */
#include "settings/quickstart.h"

#include "settings/extendedoptions.h"

namespace vt {

bool quickStartDue(const ConfigRecord &record)
{
    return record.SetupStage != 3;
}

QuickStartValues loadQuickStart(const ConfigRecord &r)
{
    QuickStartValues v;
    v.runAtStartup = r.RunAtStartup != 0;
    v.showCalendarAtStart = r.ShowCalendarAtStart != 0;
    v.showWeekNumbers = r.ShowWeekNumbers != 0;
    v.use24HourTime = r.Use24HourTime != 0;
    v.language = r.Language < kLanguageNames.size() ? r.Language : 0;
    v.dateOrder = r.DateOrder == 1 ? 1 : 0;
    v.tileFont = r.TileFont;
    // Only the default picture is told apart here; any other is "[Custom]".
    if (r.WallpaperOn != 1)
        v.wallpaperIndex = kWallpaperNone;
    else if (r.WallpaperPath.find(kWallpapers[kWallpaperDefault].file) != std::string::npos)
        v.wallpaperIndex = kWallpaperDefault;
    else
        v.wallpaperIndex = kWallpaperCustom;
    if (v.wallpaperIndex != kWallpaperNone)
        v.wallpaperPath = r.WallpaperPath;
    return v;
}

void applyQuickStart(const QuickStartValues &v, ConfigRecord &r)
{
    r.ShowWeekNumbers = v.showWeekNumbers;
    // Choosing no wallpaper also erases the stored path.
    r.WallpaperPath = v.wallpaperIndex == kWallpaperNone ? std::string() : v.wallpaperPath;
    r.ShowCalendarAtStart = v.showCalendarAtStart;
    r.RunAtStartup = v.runAtStartup;
    r.Use24HourTime = v.use24HourTime;
    // Checked before the narrowing cast, which would otherwise wrap: 256 would become 0 and 257
    // would become 1.
    r.Language = static_cast<std::uint8_t>(v.language >= 0 && v.language < 7 ? v.language : 0);
    r.ShowZodiac = v.showZodiac;
    r.DateOrder = static_cast<std::uint8_t>(v.dateOrder == 1 ? 1 : 0);
    r.TileFont = v.tileFont;
    // Stores 1 or 0, matching loadQuickStart, which takes only 1 as on.
    r.WallpaperOn = v.wallpaperIndex > kWallpaperNone;
}

} // namespace vt
