/*
 * Turns the configuration, the clock and the list of shared folders into the plain values that the
 * calendar's tiles, menus and month loading work from. Settings are read again at each call, so a
 * MonthRequest or TilePaintSettings is a snapshot that has to be rebuilt after a change. The menu
 * state also depends on callbacks held by the context, which may be unset.
 */
#include "display/qt/calendarcontext.h"

#include "display/colourstore.h"
#include "display/qt/daytile.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "settings/configuration.h"
#include "settings/qt/qtfonts.h"
#include "widgets/colourswatch.h"

namespace vt {

CalendarContext::CalendarContext(ConfigState &config, const Clock &clock, Registry &registry,
                                 const std::filesystem::path &pictureFolder)
    : m_config(config), m_clock(clock), m_registry(registry), m_pictures(pictureFolder)
{
}

void CalendarContext::completeMenuState(TileMenuState &state) const
{
    state.todayListsVisible = todayListsVisible && todayListsVisible();
    // Entry 0 is always alterable and the shares follow in list order, so the first share's
    // canSave is entry 1.
    state.folderMayAlter.assign(1, true);
    for (const SharedFolderRecord &s : m_config.sharedFolders.items())
        state.folderMayAlter.push_back(s.canSave);
    // The day's own colour, not a recurring occasion's that the tile also
    // paints with.
    state.hasOwnColour = state.tile && !state.tile->empty() &&
                         GetDayColour(m_config.occasionFolder(), state.tile->year, state.tile->month,
                                      state.tile->day) != kNoColour;
    // Rebuilt from empty so that a reused state keeps no old ids; an id registered with an empty
    // handler is left out.
    state.handled.clear();
    for (const auto &[id, handler] : tileHandlers) {
        if (handler)
            state.handled.push_back(id);
    }
}

int CalendarContext::displayedYear() const
{
    return m_config.DisplayedYear;
}

YearMonthDay CalendarContext::today() const
{
    const auto now = epochToLocal(m_clock.now());
    // When the local time cannot be worked out, callers get a default YearMonthDay rather than an
    // error.
    if (!now)
        return {};
    return {now->year, now->month, now->day};
}

bool CalendarContext::wallpaperOn() const
{
    return m_config.record.WallpaperOn != 0;
}

QColor CalendarContext::textColour(const QColor &systemText) const
{
    const auto &r = m_config.record;
    // The custom colour needs both switches; without wallpaper the system colour is used even if a
    // custom one is turned on.
    if (r.WallpaperOn && r.CustomTextColorOn)
        return colourFromRef(r.CustomTextColor);
    return systemText;
}

MonthRequest CalendarContext::monthRequest(int month) const
{
    MonthRequest request;
    request.userFolder = m_config.occasionFolder();
    const SharedFolderList &shares = m_config.sharedFolders;
    for (int i = 0; i < shares.count(); ++i) {
        const SharedFolderRecord *item = shares.item(i);
        SharedSource source;
        // Only a folder that is there now is read: an unreachable share is
        // never asked about from the calendar window.
        std::error_code ec;
        if (item && !item->unavailable && std::filesystem::path(item->path).is_absolute() &&
            std::filesystem::is_directory(item->path, ec))
            source.path = item->path;
        source.canSave = item && item->canSave;
        source.name = shares.displayNameOf(i);
        // Added even when the path stayed empty, so a source's index in the request equals the
        // share's index in the list. Skipping unreadable shares would shift the ones after them.
        request.sharedFolders.push_back(std::move(source));
    }
    request.year = displayedYear();
    request.month = month;
    request.switches = monthSwitchesFrom(m_config.record, m_config.holidays);
    request.today = today();
    return request;
}

TilePaintSettings CalendarContext::tilePaintSettings(const QColor &systemText) const
{
    const auto &r = m_config.record;
    TilePaintSettings s;
    s.showMessages = r.ShowOccasionMessages != 0;
    s.showHolidayNames = r.ShowHolidayNames != 0;
    s.showHolidayImages = r.ShowHolidayImages != 0;
    s.showZodiac = r.ShowZodiac != 0;
    s.useOccasionColors = r.UseOccasionColors != 0;
    s.makeDaysBold = r.MakeDaysBold != 0;
    s.wallpaperOn = r.WallpaperOn != 0;
    s.todayMarker = r.TodayMarker;
    // Goes through textColour so that tiles follow the same wallpaper rule as other callers.
    s.textColour = textColour(systemText);
    s.weekendShade = colourFromRef(r.WeekendShadeColor);
    s.tileFont = fontFromLogFont(r.TileFont);
    s.language = r.Language;
    return s;
}

} // namespace vt
