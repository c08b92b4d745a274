/*
 * Turns a month request into a filled page. loadMonth lays out the grid, lets assignTileDates give
 * each tile its date, marks and colours, and then runs the occasion passes, which append lines to
 * those tiles in the shared MonthContent. The order matters: the passes look tiles up through the
 * finished grid, and assignTileDates resets every tile, so running it later would drop their
 * lines.
 */
#include "display/monthcontent.h"

#include "display/colourstore.h"
#include "display/customholidaymarks.h"
#include "display/monthpasses.h"
#include "platform/localtime.h"
#include "settings/configfile.h"
#include "settings/configrecord.h"

namespace vt {

MonthSwitches monthSwitchesFrom(const ConfigRecord &c, const CommonHolidayFlags &holidays)
{
    MonthSwitches s;
    s.weekStartDay = c.WeekStartDay;
    s.showAdjacentMonths = c.ShowAdjacentMonths != 0;
    // This switch and allowRecurring need exactly 1; the other on/off switches here take any
    // nonzero value as on.
    s.showMonthlyOccasions = c.ShowMonthlyOccasions == 1;
    s.allowRecurring = c.AllowRecurring == 1;
    s.showDailyOccasions = c.ShowDailyOccasions != 0;
    s.showZodiac = c.ShowZodiac != 0;
    s.shadeWeekends = c.ShadeWeekends != 0;
    s.useOccasionColors = c.UseOccasionColors != 0;
    s.text.showTime = c.ShowTime != 0;
    s.text.use24HourTime = c.Use24HourTime != 0;
    s.text.showSourcePrefix = c.ShowOccasionPrefix != 0;
    s.holidays = holidays.show;
    s.anniversary = c.AnniversaryColor;
    s.birthday = c.BirthdayColor;
    s.special = c.SpecialColor;
    s.meeting = c.MeetingColor;
    s.others = c.OthersColor;
    s.customText = c.CustomTextColor;
    return s;
}

namespace {

// Dates, holidays, signs, custom holidays, weekends, today and day colours:
// everything a tile shows before its lines.
void assignTileDates(const MonthRequest &request, MonthContent &content)
{
    const MonthSwitches &s = request.switches;
    const MonthGrid &grid = content.grid;
    const auto dayColours = readColourFile(request.userFolder.empty() ? std::filesystem::path()
                                                                      : dayColourPath(request.userFolder, grid.year));
    std::vector<std::filesystem::path> shared;
    for (const SharedSource &f : request.sharedFolders)
        shared.push_back(f.path);
    const CustomHolidayMarks custom = request.userFolder.empty() ? CustomHolidayMarks{}
                                                                 : readCustomHolidayMarks(request.userFolder, shared);

    for (const GridTile &g : grid.tiles) {
        TileContent &t = content.tile(g.id);
        // The id is set even for an empty tile, which keeps no date or mark.
        t = TileContent{};
        t.id = g.id;
        t.neighbour = g.neighbour;
        if (g.empty())
            continue;
        t.day = g.day;
        t.month = g.month;
        t.year = grid.year;
        // Neighbour days get their holiday but never a sign.
        t.mark = g.neighbour ? CommonHoliday(grid.year, g.month, g.day, s.holidays)
                             : commonHolidayOrZodiac(grid.year, g.month, g.day, s.holidays, s.showZodiac);
        // A custom holiday replaces the built-in holiday or sign, on neighbour days too.
        if (const HolidayMark *m = custom.at(g.month, g.day))
            t.mark = *m;
        const int weekday = weekdayOf(grid.year, g.month, g.day);
        t.weekend = s.shadeWeekends && (weekday == 0 || weekday == 6);
        t.today = request.today && *request.today == YearMonthDay{grid.year, g.month, g.day};
        // Set before the passes run, because they give a tile a recurring colour only while it has
        // no background; the day's own colour therefore wins.
        if (const ColourValue c = dayColourIn(dayColours, g.month, g.day); c != kNoColour)
            t.background = c;
    }
}

} // namespace

MonthContent loadMonth(const MonthRequest &request)
{
    MonthContent content;
    const MonthSwitches &s = request.switches;
    content.grid = makeMonthGrid(request.year, request.month, s.weekStartDay, s.showAdjacentMonths);
    assignTileDates(request, content);
    // The grid has no dated tiles here, so the page goes back with tile ids only and no store is
    // read.
    if (request.month < 1 || request.month > 12 || request.year < 1 || request.year > 9999)
        return content;

    MonthRequest withYear = request;
    withYear.switches.text.displayedYear = request.year;
    MonthPasses passes(withYear, content);
    const int m = request.month;
    const int shared = static_cast<int>(request.sharedFolders.size());

    // Monthly occasions need both switches. When they are on, annual() also collects the by-day
    // monthly lines from the same index read and holds them until monthlyByDay() places them
    // below.
    const bool monthly = s.showMonthlyOccasions && s.allowRecurring;
    passes.annual(0, monthly);
    passes.recurring(0);
    // Folder 0 is the user folder and 1..n the shared ones. Shared folders run recurring before
    // annual, the reverse of the user folder; keep this, since arrival order decides among equal
    // lines.
    for (int f = 1; f <= shared; ++f) {
        passes.recurring(f);
        passes.annual(f, monthly);
    }
    passes.weekly();
    for (int f = 0; f <= shared; ++f)
        passes.dated(m, false, LineSource::Dated, f);
    if (monthly) {
        passes.monthlyByDay(0);
        passes.monthly(0);
        for (int f = 1; f <= shared; ++f) {
            passes.monthly(f);
            passes.monthlyByDay(f);
        }
    }
    for (TileContent &tile : content.tiles)
        sortLines(tile);
    return content;
}

} // namespace vt
