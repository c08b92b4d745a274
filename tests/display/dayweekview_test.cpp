#include <gtest/gtest.h>

#include "display/dayweekview.h"

namespace vt {
namespace {

constexpr GridSwitches kPlain{0, false};   // weeks from Sunday, no neighbour days
constexpr GridSwitches kAdjacent{0, true}; // with the neighbouring months' days

MonthGrid grid(int year, int month, const GridSwitches &s = kPlain)
{
    return makeMonthGrid(year, month, s.weekStartDay, s.showAdjacentMonths);
}

ViewStep dayOf(int year, int month, int day, const GridSwitches &s = kPlain)
{
    return {year, month, grid(year, month, s).tileForDay(day)};
}

TEST(DayWeekView, WeekRows)
{
    EXPECT_EQ(weekRowTiles(1004), (std::vector<int>{1004, 1005, 1006, 1007, 1008, 1009, 1010}));
    EXPECT_EQ(weekRowTiles(1038), (std::vector<int>{1032, 1033, 1034, 1035, 1036, 1037, 1038}));
    EXPECT_EQ(weekRowTiles(1040), (std::vector<int>{1039, 1040}));
    EXPECT_TRUE(weekRowTiles(1003).empty());
    EXPECT_TRUE(weekRowTiles(1041).empty());
}

struct DayStepCase {
    const char *name;
    int year, month, day, direction;
    GridSwitches switches;
    ViewStep expected;
};

TEST(DayWeekView, DayStepsAcrossMonthsAndYears)
{
    const MonthGrid jan = grid(2026, 1, kAdjacent);
    const DayStepCase cases[] = {
        {"within the month", 2026, 1, 14, 1, kPlain, dayOf(2026, 1, 15)},
        {"back within the month", 2026, 1, 14, -1, kPlain, dayOf(2026, 1, 13)},
        {"31 January, no neighbour days", 2026, 1, 31, 1, kPlain, dayOf(2026, 2, 1)},
        // With the neighbour days the grey 1 February of the January page.
        {"31 January, neighbour days", 2026, 1, 31, 1, kAdjacent, {2026, 1, jan.tileForDay(31) + 1}},
        {"1 January to the year before", 2026, 1, 1, -1, kPlain, dayOf(2025, 12, 31)},
        {"1 January with neighbour days", 2026, 1, 1, -1, kAdjacent, dayOf(2025, 12, 31, kAdjacent)},
        {"31 December to the year after", 2026, 12, 31, 1, kAdjacent, dayOf(2027, 1, 1, kAdjacent)},
        {"1 March of a leap year", 2028, 3, 1, -1, kPlain, dayOf(2028, 2, 29)},
        {"1 March of a common year", 2026, 3, 1, -1, kPlain, dayOf(2026, 2, 28)},
        {"the last tile", 2026, 8, 31, 1, kPlain, dayOf(2026, 9, 1)},
    };
    for (const DayStepCase &c : cases) {
        SCOPED_TRACE(c.name);
        const MonthGrid g = grid(c.year, c.month, c.switches);
        EXPECT_EQ(dayViewStep(g, g.tileForDay(c.day), c.direction, c.switches), c.expected);
    }
    // An empty tile goes nowhere.
    EXPECT_FALSE(dayViewStep(grid(2026, 1), 1004, 1, kPlain));
}

TEST(DayWeekView, WeekStepsReachTheLastRowAndCrossYears)
{
    // August 2026 begins on a Saturday: its 30th and 31st fill tiles 1039 and 1040.
    const MonthGrid aug = grid(2026, 8);
    ASSERT_EQ(aug.tileForDay(31), 1040);
    EXPECT_EQ(weekViewStep(aug, 1038, 1, kPlain), (ViewStep{2026, 8, 1039}));
    EXPECT_EQ(weekViewStep(aug, 1040, -1, kPlain), (ViewStep{2026, 8, 1032}));
    // Off the last row: the row of 1 September; back from there: the row of 31 August.
    EXPECT_EQ(weekViewStep(aug, 1040, 1, kPlain), dayOf(2026, 9, 1));
    const MonthGrid sep = grid(2026, 9);
    EXPECT_EQ(weekViewStep(sep, sep.tileForDay(1), -1, kPlain), (ViewStep{2026, 8, 1040}));
    // Shown with its neighbour days, the first row of September already shows
    // 30 and 31 August: back goes to the row before them.
    const MonthGrid sepAdjacent = grid(2026, 9, kAdjacent);
    EXPECT_EQ(weekViewStep(sepAdjacent, 1004, -1, kAdjacent), dayOf(2026, 8, 29, kAdjacent));

    // Across the year's ends: the first row of January back into December of
    // the year before, the last row of December on into January.
    const MonthGrid jan = grid(2026, 1);
    const auto back = weekViewStep(jan, 1004, -1, kPlain);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, dayOf(2025, 12, 31));
    EXPECT_EQ(weekRowTiles(back->tileId).back(), 1038);
    const MonthGrid dec = grid(2026, 12);
    EXPECT_EQ(weekViewStep(dec, dec.tileForDay(31), 1, kPlain), dayOf(2027, 1, 1));
    // A row without any day goes nowhere.
    EXPECT_FALSE(weekViewStep(grid(2026, 2), 1039, 1, kPlain));
}

TEST(DayWeekView, TableTexts)
{
    TileLine timed;
    timed.date = makeDateValue(2026, 4, 15, 14, 5, DateFlag::HasTime);
    timed.notify = true;
    EXPECT_EQ(dayViewTimeText(timed, false), "2:05 PM");
    EXPECT_EQ(dayViewTimeText(timed, true), "14:05");
    EXPECT_EQ(dayViewNotifyText(timed), "YES");
    TileLine weekly;
    weekly.date = makeDateValue(1000, 1, 5, 8, 0, 0);
    weekly.source = LineSource::Weekly;
    EXPECT_EQ(dayViewTimeText(weekly, false), "8:00 AM"); // a weekly event shows its time without the flag
    TileLine allDay;
    allDay.date = makeDateValue(2026, 4, 15);
    EXPECT_EQ(dayViewTimeText(allDay, true), "none");
    EXPECT_EQ(dayViewNotifyText(allDay), "");
    EXPECT_EQ(dayViewDayText(7), " 7");
    const DayViewColumns c = dayViewColumns(500);
    EXPECT_EQ(c.firstLine, 100);
    EXPECT_EQ(c.messageX, 104);
    EXPECT_EQ(c.secondLine, 300);
    EXPECT_EQ(c.thirdLine, 400);
    EXPECT_EQ(c.kindX, 404);
}

} // namespace
} // namespace vt
