/*
 * Divides a day tile's height among its occasion lines, and gives category letters fixed places in
 * two columns. Rounds of growth fill the allotments, then a second pass over them counts the lines
 * to draw and notes overflow.
 */
#include "display/tilelayout.h"

#include <algorithm>
#include <cstddef>

namespace vt {

TileTextLayout layoutTileText(const std::vector<int> &needed, int top, int step, int height)
{
    TileTextLayout out;
    out.allotted.assign(needed.size(), 0);
    if (needed.empty())
        return out;
    if (needed.size() == 1) {
        // A single line has the whole tile below the day number.
        out.allotted[0] = std::max(0, height - 3 - top);
        out.shown = 1;
        return out;
    }
    // A step of 0 would add nothing yet still set changed, so the rounds would never end.
    step = std::max(step, 1);
    int used = -1;
    bool full = false;
    for (bool changed = true; changed && !full;) {
        changed = false;
        for (std::size_t i = 0; i < needed.size() && !full; ++i) {
            const int want = needed[i];
            int &have = out.allotted[i];
            if (want <= have)
                continue;
            // With needs {30, 30}, top 15, step 15 and height 60, round one gives 15 each and used
            // becomes 29. In round two 15 + 15 + 29 reaches 57, so the first line takes the
            // remaining 13 and ends at 28.
            if (top + step + used >= height - 3) {
                // The bottom is reached: this line takes what is left.
                have = std::max(have, have + (height - top - used - 3));
                if (have < want)
                    out.overflow = true;
                full = true;
                break;
            }
            const int grow = want < have + step ? want - have : step;
            have += grow;
            used += grow;
            changed = true;
        }
    }
    int sum = 0;
    for (int a : out.allotted) {
        if (a == 0) {
            out.overflow = true;
            break;
        }
        sum += a;
        ++out.shown;
    }
    if (top + sum > height)
        out.overflow = true;
    return out;
}

TilePoint letterPosition(int line)
{
    static constexpr std::array<TilePoint, 6> places{{{2, 11}, {20, 11}, {2, 24}, {20, 24}, {2, 37}, {20, 37}}};
    return places[static_cast<std::size_t>(std::clamp(line, 0, 5))];
}

} // namespace vt
