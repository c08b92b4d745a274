/*
 * Checks the arithmetic that carries a calendar page from screen to paper, and the storing of the
 * print settings that steer it. The layout tests are pure calculation: paperScale() turns paper
 * size, page size and options into a scale, which mapToPaper(), printedWallpaper() and some of the
 * placement helpers then apply. Expected values are exact integers, so a change in rounding or in
 * the order of divisions shows up here. The last test saves a profile to the registry, loads it
 * again and turns it into the options that the layout functions take.
 */
#include <gtest/gtest.h>

#include "display/printlayout.h"
#include "platform/registry.h"
#include "settings/registrylayout.h"
#include "support/testsupport.h"

namespace vt {
namespace {

TEST(PrintLayout, FontSizesOnPaper)
{
    struct Case {
        int size;
        PaperFontDivisors divisors;
        TitleFont title; // at 600 dpi
    };
    // At 50 % the title's height and width both go over 222.
    const Case cases[] = {
        {100, {72, 108}, {500, 122}},
        {75, {90, 117}, {400, 113}},
        {50, {108, 126}, {162, 59}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        const PaperFontDivisors d = paperFontDivisors(c.size);
        EXPECT_EQ(d.heights, c.divisors.heights);
        EXPECT_EQ(d.widths, c.divisors.widths);
        EXPECT_EQ(titleFont(c.size, 600).height, c.title.height);
        EXPECT_EQ(titleFont(c.size, 600).width, c.title.width);
    }
    EXPECT_EQ(smallPaperFont(100, 600).height, 100);
    EXPECT_EQ(smallPaperFont(100, 600).width, 39);
    // The sign of the screen height is dropped: -13 gives 13 x 600 / 100 = 78, a positive height.
    EXPECT_EQ(tileFontOnPaper(-13, 100, 600), 78);
    EXPECT_EQ(tileFontOnPaper(13, 50, 600), 57); // 13 x 600 / 136
    EXPECT_EQ(mulDiv(7, 3, 2), 11);              // rounds half away from zero
    EXPECT_EQ(mulDiv(-7, 3, 2), -11);
    // A zero divisor gives 0 instead of stopping the program.
    EXPECT_EQ(mulDiv(5, 5, 0), 0);
}

TEST(PrintLayout, HeaderHeightFollowsTheTitle)
{
    PrintOptions o;
    o.monthTitlePosition = 1;
    // Position 1 reserves 50 more than the 500 a full-size title takes at 600 dpi; positions 2 and
    // 0 leave 30.
    EXPECT_EQ(printHeaderHeight(o, 600), 550);
    o.monthTitlePosition = 2;
    EXPECT_EQ(printHeaderHeight(o, 600), 30);
    o.monthTitlePosition = 0;
    EXPECT_EQ(printHeaderHeight(o, 600), 30);
}

TEST(PrintLayout, TileRectanglesOnPaper)
{
    struct Case {
        bool stretch;
        int size;
        PaperRect expected;
    };
    // A page of 700 x 500 on a paper of 4800 x 6000, the tile at
    // (20, 15)-(117, 95) on the page.
    const Case cases[] = {
        {false, 100, {435, 132, 1034, 673}},
        {false, 50, {1419, 81, 1718, 351}},
        {true, 100, {435, 209, 1034, 1151}},
        {true, 50, {1419, 119, 1718, 590}},
    };
    // Stretching changes only the vertical numbers: left 435 and right 1034 stay, while the height
    // grows from 541 to 942. Half size halves the tile, 599 to 299 wide and 541 to 270 high, and
    // also moves it.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.stretch << " " << c.size);
        PrintOptions o;
        o.stretchToPage = c.stretch;
        o.printSize = c.size;
        const PaperScale s = paperScale(4800, 6000, 700, 500, o, 30);
        EXPECT_EQ(mapToPaper(s, {20, 15, 117, 95}), c.expected);
    }
}

TEST(PrintLayout, PageWithoutSizeScalesToNothing)
{
    // One missing dimension is enough to make both scales 0, although the height of 500 is usable.
    const PaperScale s = paperScale(4800, 6000, 0, 500, PrintOptions{}, 30);
    EXPECT_EQ(s.sx, 0);
    EXPECT_EQ(s.sy, 0);
    const PaperRect r = mapToPaper(s, {20, 15, 117, 95});
    EXPECT_EQ(r.width(), 0);
    // Copies without width could never fill a row, so the list must come back empty rather than
    // grow without end.
    EXPECT_TRUE(printedWallpaper(WallpaperMode::Tile, s, 0, 500, 0, 10, 10).copies.empty());
}

// The title's numbers: x is 1000 - 600 + (600 - 400) / 2 = 500, and y is 2500 + (500 - 150) / 2 =
// 2675, so it is centred in a tile-sized place below and to the left.
TEST(PrintLayout, PlacesAroundTheTiles)
{
    // The bottom-right title: one tile-width left of tile 33, centred there.
    EXPECT_EQ(bottomRightTitlePosition({1000, 2000, 1600, 2500}, 400, 150), (PaperPoint{500, 2675}));
    // A caption wider than its tile starts at the tile's left edge.
    EXPECT_EQ(captionPosition({100, 200, 300, 400}, 500, 50), (PaperPoint{100, 145}));
    EXPECT_EQ(captionPosition({100, 200, 300, 400}, 100, 50), (PaperPoint{150, 145}));
    // The comments start 40 right of the tile and 40 below its top, and run to the paper's right
    // edge at 4800.
    EXPECT_EQ(commentsRect({100, 200, 300, 400}, 4800), (PaperRect{340, 240, 4800, 400}));
    EXPECT_EQ(footerPosition({100, 200, 300, 400}), (PaperPoint{100, 560}));

    PrintOptions o;
    o.stretchToPage = false;
    const PaperScale s = paperScale(4800, 6000, 700, 500, o, 30);
    EXPECT_EQ(tileCentringOffset(s, {20, 15, 117, 95}), 303);
    EXPECT_EQ(weekStripRect(s, {0, 15, 19, 310}, {435, 132, 1034, 673}, 303, 100), (PaperRect{209, 132, 422, 2154}));
}

TEST(PrintLayout, WallpaperInItsThreeModes)
{
    PrintOptions o;
    o.stretchToPage = false;
    const PaperScale s = paperScale(4000, 5000, 800, 500, o, 30); // scale 5
    const auto stretch = printedWallpaper(WallpaperMode::Stretch, s, 800, 500, 0, 100, 50);
    EXPECT_EQ(stretch.copies, (std::vector<PaperRect>{{25, 10, 4025, 2555}}));
    const auto centre = printedWallpaper(WallpaperMode::Center, s, 800, 500, 0, 100, 50);
    // 100 x 5 = 500 wide around the middle of 25 to 4025, which is 2025, gives 1775 to 2275.
    EXPECT_EQ(centre.copies, (std::vector<PaperRect>{{1775, 1141, 2275, 1394}}));
    ASSERT_TRUE(centre.clip);
    EXPECT_EQ(*centre.clip, (PaperRect{25, 0, 4025, 2535}));
    const auto tiles = printedWallpaper(WallpaperMode::Tile, s, 800, 500, 0, 400, 300);
    // Each copy is 400 x 5 = 2000 wide, so two fill the row. The second row starts where the first
    // ends, at 1526, and is listed whole although it reaches below the area.
    EXPECT_EQ(tiles.copies, (std::vector<PaperRect>{{25, 5, 2025, 1526},
                                                    {2025, 5, 4025, 1526},
                                                    {25, 1526, 2025, 3047},
                                                    {2025, 1526, 4025, 3047}}));
    // The title at the top makes the area taller by its height plus 55.
    EXPECT_EQ(printedWallpaper(WallpaperMode::Stretch, s, 800, 500, 500, 1, 1).copies.front().bottom, 2500 + 555 + 20);
    EXPECT_TRUE(printedWallpaper(WallpaperMode::Tile, s, 800, 500, 0, 0, 300).copies.empty());
}

TEST(PrintProfileStore, DefaultsRoundTripAndOptions)
{
    // Declared before the registry, so the folder is destroyed after it.
    test::TempDataRoot root;
    Registry registry{Registry::defaultFile()};
    EXPECT_EQ(loadPrintProfile(registry), PrintProfile{});

    PrintProfile stored;
    stored.ratio = 2;
    stored.stretch = 0;
    stored.monthTitle = 2;
    stored.orientation = 2;
    ASSERT_TRUE(savePrintProfile(registry, stored));
    EXPECT_EQ(loadPrintProfile(registry), stored);
    // Reading the raw value pins the stored name and number, which a round trip alone would not
    // notice changing.
    EXPECT_EQ(registry.queryDWord(RegRoot::User, RegLayout::PrintDlgExKey, "Ratio"), 2u);

    const PrintOptions o = printOptionsFrom(stored);
    EXPECT_EQ(o.printSize, 50);
    EXPECT_FALSE(o.stretchToPage);
    EXPECT_EQ(o.monthTitlePosition, 2);
    EXPECT_FALSE(o.printMonthComments); // the title takes the comments' corner

    stored.stretch = 1; // stretching always prints at 100 %
    EXPECT_EQ(printOptionsFrom(stored).printSize, 100);
    stored.monthTitle = 0;
    EXPECT_EQ(printOptionsFrom(stored).monthTitlePosition, 0);
    // Replaces only the orientation: the 2 saved above now reads as 1.
    ASSERT_TRUE(savePrintOrientation(registry, 1));
    EXPECT_EQ(loadPrintProfile(registry).orientation, 1);
}

} // namespace
} // namespace vt
