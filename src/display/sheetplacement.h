#pragma once

#include <cstdint>
#include <optional>

namespace vt {

class Registry;

// Where the calendar window was left, as the product key keeps it:
// "Maximize" (1 or 0), "TopLeft" and "BottomRight", each a corner packed as
// (x << 16) | (y & 0xFFFF) in an unsigned 32-bit value.
struct SheetRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const SheetRect &, const SheetRect &) = default;
};

struct StoredPlacement {
    bool maximize = false;
    std::optional<std::uint32_t> topLeft;
    std::optional<std::uint32_t> bottomRight;
    friend bool operator==(const StoredPlacement &, const StoredPlacement &) = default;
};

std::uint32_t packCorner(int x, int y);
// The high and low 16 bits, unsigned: a corner stored left of or above the
// screen comes back far to the right or below, and is not used.
void unpackCorner(std::uint32_t packed, int &x, int &y);

// What closing the window stores: both corners 0 when it is maximized or
// minimized, so the next start keeps the centred place.
StoredPlacement placementToSave(bool maximized, bool minimized, const SheetRect &remembered);

struct ScreenSize {
    int fullWidth = 0; // the primary screen's work area
    int fullHeight = 0;
    int virtualWidth = 0; // all screens
    int virtualHeight = 0;
};
struct PlacementChoice {
    bool maximize = false;
    std::optional<SheetRect> rect; // none: the window stays where it is
};
// The first show: maximized, the stored rectangle when its corner is on a
// screen, or the current one; a window exactly 494 pixels high gets 10 more
// for the button row.
PlacementChoice placementToRestore(const StoredPlacement &stored, const SheetRect &current, const ScreenSize &screen);

// Reads and writes the values under the product key of the user root. A
// missing key reads as nothing stored; false when the key can be neither
// opened nor created, and nothing is stored.
std::optional<StoredPlacement> readPlacement(Registry &registry);
[[nodiscard]] bool writePlacement(Registry &registry, const StoredPlacement &placement);

} // namespace vt
