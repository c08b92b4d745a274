/*
 * Checks the decisions behind the calendar window without opening one: how tile text shares its
 * height, which year or page comes next, and where the window goes when it is restored. These
 * functions take plain values and return plain results, so most tests are tables of inputs and
 * expected answers. Refusals come back as a message beside an unchanged year, and a missing
 * placement as an empty optional. Only the last test touches storage, with a registry in a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include "display/sheetnavigation.h"
#include "display/sheetplacement.h"
#include "display/tilelayout.h"
#include "platform/registry.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// Lines get one row of 12 in turn until their need is met or the room ends. For needs 30 and 30 at
// height 50, a row each leads from 10 to 34, a second row for the first line leads to 46, and the
// last 2 go to the second line: 24 and 14.
TEST(TileTextLayout, SharesTheHeightRoundByRound)
{
    struct Case {
        const char *what;
        std::vector<int> needed;
        int height;
        std::vector<int> allotted;
        int shown;
        bool overflow;
    };
    // Lines start at 10, step 12; the room ends at height - 3.
    const Case cases[] = {
        {"one line takes the whole tile", {40}, 60, {47}, 1, false},
        {"short lines get what they need", {10, 10}, 60, {10, 10}, 2, false},
        {"a long line grows only after the others had a row", {30, 10}, 60, {30, 10}, 2, false},
        {"the line meeting the bottom takes the rest", {30, 30}, 50, {24, 14}, 2, true},
        {"lines without room are not shown", {12, 12, 12, 12, 12}, 40, {12, 12, 4, 0, 0}, 3, true},
        {"no lines", {}, 60, {}, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TileTextLayout l = layoutTileText(c.needed, 10, 12, c.height);
        EXPECT_EQ(l.allotted, c.allotted);
        // The number shown counts lines with any height at all, so a third line cut to 4 still
        // counts.
        EXPECT_EQ(l.shown, c.shown);
        EXPECT_EQ(l.overflow, c.overflow);
    }
}

TEST(TileTextLayout, LettersPastTheSixthShareItsPlace)
{
    EXPECT_EQ(letterPosition(0).x, 2);
    EXPECT_EQ(letterPosition(1).x, 20);
    EXPECT_EQ(letterPosition(5).y, 37);
    // The position is capped at index 5, so any number of letters stays within the tile's six
    // places.
    EXPECT_EQ(letterPosition(9).x, letterPosition(5).x);
    EXPECT_EQ(letterPosition(9).y, letterPosition(5).y);
}

TEST(SheetNavigation, YearsStayWithinTheCalendarsRange)
{
    EXPECT_EQ(calendarTitle(2005), "Vantorel Calendar - 2005 ");
    EXPECT_EQ(previousYear(2005).year, 2004);
    EXPECT_EQ(previousYear(2005).refused, nullptr);
    // At a limit the year comes back unchanged together with a text; an allowed step has a null
    // text, which is how the caller tells them apart.
    EXPECT_EQ(previousYear(1000).year, 1000);
    EXPECT_STREQ(previousYear(1000).refused, "Sorry, you've reached the end.");
    EXPECT_EQ(nextYear(2036).year, 2037);
    EXPECT_EQ(nextYear(2037).year, 2037);
    EXPECT_STREQ(nextYear(2037).refused, "Trust us. There will be a better version available after 2037. :o)");
    // Covers the first year outside each end, 999 and 2038, along with zero and a negative year.
    for (int y : {999, 2038, 0, -5, 1901})
        EXPECT_EQ(isDisplayableYear(y), y == 1901) << y;
}

TEST(SheetNavigation, ButtonTextsWrapAroundThePages)
{
    const std::vector<std::string> pages{"January", "February", "March", "Recurring Events"};
    auto t = navigationTexts(2005, pages, 0);
    EXPECT_EQ(t.nextPage, "February >");
    // The step back from index 0 lands on the last entry, whatever page that is, not on December.
    EXPECT_EQ(t.previousPage, "< Recurring Events");
    EXPECT_EQ(t.nextYear, "2006 >");
    EXPECT_EQ(t.previousYear, "< 2004");
    t = navigationTexts(2005, pages, 3);
    EXPECT_EQ(t.nextPage, "January >");
    EXPECT_EQ(t.previousPage, "< March");
    EXPECT_EQ(previousYearMenuText(2005), "<< 2004");
    EXPECT_EQ(nextYearMenuText(2005), "2006 >>");
}

TEST(SheetNavigation, StartPage)
{
    // The last month counts from 1 and the result from 0. It is used only between 1 and the number
    // of pages: 14 of 14 gives 13, while 14 of 13, 0 and 15 fall back to today's page.
    struct Case {
        bool current;
        int lastMonth;
        int pages;
        int expected;
    };
    // Today is in March (page 2).
    const Case cases[] = {
        {true, 7, 14, 2},   {false, 7, 14, 6}, {false, 13, 13, 12}, {false, 14, 14, 13},
        {false, 14, 13, 2}, {false, 0, 14, 2}, {false, 15, 14, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(startPage(c.current, c.lastMonth, 3, c.pages), c.expected) << c.lastMonth << " of " << c.pages;
}

TEST(SheetNavigation, TodayLineFollowsTheDateOrder)
{
    EXPECT_EQ(todayLine(2005, "March", 17, true), "17  March  2005");
    EXPECT_EQ(todayLine(2005, "March", 17, false), "March  17, 2005");
}

TEST(SheetPlacement, CornersPackAsUnsigned16BitHalves)
{
    EXPECT_EQ(packCorner(100, 50), 0x00640032u);
    EXPECT_EQ(packCorner(-5, -1), 0xFFFBFFFFu);
    int x = 0, y = 0;
    unpackCorner(0xFFFBFFFFu, x, y);
    // The sign does not survive: -5 is stored as 65536 - 5 = 65531 and comes back as that.
    EXPECT_EQ(x, 65531);
    EXPECT_EQ(y, 65535);
}

TEST(SheetPlacement, SaveAndRestoreDecisions)
{
    // The wider area, 2048, decides whether a left edge is usable, so 1500 is accepted although it
    // lies beyond 1024.
    const ScreenSize screen{1024, 740, 2048, 768};
    const SheetRect current{200, 100, 840, 620};
    // Maximized or minimized windows store zero corners: the next start
    // keeps the centred place.
    EXPECT_EQ(placementToSave(true, false, current), (StoredPlacement{true, 0u, 0u}));
    EXPECT_EQ(placementToSave(false, true, current), (StoredPlacement{false, 0u, 0u}));
    const StoredPlacement normal = placementToSave(false, false, {10, 20, 650, 540});
    EXPECT_EQ(normal.topLeft, packCorner(10, 20));

    auto choice = placementToRestore(normal, current, screen);
    ASSERT_TRUE(choice.rect);
    EXPECT_EQ(*choice.rect, (SheetRect{10, 20, 650, 540}));
    EXPECT_TRUE(placementToRestore({true, std::nullopt, std::nullopt}, current, screen).maximize);
    // Nothing stored, or zero: the window stays.
    EXPECT_FALSE(placementToRestore({false, std::nullopt, std::nullopt}, current, screen).rect);
    // Zero corners are what a maximized or minimized window stores, so they must mean the same as
    // nothing stored.
    EXPECT_FALSE(placementToRestore({false, 0u, 0u}, current, screen).rect);
    // On the second screen: still used.
    choice = placementToRestore(placementToSave(false, false, {1500, 20, 2000, 540}), current, screen);
    EXPECT_EQ(choice.rect->left, 1500);
    // Left of every screen: the current rectangle instead.
    choice = placementToRestore(placementToSave(false, false, {-300, 20, 200, 540}), current, screen);
    // Stored as 65536 - 300 = 65236, the left edge now lies far beyond 2048 and is rejected.
    EXPECT_EQ(*choice.rect, current);
    // A window exactly 494 high gets room for the button row.
    choice = placementToRestore(placementToSave(false, false, {10, 20, 650, 514}), current, screen);
    // 514 - 20 is exactly 494, so the bottom moves down by 10; the window 520 high above kept its
    // size.
    EXPECT_EQ(choice.rect->bottom, 524);
}

TEST(SheetPlacement, KeptUnderTheProductKey)
{
    test::TempDataRoot root;
    Registry registry(Registry::defaultFile());
    // A new registry has no placement, which must be told apart from a stored one with zero
    // corners.
    EXPECT_FALSE(readPlacement(registry));
    const StoredPlacement p = placementToSave(false, false, {10, 20, 650, 540});
    ASSERT_TRUE(writePlacement(registry, p));
    EXPECT_EQ(readPlacement(registry), p);
    // Reads the raw value, so that key, value name and packing stay readable by later starts: 650
    // and 540 give 0x028A021C.
    EXPECT_EQ(registry.queryDWord(RegRoot::User, kProductKey, "BottomRight"), packCorner(650, 540));
}

} // namespace
} // namespace vt
