/*
 * Checks the conversions between stored occasion fields and their edited form, and the choice of a
 * first last-notified value when an occasion is saved. The conversion tests compare plain values
 * in both directions. The last-notified tests fix a time zone and a manual clock first, because
 * the expected results depend on the local calendar day.
 */
#include <gtest/gtest.h>

#include "store/occasionfields.h"
#include "support/testsupport.h"

namespace vt {
namespace {

TEST(CategoryRadio, MapsBothWays)
{
    const std::pair<char, int> table[] = {{'B', 0}, {'A', 1}, {'S', 2}, {'M', 3}, {'O', 4}, {'H', 5}, {'{', 5}};
    for (const auto &[code, index] : table)
        EXPECT_EQ(categoryRadioIndex(code), index) << code;
    // The round trip stops at 4 because both 'H' and '{' map to index 5. For that index the code
    // passed as second argument comes back.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(categoryRadioIndex(categoryForRadio(i, '{')), i);
    EXPECT_EQ(categoryForRadio(5, '{'), '{');
}

TEST(NotifyField, DecodeAndEncode)
{
    EXPECT_EQ(decodeNotify(0, 0), (NotifySetting{false, 0, AdvanceUnit::Days}));
    // 1 = notify at the occasion's own time.
    EXPECT_EQ(decodeNotify(1, 0), (NotifySetting{true, 0, AdvanceUnit::Days}));
    // The stored number is the advance plus one, since 0 means off: 3 reads as 2 days. HasTime
    // leaves the unit alone.
    EXPECT_EQ(decodeNotify(3, DateFlag::HasTime), (NotifySetting{true, 2, AdvanceUnit::Days}));
    EXPECT_EQ(decodeNotify(16, DateFlag::AdvanceInMinutes | DateFlag::HasTime),
              (NotifySetting{true, 15, AdvanceUnit::Minutes}));
    EXPECT_EQ(decodeNotify(100, DateFlag::AdvanceInHours), (NotifySetting{true, 99, AdvanceUnit::Hours}));

    EXPECT_EQ(encodeNotify({true, 15, AdvanceUnit::Minutes}).notify, 16);
    EXPECT_EQ(encodeNotify({true, 15, AdvanceUnit::Minutes}).unitFlags, DateFlag::AdvanceInMinutes);
    EXPECT_EQ(encodeNotify({true, 0, AdvanceUnit::Hours}).unitFlags, DateFlag::AdvanceInHours);
    EXPECT_EQ(encodeNotify({false, 5, AdvanceUnit::Days}).notify, 0);
    EXPECT_EQ(encodeNotify({false, 5, AdvanceUnit::Days}).unitFlags, 0);
}

TEST(AnnualYearCount, Encoding)
{
    // The stored year is the start year plus 3000: 2005 - 30 = 1975, stored as 4975. Read back in
    // 2010 it gives 2010 - 1975 = 35.
    EXPECT_EQ(annualStoredYear(2005, 30), 4975);
    EXPECT_EQ(annualYearCount(4975, 2010), 35);
    EXPECT_EQ(annualYearCount(4975, 2005), 30);
    EXPECT_EQ(annualStoredYear(2005, std::nullopt), kNoYearCount);
    EXPECT_EQ(annualStoredYear(2005, 0), kNoYearCount);
    EXPECT_FALSE(annualYearCount(2999, 2010));
    EXPECT_FALSE(annualYearCount(2005, 2010));
}

TEST(InitialLastNotified, MoreThanOneDayLateCountsAsNotified)
{
    test::ScopedTimeZone tz(test::kNewYork);
    // Now: 2005-12-05 10:00 local.
    ManualClock clock(1133794800);
    // Pins the clock and zone together, so a wrong epoch number stops the test before the cases
    // run.
    ASSERT_EQ(readDateValue(dateValueFromEpoch(clock.now())), (DateFields{2005, 12, 5, 10, 0, 0}));
    const DateValue now = dateValueFromEpoch(clock.now());

    struct Case {
        DateFields occasion;
        int year;
        bool notified;
    };
    const Case cases[] = {
        {{2005, 12, 3, 9, 59, 1}, 2005, true},  // two days and a minute ago
        {{2005, 12, 3, 10, 0, 1}, 2005, false}, // a day and 23:59:59 ago: whole days = 1
        {{2005, 12, 5, 9, 0, 1}, 2005, false},  // earlier today
        {{2005, 12, 24, 0, 0, 0}, 2005, false}, // ahead
        {{4975, 6, 15, 0, 0, 0}, 2005, true},   // annual birthday taken in the year saved to
        {{4975, 12, 24, 0, 0, 0}, 2005, false},
        {{2004, 2, 29, 0, 0, 0}, 2005, false}, // no such day in the year saved to
    };
    for (const auto &c : cases) {
        const DateValue got = initialLastNotified(makeDateValue(c.occasion), c.year, clock);
        EXPECT_EQ(got, c.notified ? now : neverNotified()) << c.occasion.month << "/" << c.occasion.day;
    }
}

TEST(InitialLastNotified, MonthlyByDayComparesDaysOfMonth)
{
    test::ScopedTimeZone tz(test::kUtc);
    ManualClock clock(1133776800); // 2005-12-05 10:00 UTC
    // Day 4 lies before the clock's day 5 and counts as notified; today and later days do not.
    EXPECT_EQ(initialLastNotifiedMonthlyByDay(4, clock), dateValueFromEpoch(clock.now()));
    EXPECT_EQ(initialLastNotifiedMonthlyByDay(5, clock), neverNotified());
    EXPECT_EQ(initialLastNotifiedMonthlyByDay(31, clock), neverNotified());
}

} // namespace
} // namespace vt
