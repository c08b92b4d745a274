/*
 * Checks where a wallpaper picture goes in an area and what is left to fill around it. A stored
 * position value is first turned into a mode; the mode, area size and picture size then give the
 * picture's rectangle, the number of copies and the bands to paint. The geometry is driven by a
 * table, one named test per row, and sizes of zero or less must give an empty layout.
 */
#include <gtest/gtest.h>

#include "display/wallpaperlayout.h"

namespace vt {
namespace {

// Only 0 and 1 are told apart here; 2 and the values out of range, -1 and 77, all give Stretch.
TEST(WallpaperLayout, PositionValuesPickTheMode)
{
    EXPECT_EQ(wallpaperModeFor(0), WallpaperMode::Center);
    EXPECT_EQ(wallpaperModeFor(1), WallpaperMode::Tile);
    EXPECT_EQ(wallpaperModeFor(2), WallpaperMode::Stretch);
    EXPECT_EQ(wallpaperModeFor(-1), WallpaperMode::Stretch);
    EXPECT_EQ(wallpaperModeFor(77), WallpaperMode::Stretch);
}

// w and h are the area, pw and ph the picture. Rectangles hold left, top, right and bottom edges,
// not sizes: a 200 by 100 picture centred in 800 by 600 is {300, 250, 500, 350}.
struct LayoutCase {
    const char *name;
    WallpaperMode mode;
    int w, h, pw, ph;
    PixelRect picture;
    int columns, rows;
    std::vector<PixelRect> bands;
};

class WallpaperLayoutCase : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(WallpaperLayoutCase, Geometry)
{
    const LayoutCase &c = GetParam();
    // Tiling rounds copies up: 801 / 200 needs 5 columns and 599 / 100 needs 6 rows. Centring a
    // picture larger than the area starts it at 0, not at a negative edge.
    const WallpaperLayout layout = layoutWallpaper(c.mode, c.w, c.h, c.pw, c.ph);
    EXPECT_EQ(layout.picture, c.picture);
    EXPECT_EQ(layout.columns, c.columns);
    EXPECT_EQ(layout.rows, c.rows);
    // The order of the bands counts as well, and they may overlap at the corners.
    EXPECT_EQ(layout.bands, c.bands);
}

// One row per case: area, picture, where the picture goes, copies, bands.
// clang-format off
const LayoutCase kCases[] = {
    // The bands as the sheet fills them: above, left, right, below.
    {"CenterSmaller", WallpaperMode::Center, 800, 600, 200, 100, {300, 250, 500, 350}, 1, 1,
     {{0, 0, 800, 250}, {0, 0, 300, 600}, {500, 0, 800, 600}, {0, 350, 800, 600}}},
    // Odd differences round towards the top-left.
    {"CenterOddDifference", WallpaperMode::Center, 801, 601, 200, 100, {300, 250, 500, 350}, 1, 1,
     {{0, 0, 801, 250}, {0, 0, 300, 601}, {500, 0, 801, 601}, {0, 350, 801, 601}}},
    {"CenterLargerThanTheWindow", WallpaperMode::Center, 800, 600, 1024, 768, {0, 0, 1024, 768}, 1, 1, {}},
    {"CenterWiderOnly", WallpaperMode::Center, 800, 600, 1000, 200, {0, 200, 1000, 400}, 1, 1,
     {{0, 0, 800, 200}, {0, 400, 800, 600}}},
    {"CenterExactFit", WallpaperMode::Center, 640, 480, 640, 480, {0, 0, 640, 480}, 1, 1, {}},
    {"TileExact", WallpaperMode::Tile, 800, 600, 200, 100, {0, 0, 200, 100}, 4, 6, {}},
    {"TilePartialCopies", WallpaperMode::Tile, 801, 599, 200, 100, {0, 0, 200, 100}, 5, 6, {}},
    {"TileOnePixel", WallpaperMode::Tile, 3, 2, 1, 1, {0, 0, 1, 1}, 3, 2, {}},
    {"TileLargerPicture", WallpaperMode::Tile, 100, 100, 300, 300, {0, 0, 300, 300}, 1, 1, {}},
    {"Stretch", WallpaperMode::Stretch, 800, 600, 20, 10, {0, 0, 800, 600}, 1, 1, {}},
    // Nothing to draw: never a loop over a zero step.
    {"TileZeroWidth", WallpaperMode::Tile, 800, 600, 0, 100, {}, 0, 0, {}},
    {"TileZeroHeight", WallpaperMode::Tile, 800, 600, 100, 0, {}, 0, 0, {}},
    {"CenterNoPicture", WallpaperMode::Center, 800, 600, 0, 0, {}, 0, 0, {}},
    {"StretchEmptyArea", WallpaperMode::Stretch, 0, 600, 20, 10, {}, 0, 0, {}},
    {"NegativeSizes", WallpaperMode::Tile, -5, 600, 20, -10, {}, 0, 0, {}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Modes, WallpaperLayoutCase, ::testing::ValuesIn(kCases),
                         [](const auto &p) { return std::string(p.param.name); });

} // namespace
} // namespace vt
