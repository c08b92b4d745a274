// Menu 147 of a day tile: entries, states, captions and the line acted on.

#include <gtest/gtest.h>

#include <algorithm>

#include "display/tilecommands.h"

namespace vt {
namespace {

// Lines differ in message, source, folder and listing only; the date and category 'S' stay fixed,
// so a change in the menu can come from those four alone.
TileLine tileLine(const char *message, char source, int folder = 0, bool notListed = false)
{
    TileLine l;
    l.date = makeDateValue(2005, 3, 7);
    l.message = message;
    l.source = source;
    l.folder = folder;
    l.notListed = notListed;
    l.category = 'S';
    return l;
}

// The tile carries a real date, 7 March 2005, which the request is later checked against.
// notListedCount is kept in step with the lines by hand here, since the lines are appended
// directly.
TileContent tileWith(std::vector<TileLine> lines)
{
    TileContent t;
    t.id = 1010;
    t.year = 2005;
    t.month = 3;
    t.day = 7;
    for (auto &l : lines) {
        // Read the flag before the move on the next line, while l still holds its own data.
        t.notListedCount += l.notListed ? 1 : 0;
        t.lines.push_back(std::move(l));
    }
    return t;
}

// The state points at the tile and does not own it, so the tile must outlive the state. Pass a
// named tile or one held in the case table, not a temporary.
TileMenuState stateFor(const TileContent &tile, int selected = -1)
{
    TileMenuState s;
    s.tile = &tile;
    s.linesLaidOut = true;
    s.selectedLine = selected;
    // Indexed by a line's folder: folder 0 may be altered, folder 1 may not. The read-only row
    // uses folder 1 for that reason.
    s.folderMayAlter = {true, false};
    // Commands left out of this set, such as TimeSpan and DayView, come out greyed in the second
    // test.
    s.handled = {TileCmd::AddOccasion, TileCmd::ViewOccasions, TileCmd::EditOccasion, TileCmd::RemoveOccasions};
    return s;
}

// Returns a pointer into the given vector, or nullptr when the entry is absent. The pointer goes
// stale once the menu is reassigned, so look the item up again after each tileMenu call.
const TileMenuItem *item(const std::vector<TileMenuItem> &menu, int id)
{
    const auto it = std::find_if(menu.begin(), menu.end(), [id](const TileMenuItem &i) { return i.id == id; });
    return it == menu.end() ? nullptr : &*it;
}

TEST(TileCommands, EntriesFollowTheChosenLine)
{
    struct Case {
        const char *name;
        TileContent tile;
        int selected;
        bool todayLocked;
        bool editShown;
        bool removeEnabled;
        const char *removeText;
        bool removeAtOnce;
        int line; // the line acted on
    };
    const Case cases[] = {
        // Below the last of several lines: no Edit, Remove opens the list.
        {"several, none chosen", tileWith({tileLine("a", 'C'), tileLine("b", 'C')}), -1, false, false, true,
         "&Remove Occasions", false, -1},
        {"several, one chosen", tileWith({tileLine("a", 'C'), tileLine("b", 'C')}), 1, false, true, true,
         "Remove Occasion", false, 1},
        // The only listed line is acted on, never the not-listed one before it.
        {"one listed beside a recurring", tileWith({tileLine("r", 'R', 0, true), tileLine("a", 'C')}), -1, false, true,
         true, "Remove Occasion", true, 1},
        {"weekly line", tileWith({tileLine("w", 'W')}), 0, false, false, false, "Remove Occasion", true, 0},
        {"read-only shared folder", tileWith({tileLine("s", 'C', 1)}), 0, false, false, false, "Remove Occasion", true,
         0},
        // A chosen recurring line among several goes at once: the list
        // cannot show it.
        {"recurring chosen among several",
         tileWith({tileLine("r", 'R', 0, true), tileLine("a", 'C'), tileLine("b", 'C')}), 0, false, true, true,
         "Remove Occasion", true, 0},
        {"today list open", tileWith({tileLine("a", 'C')}), -1, true, true, false, "Remove Occasion", true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TileMenuState s = stateFor(c.tile, c.selected);
        // Open today lists lock removal but not editing: in the last row Edit is still there while
        // Remove is greyed.
        s.todayListsVisible = c.todayLocked;
        const auto menu = tileMenu(s);
        EXPECT_EQ(item(menu, TileCmd::EditOccasion) != nullptr, c.editShown);
        const TileMenuItem *remove = item(menu, TileCmd::RemoveOccasions);
        // Stops here if Remove is missing, because the next lines dereference the pointer. Remove
        // must be present in every row, even where it is greyed.
        ASSERT_TRUE(remove);
        EXPECT_EQ(remove->enabled, c.removeEnabled);
        EXPECT_EQ(remove->text, c.removeText);
        // With nothing chosen, a single listed line is picked: two lines less one not listed
        // leaves one, found at index 1. With two listed lines and no choice the answer is -1.
        EXPECT_EQ(commandLine(s), c.line);
        // The request is built even where the entry is greyed, so removeAtOnce is checked apart
        // from enabled; the weekly row expects true with Remove disabled.
        const TileCommandRequest r = makeTileRequest(s, TileCmd::RemoveOccasions);
        EXPECT_EQ(r.removal.removeAtOnce, c.removeAtOnce);
        EXPECT_EQ(r.day, 7);
    }
}

TEST(TileCommands, PreviewsEmptyTilesAndUnhandledCommands)
{
    // A dated tile without lines: adding is possible, but there is nothing to view.
    const TileContent tile = tileWith({});
    TileMenuState s = stateFor(tile);
    auto menu = tileMenu(s);
    EXPECT_TRUE(item(menu, TileCmd::AddOccasion)->enabled);
    EXPECT_FALSE(item(menu, TileCmd::ViewOccasions)->enabled);
    EXPECT_EQ(item(menu, TileCmd::ViewOccasions)->text, "View/Edit Occasion");
    // Commands nobody handles show greyed.
    EXPECT_FALSE(item(menu, TileCmd::TimeSpan)->enabled);
    EXPECT_FALSE(item(menu, TileCmd::DayView)->enabled);
    // Absent, not greyed: item returns nullptr here, unlike the two entries above.
    EXPECT_FALSE(item(menu, TileCmd::ClearBackground));
    // In a preview Add stays in the menu but is greyed, while SetBackground is gone from it.
    s.preview = true;
    menu = tileMenu(s);
    EXPECT_FALSE(item(menu, TileCmd::AddOccasion)->enabled);
    EXPECT_FALSE(item(menu, TileCmd::SetBackground));
    // A default tile has no date set, so Add is greyed although the state still lists it as
    // handled.
    const TileContent empty;
    s = stateFor(empty);
    EXPECT_FALSE(item(tileMenu(s), TileCmd::AddOccasion)->enabled);
}

} // namespace
} // namespace vt
