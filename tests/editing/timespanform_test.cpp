/*
 * Checks the arithmetic behind the time span in both directions without any window. One table
 * feeds pairs of dates and a unit to spanText and compares the text; the other test gives typed
 * text to dateForSpan and reads the moved date back as fields. Both functions return an empty
 * result for input they cannot use, and the tests check that too.
 */
#include <gtest/gtest.h>

#include "editing/timespanform.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// One row of the table; the span runs from date1 to date2, so it is negative when date2 is the
// earlier one.
struct SpanCase {
    DateFields date1, date2;
    SpanUnit unit;
    const char *text;
};

TEST(TimeSpanForm, SpanTextTable)
{
    const DateFields march1{2005, 3, 1, 0, 0, 0};
    const DateFields march2noon{2005, 3, 2, 12, 0, 0};
    // Days keep their fraction, so 6 hours are 6 / 24 = 0.25. The smaller units drop the
    // remainder: 59 seconds are 0 minutes, -119 seconds are -1 minute, and -59 seconds must read
    // "0", not "-0". Around 30 December 1899, day zero of the stored value, 29 December 18:00 is
    // -1.75 and the next day's 6:00 is 0.25. Plain subtraction would give 2 days where 12 hours
    // have passed.
    const SpanCase cases[] = {
        {march1, march2noon, SpanUnit::Days, "1.5"},
        {march1, march2noon, SpanUnit::Hours, "36"},
        {march1, march2noon, SpanUnit::Minutes, "2160"},
        {march1, march2noon, SpanUnit::Seconds, "129600"},
        // Backwards: the same amounts negative, divided toward zero.
        {march2noon, march1, SpanUnit::Days, "-1.5"},
        {march2noon, march1, SpanUnit::Hours, "-36"},
        {march2noon, march1, SpanUnit::Minutes, "-2160"},
        {{2005, 3, 1, 0, 0, 59}, march1, SpanUnit::Minutes, "0"},
        {{2005, 3, 1, 0, 1, 59}, march1, SpanUnit::Minutes, "-1"},
        {march1, {2005, 3, 1, 0, 0, 59}, SpanUnit::Minutes, "0"},
        {march1, {2005, 3, 1, 5, 59, 59}, SpanUnit::Hours, "5"},
        {march1, march1, SpanUnit::Days, "0"},
        {march1, {2005, 3, 1, 6, 0, 0}, SpanUnit::Days, "0.25"},
        // Across a change of summer time the dates are fields: 24 hours.
        {{2005, 3, 27, 0, 0, 0}, {2005, 3, 28, 0, 0, 0}, SpanUnit::Hours, "24"},
        // Across 1899-12-30, where the stored double runs backwards.
        {{1899, 12, 29, 18, 0, 0}, {1899, 12, 30, 6, 0, 0}, SpanUnit::Hours, "12"},
        {{1899, 12, 30, 6, 0, 0}, {1899, 12, 29, 18, 0, 0}, SpanUnit::Days, "-0.5"},
    };
    for (const SpanCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(spanText(makeDateValue(c.date1), makeDateValue(c.date2), c.unit), std::string(c.text));
    }
    // A DateValue without a date gives no text at all, rather than "0".
    EXPECT_FALSE(spanText(DateValue{}, makeDateValue(march1), SpanUnit::Days));
}

TEST(TimeSpanForm, TypedSpanMovesDate2)
{
    const DateValue date1 = makeDateValue(2005, 3, 1, 0, 0, 0);
    // Failure in either step, moving the date or reading it back, yields nullopt, which equals no
    // DateFields and so fails the comparison.
    const auto moved = [&](const char *text, SpanUnit unit) -> std::optional<DateFields> {
        const auto d = dateForSpan(date1, text, unit);
        return d ? readDateValue(*d) : std::nullopt;
    };
    EXPECT_EQ(moved("90", SpanUnit::Minutes), (DateFields{2005, 3, 1, 1, 30, 0}));
    EXPECT_EQ(moved("36", SpanUnit::Hours), (DateFields{2005, 3, 2, 12, 0, 0}));
    // 36 hours before 1 March 0:00 crosses all of 28 February, the month's last day in 2005, and
    // ends at noon on the 27th.
    EXPECT_EQ(moved("-36", SpanUnit::Hours), (DateFields{2005, 2, 27, 12, 0, 0}));
    EXPECT_EQ(moved("365", SpanUnit::Days), (DateFields{2006, 3, 1, 0, 0, 0}));
    EXPECT_EQ(moved("0", SpanUnit::Seconds), (DateFields{2005, 3, 1, 0, 0, 0}));
    // Nothing moves for text that is not a whole number, or too far.
    for (const char *text : {"", "-", "1.5", "12a", " 5", "+5", "--5", "99999999999999999999", "3000000"})
        EXPECT_FALSE(dateForSpan(date1, text, SpanUnit::Days)) << text;
}

} // namespace
} // namespace vt
