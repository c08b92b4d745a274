/*
 * Checks the arithmetic that places the days of a month on the 37 tiles with ids 1004 to 1040,
 * along with the weekday captions and week numbers around them. The parameterised tests run
 * makeMonthGrid over many months and week starts and compare it with a layout worked out here from
 * weekday and calendar functions. The remaining tests pin named months, the ends of the year,
 * captions for bad week starts and the labels of week rows. Neighbour days appear within the same
 * year alone; tiles that would belong to another year stay without a date.
 */
#include <gtest/gtest.h>

#include "display/monthgrid.h"
#include "platform/localtime.h"
#include "rules/names.h"

namespace vt {
namespace {

// Every week start (and stored values outside 0..6) against every month of
// 2000..2006: every weekday of the 1st and every month length occur.
class MonthGridTable : public ::testing::TestWithParam<int> {};

TEST_P(MonthGridTable, EveryMonthLaysOutItsDaysInTheirColumns)
{
    const int stored = GetParam();
    // Folds a stored value into 0 to 6 the way the grid must: -1 and 13 become 6, 7 becomes 0 and
    // 65535 becomes 1.
    const int w = floorMod(stored, 7);
    for (int year = 2000; year <= 2006; ++year) {
        for (int month = 1; month <= 12; ++month) {
            SCOPED_TRACE(testing::Message() << year << "-" << month << " week start " << stored);
            const MonthGrid g = makeMonthGrid(year, month, stored, false);
            const int d = weekdayOf(year, month, 1) + 1;
            ASSERT_EQ(g.weekdayOfFirst, d);
            ASSERT_EQ(g.daysInMonth, daysInMonth(year, month));
            ASSERT_EQ(g.weekStartValid, stored >= 0 && stored <= 6);
            // The day number that falls on the first tile, always from -5 to 1; a value above 1
            // would lose the 1st, so a week is taken off. For January 2006 with Monday weeks, w =
            // 1 and d = 1 give 2, which becomes -5, and the 1st lands on 1004 + 1 + 5 = 1010.
            int s = w - d + 2;
            if (s > 1)
                s -= 7;
            ASSERT_EQ(g.start, s);
            for (int day = 1; day <= g.daysInMonth; ++day) {
                const int id = g.tileForDay(day);
                ASSERT_EQ(id, kFirstTileId + day - s);
                // The tightest case is a month of 31 days that starts in the last column: 31 + 5 =
                // 36 tiles after 1004 is exactly 1040.
                ASSERT_LE(id, kLastTileId);
                // Column 0 is the week's first day.
                ASSERT_EQ((id - kFirstTileId) % 7, floorMod(weekdayOf(year, month, day) - w, 7));
            }
            // Days outside the month give 0, which is no tile id.
            EXPECT_EQ(g.tileForDay(g.daysInMonth + 1), 0);
            EXPECT_EQ(g.tileForDay(0), 0);
            for (const GridTile &t : g.tiles)
                if (t.month != month) {
                    EXPECT_TRUE(t.empty() && !t.neighbour) << t.id;
                }
        }
    }
}

TEST_P(MonthGridTable, NeighbourDaysContinueTheMonthWithinTheYear)
{
    const int stored = GetParam();
    for (int year : {2004, 2005}) {
        for (int month = 1; month <= 12; ++month) {
            SCOPED_TRACE(testing::Message() << year << "-" << month << " week start " << stored);
            const MonthGrid g = makeMonthGrid(year, month, stored, true);
            for (int n = 0; n < kTileCount; ++n) {
                const GridTile &t = g.tiles[static_cast<std::size_t>(n)];
                // Counts days from the 1st of the month, so 0 is the last day of the month before
                // and daysInMonth + 1 is the first of the next.
                const int e = g.start + n;
                if (e >= 1 && e <= g.daysInMonth) {
                    EXPECT_FALSE(t.neighbour);
                    continue;
                }
                EXPECT_TRUE(t.neighbour);
                if ((e < 1 && month == 1) || (e > g.daysInMonth && month == 12)) {
                    EXPECT_TRUE(t.empty()); // another year's days are never shown
                    continue;
                }
                // The expected date goes through a running day number, which handles month ends by
                // itself: for March 2005, e = 0 gives 28 February, and for March 2004 it gives the
                // 29th.
                const auto days = daysFromCivil(year, month, 1) + (e - 1);
                std::int64_t y = 0;
                int m = 0, dd = 0;
                civilFromDays(days, y, m, dd);
                EXPECT_EQ(y, year);
                EXPECT_EQ(t.month, m);
                EXPECT_EQ(t.day, dd);
                // The way back from a date to its tile has to work for grey days as well.
                EXPECT_EQ(g.tileForDate(m, dd), t.id);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WeekStarts, MonthGridTable, ::testing::Values(0, 1, 2, 3, 4, 5, 6, -1, 7, 13, 65535),
                         [](const auto &p) {
                             // Test names may not contain a minus sign, so -1 becomes "minus1".
                             return p.param < 0 ? "minus" + std::to_string(-p.param) : "w" + std::to_string(p.param);
                         });

TEST(MonthGrid, NamedCases)
{
    struct Case {
        const char *name;
        int year, month, weekStart;
        int tileOfFirst;
        int tileOfLast;
    };
    const Case cases[] = {
        {"Monday weeks, 1st on a Wednesday", 2005, 6, 1, 1006, 1035},
        {"Sunday weeks, 1st on a Sunday", 2006, 1, 0, 1004, 1034},
        {"Monday weeks, 1st on a Sunday", 2006, 1, 1, 1010, 1040},
        {"31 days from the last column end on tile 37", 2005, 10, 0, 1010, 1040},
        {"February of a leap year", 2004, 2, 0, 1004, 1032},
        {"February 1900 has 28 days", 1900, 2, 0, 1008, 1035},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MonthGrid g = makeMonthGrid(c.year, c.month, c.weekStart, true);
        EXPECT_EQ(g.tileForDay(1), c.tileOfFirst);
        // Neighbour days are shown here, so a day number can occur twice: in June 2005 the 1st is
        // on 1006 and 1 July on 1036. tileForDay has to return the tile of the month itself.
        EXPECT_EQ(g.tileForDay(g.daysInMonth), c.tileOfLast);
    }
    // 1900 is divisible by 100 but not by 400 and so is no leap year; 2000 is divisible by 400 and
    // is one.
    EXPECT_EQ(makeMonthGrid(1900, 2, 0, false).daysInMonth, 28);
    EXPECT_EQ(makeMonthGrid(2000, 2, 0, false).daysInMonth, 29);
}

TEST(MonthGrid, JanuaryAndDecemberEdgesStayEmptyButGrey)
{
    const MonthGrid jan = makeMonthGrid(2005, 1, 0, true); // 1 January 2005 is a Saturday
    EXPECT_TRUE(jan.tile(1004).empty());
    EXPECT_TRUE(jan.tile(1004).neighbour);
    EXPECT_EQ(jan.tileForDate(12, 31), 0);
    EXPECT_EQ(jan.tile(1040).day, 31); // 1 January 2005 is in the last column
    const MonthGrid dec = makeMonthGrid(2005, 12, 0, true);
    EXPECT_TRUE(dec.tile(1040).empty());
    EXPECT_TRUE(dec.tile(1040).neighbour);
    EXPECT_EQ(dec.tileForDate(1, 1), 0);
    // The contrast to the empty end of the row: November belongs to the same year, so its days are
    // shown before 1 December.
    EXPECT_EQ(dec.tile(1004).month, 11);
}

TEST(MonthGrid, CaptionsFollowTheWeekStart)
{
    const auto monday = weekdayCaptions(1, Language::English);
    // WeekdayName counts from Sunday as 1, so Monday weeks begin with name 2 and end with name 1.
    EXPECT_EQ(monday[0], WeekdayName(2, Language::English));
    EXPECT_EQ(monday[6], WeekdayName(1, Language::English));
    // Captions do not fold a bad week start as the grid does. For 7 the grid lays out Sunday
    // weeks, while all the captions read as errors.
    for (int bad : {-1, 7, 65535})
        for (const auto &c : weekdayCaptions(bad, Language::English))
            EXPECT_EQ(c, "ERROR!!");
}

TEST(MonthGrid, WeekNumberLabels)
{
    // 1 January 2010 is a Friday: 4 January is in week 1, so row 0 has no
    // label and row 1 is week 1.
    const auto jan2010 = weekNumberLabels(2010, 1, std::nullopt);
    ASSERT_FALSE(jan2010.empty());
    EXPECT_EQ(jan2010.front(), (WeekLabel{1, 1, false}));
    // 1 January 2008 is a Tuesday: row 0 is week 1.
    const auto jan2008 = weekNumberLabels(2008, 1, YearMonthDay{2008, 1, 9});
    // January's days fill five rows, but the 37 tiles reach into a sixth, which gets its label
    // too.
    ASSERT_EQ(jan2008.size(), 6u);
    EXPECT_EQ(jan2008[0], (WeekLabel{0, 1, false}));
    // 9 January 2008 is the Wednesday of the second row, so that row carries the mark for the
    // current week.
    EXPECT_EQ(jan2008[1], (WeekLabel{1, 2, true}));
    // December stops before a label beyond the year's last week.
    for (int year = 2000; year <= 2030; ++year) {
        const auto dec = weekNumberLabels(year, 12, std::nullopt);
        ASSERT_FALSE(dec.empty());
        EXPECT_LE(dec.back().number, 53) << year;
    }
    // Today in another year marks no week.
    for (const auto &l : weekNumberLabels(2008, 1, YearMonthDay{2009, 1, 9}))
        EXPECT_FALSE(l.current);
}

} // namespace
} // namespace vt
