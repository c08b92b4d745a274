#pragma once

// The day tile's commands (menu 147, "Calendar"): which entries show, which
// are enabled and how they read for a tile in its present state, and which
// line a command acts on. Plain values, so the rules are tested without a
// window.

#include <optional>
#include <string>
#include <vector>

#include "display/tilecontent.h"

namespace vt {

namespace TileCmd {
constexpr int AddOccasion = 32775;
constexpr int ViewOccasions = 32776;
constexpr int EditOccasion = 32808;
constexpr int RemoveOccasions = 32799;
constexpr int TimeSpan = 32817;
constexpr int InsertHoliday = 32793;
constexpr int DayView = 32832;
constexpr int WeekView = 32838;
constexpr int MonthView = 32839;
constexpr int SetBackground = 32836;
constexpr int ClearBackground = 32837;
} // namespace TileCmd

constexpr int kTileMenuId = 147;

enum class TileViewMode { Month, Day, Week };

struct TileMenuState {
    const TileContent *tile = nullptr;
    bool preview = false;
    bool linesLaidOut = false; // a text-mode paint placed the lines
    int selectedLine = -1;     // index into tile->lines, -1 for none
    TileViewMode view = TileViewMode::Month;
    // "Occasions - All" or "Occasions - Notifications" is on screen.
    bool todayListsVisible = false;
    bool hasOwnColour = false;
    // Whether the user may change each folder's occasions (index 0 is the
    // user folder); folders beyond the list count as read-only.
    std::vector<bool> folderMayAlter{true};
    // The commands somebody handles; the others show greyed.
    std::vector<int> handled;
};

struct TileMenuItem {
    int id = 0;
    std::string text;
    bool enabled = false;
    bool separatorBefore = false;
};

// The entries of menu 147 as they show for the state, in menu order; removed
// entries are left out.
std::vector<TileMenuItem> tileMenu(const TileMenuState &state);

// The line Edit and Remove act on: the selected line; with none, the tile's
// only listed line (never a not-listed line in its place); -1 for none.
int commandLine(const TileMenuState &state);

// Remove: remove the line at once, or open the Remove Occasions list (with
// the line chosen when there is one).
struct RemovePlan {
    bool removeAtOnce = false;
    int line = -1;
};
RemovePlan planRemoval(const TileMenuState &state);

// A command chosen on a tile, with what it acts on as it was when chosen:
// the tile's date, the line Edit and Remove act on, and Remove's plan.
struct TileCommandRequest {
    int command = 0;
    int tileId = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    int line = -1; // index of `target` in the tile's lines, -1 for none
    std::optional<TileLine> target;
    RemovePlan removal;
};
TileCommandRequest makeTileRequest(const TileMenuState &state, int command);

// Whether the Remove Occasions list can show the line: an occasion of the
// user folder's year store or annual store that is not monthly.
bool removeListShows(const TileLine &line);

} // namespace vt
