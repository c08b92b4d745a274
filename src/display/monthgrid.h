#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vt {

// Control ids of the 37 day tiles of a month page; tile n (1..37) is id 1003 + n.
constexpr int kFirstTileId = 1004;
constexpr int kLastTileId = 1040;
constexpr int kTileCount = 37;

// The date a tile stands for. An empty tile has day and month 0; a neighbour
// tile shows a day of the previous or next month of the same year.
struct GridTile {
    int id = 0;
    int day = 0;
    int month = 0;
    bool neighbour = false; // drawn in the grey text colour (also the empty tiles at the year's ends)

    bool empty() const { return day == 0; }
    friend bool operator==(const GridTile &, const GridTile &) = default;
};

// One month page's grid. Weeks start on `weekStartDay` taken modulo 7 (floor),
// so a value read from a damaged file still lays out a valid month; the
// captions show that it was invalid.
struct MonthGrid {
    int year = 0;
    int month = 1;
    int weekStartDay = 0; // 0 = Sunday .. 6 = Saturday, after the modulo
    bool weekStartValid = true;
    int daysInMonth = 0;
    int weekdayOfFirst = 1; // 1 = Sunday .. 7 = Saturday
    int start = 1;          // day number held by tile 1: -5..1
    int firstColumn = 0;    // column of the 1st, 0 = leftmost
    std::array<GridTile, kTileCount> tiles{};

    const GridTile &tile(int id) const { return tiles[static_cast<std::size_t>(id - kFirstTileId)]; }
    // The id of the tile of day 1..31 of this month, 0 when the month lacks it.
    int tileForDay(int day) const;
    // The id of the tile showing (month, day) of the grid's year, this month
    // or a shown neighbour day; 0 when no tile shows that date.
    int tileForDate(int month, int day) const;
};

int floorMod(int a, int b);

// Lays out a month: year 1..9999, month 1..12 (a month outside gives an
// all-empty grid). Neighbour days of another year are never shown.
MonthGrid makeMonthGrid(int year, int month, int weekStartDay, bool showAdjacentMonths);

// The seven weekday captions, leftmost first, in the language; "ERROR!!" in
// every caption for a week start outside 0..6. Windows-1252 bytes.
std::array<std::string, 7> weekdayCaptions(int weekStartDay, int language);

// The week-number strip: the label of each row that gets one. Weeks are the
// "%W" numbers (Monday first; days before the first Monday are week 0),
// shifted down by one when 4 January is not in week 0, as the calendar has
// always numbered them. `today` is the current day when it lies in `year`.
struct WeekLabel {
    int row = 0;          // 0..5
    int number = 0;       // shown as "%2d"
    bool current = false; // the week of today, drawn in blue
    friend bool operator==(const WeekLabel &, const WeekLabel &) = default;
};
struct YearMonthDay {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const YearMonthDay &, const YearMonthDay &) = default;
};
std::vector<WeekLabel> weekNumberLabels(int year, int month, std::optional<YearMonthDay> today);

} // namespace vt
