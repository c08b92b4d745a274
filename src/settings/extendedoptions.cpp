/*
 * Moves the extended options between the configuration record and the plain values a page edits.
 * Loading turns stored bytes into values in range, checking refuses paths too long for their
 * fields, and applying writes the values back into the record in memory; saving is left to the
 * caller. The check must come before the apply, which does not test lengths. The wallpaper choice
 * is not stored as such: it is worked out from the on flag and the path at each load.
 */
#include "settings/extendedoptions.h"

namespace vt {

// Positions matter: artistPageFor names entries by number, so an entry inserted in the middle
// shifts the pages of those after it. The first two have no file, and code that uses the file must
// skip them.
const std::array<WallpaperChoice, 13> kWallpapers{{
    {"[None]", nullptr},
    {"[Custom]", nullptr},
    {"Default Background - Qor", "vtcalbg.jpg"},
    {"Alaskan Native American - Tala Renwick", "Native American.jpg"},
    {"Bravesoul - Ilse Marrow", "bravesoul.jpg"},
    {"Bear Cub - Tala Renwick", "Bear Cub.jpg"},
    {"Caribou - Tala Renwick", "Caribou.jpg"},
    {"Cayman Islands - Tala Renwick", "CaymanIsland.jpg"},
    {"Ducks - Tala Renwick", "Ducks.jpg"},
    {"Hellsing - Ilse Marrow", "Hellsing.jpg"},
    {"Lost Seal??? - Tala Renwick", "Lost Seal.jpg"},
    {"Wonder Lake - Tala Renwick", "Wonder Lake.jpg"},
    {"Moonlight - Qor", "Moonlight.jpg"},
}};

int wallpaperIndexFor(const ConfigRecord &record)
{
    if (record.WallpaperOn != 1)
        return kWallpaperNone;
    // Starts past the entries with a null file, which find() must not be given.
    for (int i = kWallpaperDefault; i < static_cast<int>(kWallpapers.size()); ++i) {
        // Matches the file name anywhere in the path, with case counting, and the first hit wins.
        // "/pics/Ducks.jpg" gives 8 whatever its folder, so a user's own picture of that name also
        // shows as the listed one.
        if (record.WallpaperPath.find(kWallpapers[i].file) != std::string::npos)
            return i;
    }
    return kWallpaperCustom;
}

std::optional<std::string> wallpaperPathFor(int index, const std::filesystem::path &pictureFolder)
{
    if (index == kWallpaperNone)
        return std::string();
    // The custom entry falls below the first listed picture and so gives nullopt, as does any
    // index outside the table: there is no path to offer. An empty string, by contrast, means no
    // wallpaper.
    if (index < kWallpaperDefault || index >= static_cast<int>(kWallpapers.size()))
        return std::nullopt;
    return (pictureFolder / kWallpapers[index].file).string();
}

std::string artistPageFor(int index)
{
    // The numbers are positions in kWallpapers. Entries 2 and 12, the two without a picture and
    // any index out of range get the general page.
    switch (index) {
    case 4:
    case 9: return "https://vantorel-calendar.example.org/artists/ilse-marrow/";
    case 3:
    case 5:
    case 6:
    case 7:
    case 8:
    case 10:
    case 11: return "https://vantorel-calendar.example.org/artists/tala-renwick/";
    default: return kWallpaperPage;
    }
}

// The record keeps bytes as the file had them, so each choice is brought into range here: hour 25
// becomes 0, an unknown language 0, wallpaper position 3 becomes 2. The record itself is not
// corrected until the values are applied.
ExtendedOptionsValues loadExtendedOptions(const ConfigState &state)
{
    const ConfigRecord &r = state.record;
    ExtendedOptionsValues v;
    v.dailyDisplayOn = r.DailyDisplayOn != 0;
    v.dailyHour = r.DailyDisplayHour <= 23 ? r.DailyDisplayHour : 0;
    v.dailyMinute = r.DailyDisplayMinute <= 59 ? r.DailyDisplayMinute : 0;
    v.showAdjacentMonths = r.AdjacentMonthsCopy != 0;
    v.notifyBetweenAdvanceAndDay = r.NotifyBetweenAdvanceAndDay != 0;
    v.shadeWeekends = r.ShadeWeekends != 0;
    v.weekendShadeColor = r.WeekendShadeColor;
    v.showWeekNumbers = r.ShowWeekNumbers != 0;
    v.use24HourTime = r.Use24HourTime != 0;
    v.language = r.Language < kLanguageNames.size() ? r.Language : 0;
    v.dateOrder = r.DateOrder == 1 ? 1 : 0;
    v.wallpaperIndex = wallpaperIndexFor(r);
    v.wallpaperPath = r.WallpaperPath;
    v.wallpaperPosition = r.WallpaperPosition <= 2 ? r.WallpaperPosition : 2;
    v.customTextColorOn = r.CustomTextColorOn != 0;
    v.customTextColor = r.CustomTextColor;
    v.backgroundColor = r.BackgroundColor;
    v.htmlViewerPath = r.HtmlViewerPath;
    // An empty path is the only mark of the default viewer; no separate flag is stored.
    v.defaultHtmlViewer = r.HtmlViewerPath.empty();
    v.textViewerPath = r.TextViewerPath;
    v.defaultTextViewer = r.TextViewerPath.empty();
    return v;
}

std::optional<OptionsProblem> checkExtendedOptions(const ExtendedOptionsValues &v)
{
    const auto tooLong = [](const std::string &path, bool unused) {
        // A path may have 269 bytes, one less than its field. Paths that the chosen options leave
        // unused are exempt, since applying stores them as empty.
        return !unused && path.size() > ConfigRecord::kPathWidth - 1;
    };
    // The first problem found is the one returned, so with several long paths the user meets them
    // one at a time.
    if (tooLong(v.wallpaperPath, v.wallpaperIndex == kWallpaperNone))
        return OptionsProblem{static_cast<int>(ExtendedOptionsField::WallpaperPath), kPathRefused};
    if (tooLong(v.htmlViewerPath, v.defaultHtmlViewer))
        return OptionsProblem{static_cast<int>(ExtendedOptionsField::HtmlViewer), kPathRefused};
    if (tooLong(v.textViewerPath, v.defaultTextViewer))
        return OptionsProblem{static_cast<int>(ExtendedOptionsField::TextViewer), kPathRefused};
    return std::nullopt;
}

void applyExtendedOptions(const ExtendedOptionsValues &v, ConfigState &state)
{
    ConfigRecord &r = state.record;
    r.Use24HourTime = v.use24HourTime;
    r.AdjacentMonthsCopy = v.showAdjacentMonths;
    // Both adjacent-month fields get the same value, while loading reads only AdjacentMonthsCopy;
    // writing just one would let them disagree.
    r.ShowAdjacentMonths = v.showAdjacentMonths;
    r.DateOrder = static_cast<std::uint8_t>(v.dateOrder == 1 ? 1 : 0);
    r.NotifyBetweenAdvanceAndDay = v.notifyBetweenAdvanceAndDay;
    r.DailyDisplayOn = v.dailyDisplayOn;
    // Off, the time stays as it was.
    if (v.dailyDisplayOn) {
        r.DailyDisplayHour = static_cast<std::uint16_t>(v.dailyHour);
        r.DailyDisplayMinute = static_cast<std::uint16_t>(v.dailyMinute);
    }
    r.TextViewerPath = v.defaultTextViewer ? std::string() : v.textViewerPath;
    r.HtmlViewerPath = v.defaultHtmlViewer ? std::string() : v.htmlViewerPath;
    r.WallpaperOn = v.wallpaperIndex != kWallpaperNone;
    // Choosing no wallpaper also drops the path, so the earlier picture is not remembered.
    r.WallpaperPath = v.wallpaperIndex == kWallpaperNone ? std::string() : v.wallpaperPath;
    r.WallpaperPosition = static_cast<std::uint8_t>(
        v.wallpaperPosition >= 0 && v.wallpaperPosition <= 2 ? v.wallpaperPosition : 2);
    r.CustomTextColorOn = v.customTextColorOn;
    r.CustomTextColor = v.customTextColor;
    r.BackgroundColor = v.backgroundColor;
    r.WeekendShadeColor = v.weekendShadeColor;
    // The limit here is a literal 7, while loading uses the size of kLanguageNames; a language
    // added there needs this number raised too, or it is stored as 0.
    r.Language = static_cast<std::uint8_t>(v.language >= 0 && v.language < 7 ? v.language : 0);
    r.ShowWeekNumbers = v.showWeekNumbers;
    r.ShadeWeekends = v.shadeWeekends;
}

} // namespace vt
