/*
 * Checks calendar arithmetic, conversion between local fields and epoch seconds, and the 32-bit
 * time stamps built on it. Each case that depends on a zone sets it for its scope, so results do
 * not depend on the machine. The window class is compared with the plain conversion functions,
 * which serve as the reference.
 */
#include <gtest/gtest.h>

#include "platform/localtime.h"
#include "platform/localtimewindow.h"
#include "store/timestamp32.h"
#include "support/testsupport.h"

namespace vt {
namespace {

TEST(Civil, DaysAndWeekdays)
{
    EXPECT_EQ(daysFromCivil(1970, 1, 1), 0);
    // 30 years of 365 days are 10950, plus 7 leap days up to 1996, plus 31 and 29 days for January
    // and February 2000: 11017.
    EXPECT_EQ(daysFromCivil(2000, 3, 1), 11017);
    EXPECT_EQ(weekdayOf(2005, 12, 5), 1); // a Monday
    EXPECT_EQ(weekdayOf(1800, 4, 13), 0); // a Sunday
    // Covers days before the epoch as well; -1 is 31 December 1969 and 2932896 is 31 December
    // 9999.
    for (std::int64_t d : {-1000000LL, -1LL, 0LL, 59LL, 2932896LL}) {
        std::int64_t y;
        int m, day;
        civilFromDays(d, y, m, day);
        EXPECT_EQ(daysFromCivil(y, m, day), d);
    }
    EXPECT_TRUE(isLeapYear(0));
    EXPECT_TRUE(isLeapYear(2000));
    EXPECT_FALSE(isLeapYear(1900));
    EXPECT_EQ(daysInMonth(2005, 2), 28);
    EXPECT_EQ(daysInMonth(2004, 2), 29);
}

class LocalTimeInZone : public ::testing::TestWithParam<const char *> {};

TEST_P(LocalTimeInZone, FieldsSurviveARoundTripAcrossTheYear)
{
    test::ScopedTimeZone tz(GetParam());
    for (int month = 1; month <= 12; ++month) {
        // No day above 28, so that each date exists in every month.
        for (int day : {1, 7, 14, 28}) {
            const LocalFields in{2005, month, day, 14, 30, 21};
            const auto stamp = makeTimeStamp32(in);
            ASSERT_TRUE(stamp);
            const auto back = readTimeStamp32(*stamp);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->year, 2005);
            EXPECT_EQ(back->month, month);
            EXPECT_EQ(back->day, day);
            EXPECT_EQ(back->hour, 14);
            EXPECT_EQ(back->minute, 30);
            EXPECT_EQ(back->second, 21);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, LocalTimeInZone, ::testing::Values(test::kUtc, test::kNewYork, test::kSydney));

TEST(TimeStamp32, SummerTimeIsDecidedByTheRunTime)
{
    test::ScopedTimeZone tz(test::kNewYork);
    // Winter: UTC-5, summer: UTC-4.
    EXPECT_EQ(makeTimeStamp32(2005, 1, 15, 12, 0, 0), 1105808400);
    // Noon is 16:00 UTC here, but 17:00 UTC in January; the offset must come from the date, not
    // from the current season.
    EXPECT_EQ(makeTimeStamp32(2005, 7, 15, 12, 0, 0), 1121443200);
    // 02:30 on the spring-forward day does not exist; the run time moves it.
    const auto gap = makeTimeStamp32(2005, 3, 13, 2, 30, 0);
    ASSERT_TRUE(gap);
    // Either neighbouring hour is accepted, since run times differ in which way they move it.
    EXPECT_NE(readTimeStamp32(*gap)->hour, 2);
}

TEST(TimeStamp32, RangeIsCheckedNeverWrapped)
{
    test::ScopedTimeZone tz(test::kUtc);
    // This second is 2^31 - 1, the largest signed 32-bit value; the next one must give no stamp.
    EXPECT_EQ(makeTimeStamp32(2038, 1, 19, 3, 14, 7), 2147483647);
    EXPECT_FALSE(makeTimeStamp32(2038, 1, 19, 3, 14, 8));
    EXPECT_FALSE(makeTimeStamp32(2100, 1, 1));
    EXPECT_FALSE(makeTimeStamp32(1901, 12, 13, 20, 45, 51)); // one second before the start
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would have
    // a wider type.
    EXPECT_EQ(makeTimeStamp32(1901, 12, 13, 20, 45, 52), -2147483647 - 1);
    // Stamps refuse fields that do not exist, where localToEpoch would carry them over.
    EXPECT_FALSE(makeTimeStamp32(2005, 2, 29));
    EXPECT_FALSE(makeTimeStamp32(2005, 13, 1));
    EXPECT_FALSE(makeTimeStamp32(2005, 1, 1, 24, 0, 0));
    EXPECT_FALSE(timeStamp32FromEpoch(1LL << 31));
    EXPECT_EQ(timeStamp32FromEpoch(-(1LL << 31)), -2147483647 - 1);
}

TEST(LocalTime, NormalisesLikeMktime)
{
    test::ScopedTimeZone tz(test::kBerlin);
    LocalFields norm;
    // 32 January is carried to 1 February, and the normalised fields come back through the second
    // argument.
    ASSERT_TRUE(localToEpoch(LocalFields{2005, 1, 32, 0, 0, 0}, &norm));
    EXPECT_EQ(norm.month, 2);
    EXPECT_EQ(norm.day, 1);
    EXPECT_EQ(norm.weekday, 2); // a Tuesday
    // The second before the epoch is a real moment, not an error.
    test::ScopedTimeZone utc(test::kUtc);
    // -1 is also what mktime returns on error, so the two must be told apart.
    EXPECT_EQ(localToEpoch(LocalFields{1969, 12, 31, 23, 59, 59}), -1);
}

// The window must answer exactly as the run time does: every quarter hour of
// two years in zones with summer time (both hemispheres, a half-hour change)
// and fields mktime carries over, including the skipped and repeated hours.
TEST(LocalTimeWindow, AnswersAsTheRunTimeDoes)
{
    // In the last zone clocks move by half an hour, from UTC+10:30 to UTC+11, on the first Sunday
    // of October and back on the first Sunday of April. POSIX writes offsets with the sign
    // reversed.
    for (const char *zone : {test::kUtc, test::kNewYork, test::kSydney, "LHST-10:30LHDT-11,M10.1.0,M4.1.0"}) {
        SCOPED_TRACE(zone);
        test::ScopedTimeZone tz(zone);
        const std::int64_t from = *localToEpoch(LocalFields{2004, 12, 1, 0, 0, 0});
        const std::int64_t to = *localToEpoch(LocalFields{2006, 12, 31, 0, 0, 0});
        const LocalTimeWindow window(from, to);
        // Runs three days past both ends, so times outside the window must be answered as well.
        // The extra 7 seconds make the samples drift off the full quarter hours.
        for (std::int64_t t = from - 3 * 86400; t <= to + 3 * 86400; t += 900 + 7) {
            ASSERT_EQ(window.toLocal(t), epochToLocal(t)) << t;
            const LocalFields f = *epochToLocal(t);
            // A repeated local hour names two moments; the window must pick the same one as
            // localToEpoch.
            ASSERT_EQ(window.toEpoch(f), localToEpoch(f)) << t;
        }
        for (int month = 1; month <= 12; ++month) {
            // With month 1, day 32 at 25:61:61 carries to 2 February 02:02:01, and month 13, day
            // 0, hour -1 goes back to 30 December 2005 23:00.
            for (const LocalFields f : {LocalFields{2005, month, 1, 2, 30, 0}, LocalFields{2005, month, 32, 25, 61, 61},
                                        LocalFields{2005, month + 12, 0, -1, 0, 0}}) {
                ASSERT_EQ(window.toEpoch(f), localToEpoch(f)) << month;
            }
        }
        // Day 31 of April and November does not exist and is carried into the next month, which
        // must match too.
        for (int day = 1; day <= 31; ++day) {
            for (int minute = 0; minute < 24 * 60; minute += 15) {
                for (int month : {3, 4, 10, 11}) {
                    const LocalFields f{2005, month, day, minute / 60, minute % 60, 0};
                    ASSERT_EQ(window.toEpoch(f), localToEpoch(f)) << month << "-" << day << " " << minute;
                }
            }
        }
    }
}

} // namespace
} // namespace vt
