#pragma once

#include <array>
#include <vector>

namespace vt {

// How a day tile shares its height among several occasion lines in text
// mode. Each line asks for the height of its text wrapped to the tile's
// width; lines grow in rounds, one step (the font height and two pixels) at
// a time, so that every line gets a first row before any gets a second. A
// line that meets the bottom takes what is left and the rest get nothing.
struct TileTextLayout {
    std::vector<int> allotted; // per line, in display order
    int shown = 0;             // lines drawn: those before the first without room
    bool overflow = false;     // some line is not shown whole ("%d msgs")
};

// `needed`: each line's wrapped text height; `top`: where the lines start
// (below the day number); `step`: the growth per round; `height`: the tile's.
TileTextLayout layoutTileText(const std::vector<int> &needed, int top, int step, int height);

// Letter mode: where line n (0-based) puts its category letter. Lines past
// the sixth share the sixth place.
struct TilePoint {
    int x = 0;
    int y = 0;
};
TilePoint letterPosition(int line);

} // namespace vt
