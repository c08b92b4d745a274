#pragma once

#include <optional>
#include <string>
#include <vector>

#include "display/monthgrid.h"
#include "display/tilecontent.h"

namespace vt {

// The day and week views of a month page, without their windows: which
// tiles a week row holds, where "< Previous" and "Next >" lead, and the
// texts and columns of the day view's table.

// The tiles of the row of `tileId`: 1004-1010, 1011-1017, ..., 1039-1040.
std::vector<int> weekRowTiles(int tileId);

// Where a step of the view leads: a tile of the page of (year, month). The
// page is the given one when year and month are the grid's.
struct ViewStep {
    int year = 0;
    int month = 0;
    int tileId = 0;
    friend bool operator==(const ViewStep &, const ViewStep &) = default;
};

// How the page to step to is laid out.
struct GridSwitches {
    int weekStartDay = 0;
    bool showAdjacentMonths = false;
};

// The day before (direction -1) or after (+1) the day of `tileId`: the
// neighbouring tile when it shows a day (a grey neighbour day included),
// else that day's tile on its own month's page, across the year's end too.
// nullopt for an empty tile.
std::optional<ViewStep> dayViewStep(const MonthGrid &grid, int tileId, int direction, const GridSwitches &switches);

// The week before or after the row of `tileId`: the row 7 tiles away when it
// shows a day, else the row showing the day before the row's first day (or
// after its last) on that day's page, the last row (1039-1040) included.
// nullopt for a row without any day.
std::optional<ViewStep> weekViewStep(const MonthGrid &grid, int tileId, int direction, const GridSwitches &switches);

// The day view's table. Columns at 0.2, 0.6 and 0.8 of the width w: time,
// message, notify, and the line's kind.
struct DayViewColumns {
    int timeX = 4;
    int firstLine = 0;
    int messageX = 0;
    int secondLine = 0;
    int notifyX = 0;
    int thirdLine = 0;
    int kindX = 0;
};
DayViewColumns dayViewColumns(int width);

// The time column: the line's time for a line with a time or a weekly event
// ("%#H:%M", or "%#I:%M %p"), otherwise "none".
std::string dayViewTimeText(const TileLine &line, bool use24HourTime);
// The notify column: "YES" when the line notifies.
std::string dayViewNotifyText(const TileLine &line);
// The day number in the heading, "%2d".
std::string dayViewDayText(int day);

} // namespace vt
