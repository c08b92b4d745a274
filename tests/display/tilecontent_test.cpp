/*
 * Checks how the lines of a day tile are ordered, worded and read out. Small helpers build lines
 * on 17 March, with or without a time, and the tests pass them through addLine or sortLines and
 * then compare messages, counts and texts. Ordering is tested both line by line and with one sort
 * at the end, and the two must agree. The text tests work on single lines and on a whole tile for
 * the accessible name and description.
 */
#include <gtest/gtest.h>

#include "display/tilecontent.h"
#include "rules/names.h"
#include "store/occasionfields.h"

namespace vt {
namespace {

// The defaults give an ordinary dated line, so a test names only the category or source it is
// about.
TileLine line(const std::string &message, DateValue date, char category = 'O', char source = LineSource::Dated)
{
    TileLine l;
    l.message = message;
    l.date = date;
    l.category = category;
    l.source = source;
    return l;
}

DateValue untimed(int year = 2005, int month = 3, int day = 17)
{
    return makeDateValue(year, month, day);
}

// The HasTime flag is what makes the hour and minute count; a row further down gives a time
// without it and expects no time in the text.
DateValue timed(int hour, int minute, int year = 2005)
{
    return makeDateValue(year, 3, 17, hour, minute, DateFlag::HasTime);
}

std::vector<std::string> messages(const TileContent &t)
{
    std::vector<std::string> out;
    for (const auto &l : t.lines)
        out.push_back(l.message);
    return out;
}

// Untimed lines come first in byte order: 'B' is 0x42, 'a' is 0x61 and 0xE9 is above both, so
// bytes must compare as unsigned. Timed lines follow by time, 7:59, 8:00, 8:00, 18:05, and the
// message settles the tie at 8:00.
TEST(TileContent, LinesSortUntimedByBytesThenByTime)
{
    TileContent t;
    addLine(t, line("late", timed(18, 5)));
    addLine(t, line("apple", untimed()));
    addLine(t, line("b", timed(8, 0)));
    addLine(t, line("Banana", untimed()));
    addLine(t, line("a", timed(8, 0)));
    addLine(t, line("\xe9t\xe9", untimed())); // above every ASCII byte
    addLine(t, line("apple", untimed()));
    auto notListed = line("zz", timed(7, 59));
    // A line that is not listed still takes its place in the order; it affects the counts only.
    notListed.notListed = true;
    addLine(t, notListed);
    EXPECT_EQ(messages(t), (std::vector<std::string>{"Banana", "apple", "apple", "\xe9t\xe9", "zz", "a", "b", "late"}));
    EXPECT_EQ(t.notListedCount, 1);
    // Eight lines less the one not listed gives 7, while the "8 msgs" text below counts them all.
    EXPECT_EQ(t.listedCount(), 7);
    EXPECT_EQ(moreMessagesText(t), "8 msgs");
}

// The month loader appends and sorts once; the order must be the one
// adding line by line gives, equal lines (the two "apple") in arrival order.
TEST(TileContent, SortingOnceGivesTheOrderOfAddingOneByOne)
{
    std::vector<TileLine> arrivals{line("late", timed(18, 5)), line("apple", untimed()), line("b", timed(8, 0)),
                                   line("Banana", untimed()),  line("a", timed(8, 0)),   line("apple", untimed()),
                                   line("a", timed(8, 0)),     line("zz", timed(7, 59))};
    arrivals[5].folder = 2; // tells the two equal "apple" lines apart
    // The same marking for the second "a" at 8:00, so a swap of equal timed lines would show up
    // too.
    arrivals[6].folder = 1;
    TileContent added, sorted;
    for (const auto &l : arrivals) {
        addLine(added, l);
        // Appended unsorted, past addLine, so the order rests on sortLines alone. That sort has to
        // be stable, or equal lines could change places.
        sorted.lines.push_back(l);
    }
    sortLines(sorted);
    EXPECT_EQ(sorted.lines, added.lines);
}

TEST(TileContent, DisplayTexts)
{
    struct Case {
        const char *name;
        TileLine line;
        LineTextOptions options;
        std::string expected;
    };
    // The first value is the displayed year; the flags after it turn on the time, the 24-hour
    // clock and the source letter, in that order.
    const LineTextOptions plain{2010, false, false, false};
    const LineTextOptions prefixed{2010, false, false, true};
    const LineTextOptions time12{2010, true, false, false};
    const LineTextOptions time24Prefixed{2010, true, true, true};
    // The count is the displayed year less the birth year, which is stored with kBirthYearBase
    // added: 2010 - 1975 gives "(35)". A count of 0 is left out. A line with neither count, letter
    // nor time starts with a blank.
    const Case cases[] = {
        {"plain", line("Dentist", untimed(2010)), plain, " Dentist"},
        {"birthday count", line("Ann", untimed(1975 + kBirthYearBase), 'B', LineSource::Annual), plain, "(35)  Ann"},
        {"birthday count with the source letter", line("Ann", untimed(1975 + kBirthYearBase), 'B', LineSource::Annual),
         prefixed, "Y:(35)  Ann"},
        {"no count in the year of birth", line("Ann", untimed(2010 + kBirthYearBase), 'B', LineSource::Annual), plain,
         " Ann"},
        {"no count for a record without a year of birth", line("Ann", untimed(kNoYearCount), 'A', LineSource::Annual),
         plain, " Ann"},
        {"no count for other categories", line("Ann", untimed(1975 + kBirthYearBase), 'O', LineSource::Annual), plain,
         " Ann"},
        {"the displayed year's store gets no letter", line("Tea", untimed(2010)), prefixed, " Tea"},
        {"time in 12 hours", line("Tea", timed(15, 5, 2010)), time12, "3:05 PM Tea"},
        {"time without its flag is not shown", line("Tea", makeDateValue(2010, 3, 17, 15, 5, 0)), time12, " Tea"},
        {"time in 24 hours with a letter", line("Tea", timed(8, 0, 2010), 'O', LineSource::Recurring), time24Prefixed,
         "R:8:00 Tea"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lineDisplayText(c.line, c.options), c.expected) << c.name;

    // The prefix "Y:(35)  " takes 8 characters, so 159 more would make 167; the whole text is cut
    // back to 159, prefix included.
    const std::string longMessage(159, 'x');
    EXPECT_EQ(
        lineDisplayText(line(longMessage, untimed(1975 + kBirthYearBase), 'B', LineSource::Annual), prefixed).size(),
        159u);
}

TEST(TileContent, KindLabels)
{
    auto l = line("x", untimed(), 'O', LineSource::Recurring);
    EXPECT_EQ(lineKindLabel(l, ""), "Recurring");
    // A folder other than 0 marks the line as shared. Without a folder name the label ends in
    // "(Shared)"; with one, the name is joined on without brackets and cut, here to the ten
    // characters "Family cal".
    l.folder = 2;
    EXPECT_EQ(lineKindLabel(l, ""), "Recurring(Shared)");
    EXPECT_EQ(lineKindLabel(l, "Family calendar"), "RecurringFamily cal");
    // An ordinary dated line in folder 0 has no label at all.
    l = line("x", untimed());
    EXPECT_EQ(lineKindLabel(l, ""), "");
}

TEST(TileContent, AccessibleNameAndDescription)
{
    TileContent t;
    t.day = 17;
    t.month = 3;
    t.year = 2005;
    t.mark = HolidayMark{183, "St. Patrick's Day", ""};
    auto l = line("Dentist", untimed());
    // The display text starts with the blank that stands in for a missing prefix; the description
    // is expected without it, on its own line after the holiday name.
    l.displayText = " Dentist";
    addLine(t, l);
    EXPECT_EQ(tileAccessibleName(t, Language::English), "Thursday, March 17, 2005");
    EXPECT_EQ(tileAccessibleDescription(t), "St. Patrick's Day\nDentist");
    // Only the year is looked for, so the French wording can change without breaking this test.
    EXPECT_NE(tileAccessibleName(t, Language::French).find("2005"), std::string::npos);

    // A tile without a date must give empty strings, not a made-up date.
    const TileContent empty;
    EXPECT_EQ(tileAccessibleName(empty, Language::English), "");
    EXPECT_EQ(tileAccessibleDescription(empty), "");
}

} // namespace
} // namespace vt
