/*
 * Decides what a day tile's context menu offers and what a chosen command acts on. Everything is
 * computed from the TileMenuState passed in, and commandLine() picks the target line for the menu,
 * the request and the removal plan alike, so the three agree as long as the state is the same.
 */
#include "display/tilecommands.h"

#include <algorithm>

namespace vt {
namespace {

// An index outside the folder list counts as not alterable, so a line with an unknown folder
// cannot be edited or removed.
bool mayAlter(const TileMenuState &s, int folder)
{
    return folder >= 0 && static_cast<std::size_t>(folder) < s.folderMayAlter.size() &&
           s.folderMayAlter[static_cast<std::size_t>(folder)];
}

bool handled(const TileMenuState &s, int id)
{
    return std::find(s.handled.begin(), s.handled.end(), id) != s.handled.end();
}

const TileLine *lineAt(const TileMenuState &s, int i)
{
    if (!s.tile || i < 0 || static_cast<std::size_t>(i) >= s.tile->lines.size())
        return nullptr;
    return &s.tile->lines[static_cast<std::size_t>(i)];
}

} // namespace

// A valid selection wins, even if that line is not listed. Without one, a line is chosen only when
// exactly one is listed; with several the answer is -1, because the choice would be ambiguous.
int commandLine(const TileMenuState &s)
{
    if (!s.tile)
        return -1;
    if (lineAt(s, s.selectedLine))
        return s.selectedLine;
    if (s.tile->listedCount() != 1)
        return -1;
    for (std::size_t i = 0; i < s.tile->lines.size(); ++i) {
        if (!s.tile->lines[i].notListed)
            return static_cast<int>(i);
    }
    return -1;
}

bool removeListShows(const TileLine &line)
{
    // A date that cannot be read counts as having no flags, so it does not exclude the line.
    const int flags = readDateValue(line.date) ? readDateValue(line.date)->second : 0;
    return line.folder == 0 && (line.source == LineSource::Dated || line.source == LineSource::Annual) &&
           !(flags & DateFlag::Monthly);
}

RemovePlan planRemoval(const TileMenuState &s)
{
    const int line = commandLine(s);
    if (line < 0)
        return {false, -1};
    // Dereferencing is sound because commandLine() returns either -1 or an index that lineAt()
    // accepts.
    const TileLine &l = *lineAt(s, line);
    // The only listed line, or a line the list cannot show, goes at once;
    // a chosen line among several opens the list with it chosen.
    if (s.tile->listedCount() == 1 && !l.notListed)
        return {true, line};
    if (!removeListShows(l))
        return {true, line};
    return {false, line};
}

TileCommandRequest makeTileRequest(const TileMenuState &s, int command)
{
    TileCommandRequest r;
    r.command = command;
    if (s.tile) {
        r.tileId = s.tile->id;
        r.year = s.tile->year;
        r.month = s.tile->month;
        r.day = s.tile->day;
    }
    r.line = commandLine(s);
    // The request carries a copy of the line along with its index, so the target's contents do not
    // depend on the tile's list afterwards.
    if (const TileLine *l = lineAt(s, r.line))
        r.target = *l;
    if (command == TileCmd::RemoveOccasions)
        r.removal = planRemoval(s);
    return r;
}

std::vector<TileMenuItem> tileMenu(const TileMenuState &s)
{
    std::vector<TileMenuItem> out;
    const bool usable = s.tile && !s.preview && !s.tile->empty();
    const bool hasLines = s.tile && !s.tile->lines.empty();
    const bool todayLocked = s.todayListsVisible;
    // Every item passes through here, so a command missing from the handled list is greyed
    // whatever its own condition says.
    const auto add = [&](int id, std::string text, bool enabled, bool separator = false) {
        out.push_back({id, std::move(text), enabled && handled(s, id), separator});
    };

    add(TileCmd::AddOccasion, "&Add an Occasion", usable);

    const bool listed = s.tile && s.tile->listedCount() > 0;
    add(TileCmd::ViewOccasions, listed ? "&View Occasions" : "View/Edit Occasion",
        usable && listed && s.linesLaidOut && !todayLocked);

    const int target = commandLine(s);
    const TileLine *line = lineAt(s, target);
    const bool lineUsable = line && line->source != LineSource::Weekly && mayAlter(s, line->folder);
    // usable comes first because it also proves that there is a tile, which the later s.tile->
    // access relies on. When the test fails the item is left out of the menu, not greyed.
    const bool editShown = usable && hasLines && s.linesLaidOut && lineUsable && !(s.tile->today && todayLocked);
    if (editShown)
        add(TileCmd::EditOccasion, "&Edit Occasion", true);

    const bool oneLine = line != nullptr;
    // With a target line, that line must be alterable and not weekly. Without one, more than one
    // listed line is needed, so that there is something to choose from.
    const bool removeEnabled = usable && hasLines && s.linesLaidOut && !todayLocked &&
                               (oneLine ? lineUsable : s.tile->listedCount() > 1);
    add(TileCmd::RemoveOccasions, oneLine ? "Remove Occasion" : "&Remove Occasions", removeEnabled);

    add(TileCmd::TimeSpan, "&Time Span", usable, true);
    add(TileCmd::InsertHoliday, "&Insert a New Holiday", usable);
    add(TileCmd::DayView, "&Day View", usable && s.view != TileViewMode::Day, true);
    add(TileCmd::WeekView, "&Week View", usable && s.view != TileViewMode::Week);
    add(TileCmd::MonthView, "&Month View", usable && s.view != TileViewMode::Month);
    // The colour items are absent on an unusable tile, and clearing is offered only when the tile
    // has a colour of its own.
    if (usable) {
        add(TileCmd::SetBackground, "Set Background Color", true, true);
        if (s.hasOwnColour)
            add(TileCmd::ClearBackground, "Clear Backgrouond Color", true);
    }
    return out;
}

} // namespace vt
