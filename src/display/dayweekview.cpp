/*
 * Works out where the day and week views step to, and prepares the day view's columns and texts. A
 * step first tries the neighbouring tile or row of the given grid; failing that, it turns the
 * wanted day into a running day number, and stepToDate lays out that date's month to find its
 * tile. The functions keep no state between calls.
 */
#include "display/dayweekview.h"

#include <cstdio>

#include "platform/localtime.h"
#include "rules/timeformat.h"

namespace vt {
namespace {

bool inRange(int id)
{
    return id >= kFirstTileId && id <= kLastTileId;
}

// Integer division picks the row: tile 1013 gives (1013 - 1004) / 7 = 1, so its row starts at
// 1011.
int rowFirst(int tileId)
{
    return kFirstTileId + 7 * ((tileId - kFirstTileId) / 7);
}

bool rowShowsDay(const MonthGrid &grid, int tileId)
{
    for (int id : weekRowTiles(tileId)) {
        if (!grid.tile(id).empty())
            return true;
    }
    return false;
}

std::int64_t dayNumber(const MonthGrid &grid, const GridTile &t)
{
    return daysFromCivil(grid.year, t.month, t.day);
}

std::optional<ViewStep> stepToDate(std::int64_t days, const GridSwitches &switches)
{
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    civilFromDays(days, year, month, day);
    // Ends stepping at the limits of the supported years, and makes the casts of the year to int
    // lossless.
    if (year < 1 || year > 9999)
        return std::nullopt;
    const MonthGrid grid = makeMonthGrid(static_cast<int>(year), month, switches.weekStartDay,
                                         switches.showAdjacentMonths);
    const int id = grid.tileForDay(day);
    if (!id)
        return std::nullopt;
    return ViewStep{static_cast<int>(year), month, id};
}

} // namespace

std::vector<int> weekRowTiles(int tileId)
{
    std::vector<int> ids;
    if (!inRange(tileId))
        return ids;
    // The second bound shortens the last row, which starts at 1039 and would otherwise run to
    // 1045.
    for (int id = rowFirst(tileId); id < rowFirst(tileId) + 7 && id <= kLastTileId; ++id)
        ids.push_back(id);
    return ids;
}

std::optional<ViewStep> dayViewStep(const MonthGrid &grid, int tileId, int direction, const GridSwitches &switches)
{
    if (!inRange(tileId) || grid.tile(tileId).empty())
        return std::nullopt;
    // A direction of 0 counts as forward, here and in weekViewStep.
    const int next = tileId + (direction < 0 ? -1 : 1);
    // The tiles hold consecutive days, so a neighbouring tile that shows a
    // day shows the day wanted.
    if (inRange(next) && !grid.tile(next).empty())
        return ViewStep{grid.year, grid.month, next};
    return stepToDate(dayNumber(grid, grid.tile(tileId)) + (direction < 0 ? -1 : 1), switches);
}

std::optional<ViewStep> weekViewStep(const MonthGrid &grid, int tileId, int direction, const GridSwitches &switches)
{
    if (!inRange(tileId))
        return std::nullopt;
    // Tiles are visited in ascending order, so the first day found is the row's earliest and the
    // last one assigned its latest.
    std::optional<std::int64_t> firstShown, lastShown;
    for (int id : weekRowTiles(tileId)) {
        if (grid.tile(id).empty())
            continue;
        const std::int64_t day = dayNumber(grid, grid.tile(id));
        if (!firstShown)
            firstShown = day;
        lastShown = day;
    }
    if (!firstShown)
        return std::nullopt;
    // On the same page the step lands on the row's first tile, even if that tile is empty and only
    // a later one shows a day. stepToDate instead returns the tile of the day itself.
    const int next = rowFirst(tileId) + (direction < 0 ? -7 : 7);
    if (inRange(next) && rowShowsDay(grid, next))
        return ViewStep{grid.year, grid.month, next};
    // Off the page: the row that shows the day before the first day shown
    // (or after the last one), on that day's own page. A week split between
    // two pages is shown in both parts, one after the other.
    return stepToDate(direction < 0 ? *firstShown - 1 : *lastShown + 1, switches);
}

DayViewColumns dayViewColumns(int width)
{
    DayViewColumns c;
    c.firstLine = width / 5;
    c.messageX = 4 + c.firstLine;
    // Multiplies before dividing to lose less to rounding: a width of 99 gives 59, while 99 / 5 *
    // 3 would give 57.
    c.secondLine = width * 3 / 5;
    c.notifyX = 4 + c.secondLine;
    c.thirdLine = width * 4 / 5;
    c.kindX = 4 + c.thirdLine;
    return c;
}

std::string dayViewTimeText(const TileLine &line, bool use24HourTime)
{
    // A weekly line passes even when hasTime() is false; its time is still read from the date
    // value below.
    if (!line.hasTime() && line.source != LineSource::Weekly)
        return "none";
    const auto fields = readDateValue(line.date);
    if (!fields)
        return "none";
    // The date is a filler, since both formats print only the time.
    return formatDateTime(use24HourTime ? "%#H:%M" : "%#I:%M %p",
                          DateFields{2000, 1, 1, fields->hour, fields->minute, 0});
}

std::string dayViewNotifyText(const TileLine &line)
{
    return line.notify ? "YES" : "";
}

std::string dayViewDayText(int day)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%2d", day);
    return buf;
}

} // namespace vt
