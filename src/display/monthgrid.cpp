/*
 * Works out which date each of the 37 tiles shows, and the captions and week numbers around them.
 * makeMonthGrid finds the column of the 1st and counts days on from there; the lookups then search
 * the finished tiles. Only the grid and the captions follow the chosen week start, while week
 * numbers count from Monday.
 */
#include "display/monthgrid.h"

#include "platform/localtime.h"
#include "rules/names.h"

namespace vt {

// Remainder in 0..b-1 for positive b, where plain % keeps the sign: -1 % 7 is -1, but floorMod(-1,
// 7) is 6.
int floorMod(int a, int b)
{
    const int r = a % b;
    return r < 0 ? r + b : r;
}

int MonthGrid::tileForDay(int day) const
{
    return tileForDate(month, day);
}

int MonthGrid::tileForDate(int m, int day) const
{
    // Empty tiles hold day 0 and month 0, so without this test a lookup of (0, 0) would find one.
    if (day < 1 || m < 1)
        return 0;
    for (const GridTile &t : tiles)
        if (t.day == day && t.month == m)
            return t.id;
    return 0;
}

MonthGrid makeMonthGrid(int year, int month, int weekStartDay, bool showAdjacentMonths)
{
    MonthGrid g;
    g.year = year;
    g.month = month;
    // Judged before the modulo hides it: a stored 8 lays out as 1 but stays marked invalid.
    g.weekStartValid = weekStartDay >= 0 && weekStartDay <= 6;
    g.weekStartDay = floorMod(weekStartDay, 7);
    for (int n = 0; n < kTileCount; ++n)
        g.tiles[static_cast<std::size_t>(n)].id = kFirstTileId + n;
    if (month < 1 || month > 12 || year < 1 || year > 9999)
        return g;

    g.daysInMonth = daysInMonth(year, month);
    g.weekdayOfFirst = weekdayOf(year, month, 1) + 1;
    // Column of the 1st counted from the week's first day; floor-mod keeps it
    // in 0..6 whatever the stored week start.
    g.firstColumn = floorMod(g.weekdayOfFirst - 1 - g.weekStartDay, 7);
    // With the 1st on a Wednesday and weeks from Monday, the column is 2 and tile 1 holds day -1,
    // so tile 3 is the 1st. Six leading tiles and 31 days make 37, so a month always fits.
    g.start = 1 - g.firstColumn;

    const int previousLength = month > 1 ? daysInMonth(year, month - 1) : 0;
    for (int n = 0; n < kTileCount; ++n) {
        GridTile &t = g.tiles[static_cast<std::size_t>(n)];
        const int e = g.start + n;
        if (e >= 1 && e <= g.daysInMonth) {
            t.day = e;
            t.month = month;
            continue;
        }
        if (!showAdjacentMonths)
            continue;
        t.neighbour = true;
        if (e < 1 && month > 1) {
            // Here e is 0 or less, and 0 is the previous month's last day: after a 30-day month,
            // -1 gives 29.
            t.day = previousLength + e;
            t.month = month - 1;
        } else if (e > g.daysInMonth && month < 12) {
            t.day = e - g.daysInMonth;
            t.month = month + 1;
        }
    }
    return g;
}

std::array<std::string, 7> weekdayCaptions(int weekStartDay, int language)
{
    std::array<std::string, 7> out;
    for (int i = 0; i < 7; ++i) {
        if (weekStartDay < 0 || weekStartDay > 6)
            out[static_cast<std::size_t>(i)] = "ERROR!!";
        else
            out[static_cast<std::size_t>(i)] = std::string(WeekdayName(floorMod(weekStartDay + i, 7) + 1, language));
    }
    return out;
}

namespace {
// strftime's "%W": weeks begin on Monday, days before the year's first Monday
// are week 0.
int mondayWeekOfYear(int year, int month, int day)
{
    // If 1 January is a Wednesday, it gives (0 + 7 - 2) / 7 = 0, and Monday the 6th gives (5 + 7 -
    // 0) / 7 = 1.
    const auto yday = daysFromCivil(year, month, day) - daysFromCivil(year, 1, 1);
    const int mondayBased = floorMod(weekdayOf(year, month, day) - 1, 7);
    return static_cast<int>((yday + 7 - mondayBased) / 7);
}
} // namespace

std::vector<WeekLabel> weekNumberLabels(int year, int month, std::optional<YearMonthDay> today)
{
    std::vector<WeekLabel> out;
    if (month < 1 || month > 12 || year < 1 || year > 9999)
        return out;
    int first = mondayWeekOfYear(year, month, 1);
    const int fourth = mondayWeekOfYear(year, 1, 4);
    // Rows below 0 get no label, so -1 matches none, even after the decrement.
    int current = -1;
    if (today && today->year == year && today->month >= 1 && today->month <= 12 && today->day >= 1 &&
        today->day <= daysInMonth(year, today->month))
        current = mondayWeekOfYear(year, today->month, today->day);
    // If 1 January is a Friday, the 4th is in week 1 and first drops from 0 to -1: row 0 gets no
    // label and row 1 gets number 1.
    if (fourth != 0) {
        --first;
        --current;
    }
    const int last = fourth != 0 ? 52 : 53;
    for (int row = 0; row < 6; ++row) {
        const int running = first + row;
        if (running + 1 > last)
            break;
        if (running < 0)
            continue;
        out.push_back(WeekLabel{row, running + 1, running == current});
    }
    return out;
}

} // namespace vt
