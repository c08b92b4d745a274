// The month and day lists, the column lists from stored positions, the year
// boxes of Find and its message test.
#include <gtest/gtest.h>

#include "output/findmatch.h"
#include "output/findoccasions.h"
#include "output/numberlist.h"
#include "output/outputcolumns.h"

namespace vt {
namespace {

// Runs tables of inputs through the month and day list checks, the column lists built from stored
// positions, the year boxes of Find and the text matcher. The tests share no state: each one
// declares a Case type, loops over its rows and compares what comes back. Where an input can be
// refused, the row marks that by an empty or zero expected value, and the loop then compares the
// message instead of the result.
TEST(NumberList, MonthAndDayListsAreCheckedWithTheirMessages)
{
    // No accepted row can expect an empty list, because empty values stand for a refusal. That
    // works as both checks refuse empty text.
    struct Case {
        bool days;
        const char *text;
        std::vector<int> values; // empty = refused
        const char *message;
    };
    // Blanks are dropped before the number is read, so "1 2" is 12. For months the wording depends
    // on where the error is: a number followed by a comma, or a stray letter, gives "A selected
    // month", while a bad last number gives "The selected months". Order and doubles are kept.
    // 4294967297 is 2^32 + 1 and would wrap to 1, a valid month. Days have one wording.
    const Case cases[] = {
        {false, "3,1", {3, 1}, ""},
        {false, "3,3", {3, 3}, ""},
        {false, "3,,1", {}, "A selected month is invalid. (0)"},
        {false, "13", {}, "The selected months are invalid. (13)"},
        {false, "1a", {}, "A selected month is invalid. (a)"},
        {false, "", {}, "The selected months are invalid. (0)"},
        {false, "2,", {}, "The selected months are invalid. (0)"},
        {false, "1 2", {12}, ""},
        // A number too long for an int is refused, never wrapped into range.
        {false, "4294967297", {}, "The selected months are invalid. (100000000)"},
        {false, "4294967297,1", {}, "A selected month is invalid. (100000000)"},
        {true, " 1 5 ", {15}, ""},
        {true, "1,32", {}, "A selected day is invalid. (32)"},
        {true, "0,1", {}, "A selected day is invalid. (0)"},
        {true, "x", {}, "A selected day is invalid. (x)"},
        {true, "", {}, "A selected day is invalid. (0)"},
    };
    for (const auto &c : cases) {
        const auto check = c.days ? checkDayList(c.text) : checkMonthList(c.text);
        EXPECT_EQ(check.ok, !c.values.empty()) << c.text;
        if (check.ok)
            EXPECT_EQ(check.values, c.values) << c.text;
        else
            EXPECT_EQ(check.message, c.message) << c.text;
    }
}

TEST(OutputColumns, StoredPositionsNeverLoseAColumn)
{
    using C = OutputColumn;
    using P = std::array<std::optional<int>, 5>; // Day, Time, Message, Occasion, Notify
    // The five positions are given in the order of the comment above; current and available are
    // compared in order too.
    struct Case {
        P stored;
        std::vector<C> current;
        std::vector<C> available;
    };
    // Positions count from 1, and 0 means not shown. In the second row Message has 1, Day 2 and
    // Occasion 3, which gives the current list; Time and Notify have 0 and stay available. In the
    // third row 5 is still in range and closes up to third place, while 9 and -1 are not.
    const Case cases[] = {
        // Nothing stored yet.
        {P{}, {C::Day, C::Time, C::Message}, {C::Occasion, C::Notify}},
        {P{2, 0, 1, 3, 0}, {C::Message, C::Day, C::Occasion}, {C::Time, C::Notify}},
        // Doubled positions keep both, gaps close, out-of-range is not written.
        {P{1, 1, 5, 9, -1}, {C::Day, C::Time, C::Message}, {C::Occasion, C::Notify}},
        {P{0, 0, 0, 0, 0}, {}, {C::Day, C::Time, C::Message, C::Occasion, C::Notify}},
    };
    for (const auto &c : cases) {
        const auto lists = columnListsFromStored(c.stored);
        EXPECT_EQ(lists.current, c.current);
        EXPECT_EQ(lists.available, c.available);
        // Each column is in exactly one list, so the sizes must add up to five whatever was
        // stored.
        EXPECT_EQ(lists.current.size() + lists.available.size(), 5u);
    }
    // storedPosition is the way back: it turns the lists into the numbers that were read, with 0
    // for a column that is only available.
    const auto lists = columnListsFromStored(P{2, 0, 1, 3, 0});
    EXPECT_EQ(storedPosition(lists, C::Message), 1);
    EXPECT_EQ(storedPosition(lists, C::Occasion), 3);
    EXPECT_EQ(storedPosition(lists, C::Time), 0);
}

TEST(FindYears, BoxesTakeUpToFourDigits)
{
    struct Case {
        const char *first;
        const char *last;
        int from; // 0 = refused
        int to;
        const char *message;
    };
    // Two digits are widened before the years are compared, so 98 to 02 becomes 1998 to 2002 and
    // is not reversed. An empty box, a fifth digit, a letter or a sign is refused as not a number.
    const Case cases[] = {
        {"05", "07", 2005, 2007, ""},
        {"98", "02", 1998, 2002, ""},
        {"2005", "2007", 2005, 2007, ""},
        {"2007", "2005", 0, 0, FindMessage::YearsReversed},
        {"", "2005", 0, 0, FindMessage::NotANumber},
        {"20055", "2005", 0, 0, FindMessage::NotANumber},
        {"20a5", "2005", 0, 0, FindMessage::NotANumber},
        {"2005", "-1", 0, 0, FindMessage::NotANumber},
    };
    for (const auto &c : cases) {
        const auto years = checkFindYears(c.first, c.last);
        EXPECT_EQ(years.ok, c.from != 0) << c.first << " " << c.last;
        if (years.ok) {
            EXPECT_EQ(years.first, c.from);
            EXPECT_EQ(years.last, c.to);
        } else {
            EXPECT_EQ(years.message, c.message);
        }
    }
}

TEST(FindMatcher, OnlyTheFirstOccurrenceIsTestedForAWholeWord)
{
    struct Case {
        const char *text;
        bool matchCase;
        bool wholeWord;
        const char *message;
        bool found;
    };
    // In "steam, then tea" the first hit lies inside a word, and the free-standing one after it is
    // not tried. A comma, a full stop and a line break all end a word.
    const Case cases[] = {
        {"tea", false, false, "Team meeting", true},
        {"tea", false, true, "Team meeting", false},
        {"tea", false, true, "tea, cake", true},
        {"tea", false, true, "steam, then tea", false},
        {"tea", false, true, "Lunch.tea\r\nlater", true},
        {"tea", true, false, "Team meeting", false},
        {"Team", true, false, "Team meeting", true},
        // Letters of the code page fold too: É and é.
        {"caf\xc9", false, false, "Caf\xe9 lunch", true},
        {"caf\xc9", true, false, "Caf\xe9 lunch", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FindMatcher(c.text, c.matchCase, c.wholeWord).matches(c.message), c.found)
            << c.text << " in " << c.message;
    }
}

} // namespace
} // namespace vt
