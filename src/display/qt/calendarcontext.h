#pragma once

#include <QColor>
#include <filesystem>
#include <functional>
#include <map>

#include "display/monthcomments.h"
#include "display/monthcontent.h"
#include "display/qt/tilepictures.h"
#include "display/tilecommands.h"
#include "widgets/loadedpicture.h"

class QPainter;
class QWidget;

namespace vt {

class Clock;
class Registry;
struct ConfigState;
struct TilePaintSettings;

// What the calendar window's pages share: the configuration, the clock,
// the comment table of the displayed year, the picture strips and the
// wallpaper. Owned by the sheet; the pages hold a reference.
class CalendarContext {
public:
    CalendarContext(ConfigState &config, const Clock &clock, Registry &registry,
                    const std::filesystem::path &pictureFolder);

    ConfigState &config() { return m_config; }
    const ConfigState &config() const { return m_config; }
    const Clock &clock() const { return m_clock; }
    Registry &registry() { return m_registry; }
    MonthComments &comments() { return m_comments; }
    const TilePictures &pictures() const { return m_pictures; }
    LoadedPicture &wallpaper() { return m_wallpaper; }

    int displayedYear() const;
    // Today in local time.
    YearMonthDay today() const;
    bool wallpaperOn() const;
    // The colour of the days' numbers and of text over the wallpaper: the
    // user's colour while both the wallpaper and the custom colour are on,
    // the system's window-text colour otherwise. Worked out at each use, so
    // the configured colour itself is never overwritten.
    QColor textColour(const QColor &systemText) const;

    // What loading one month of the displayed year needs. Shared folders
    // that cannot be reached now come with an empty path (skipped).
    MonthRequest monthRequest(int month) const;
    TilePaintSettings tilePaintSettings(const QColor &systemText) const;

    // Paints the wallpaper over `target` as the part of the sheet it covers;
    // set by the sheet.
    std::function<void(QPainter &, QWidget *target)> paintWallpaper;

    // The day tiles' commands that windows outside the display handle (the
    // occasion editors, the views); the other entries of a tile's menu show
    // greyed. Set through CCalendarSheet::setTileCommandHandler.
    std::map<int, std::function<void(const TileCommandRequest &)>> tileHandlers;
    // Whether a today list ("Occasions - All" or "Occasions - Notifications")
    // is on screen; the tiles then keep their hands off today's occasions.
    std::function<bool()> todayListsVisible;
    // What a tile's menu needs from the program: the above and which
    // folders the user may change.
    void completeMenuState(TileMenuState &state) const;

private:
    ConfigState &m_config;
    const Clock &m_clock;
    Registry &m_registry;
    MonthComments m_comments;
    TilePictures m_pictures;
    LoadedPicture m_wallpaper;
};

} // namespace vt
