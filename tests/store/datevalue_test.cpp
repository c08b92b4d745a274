#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "store/datevalue.h"
#include "support/testsupport.h"

namespace vt {
namespace {

TEST(DateValue, ReferenceValues)
{
    EXPECT_EQ(makeDateValue(1990, 1, 1).date, 32874.0);
    EXPECT_EQ(makeDateValue(0, 1, 1).date, -693959.0);
    EXPECT_EQ(makeDateValue(1000, 1, 1).date, -328716.0);
    EXPECT_EQ(makeDateValue(1899, 12, 30).date, 0.0);
    // Before the epoch the day counts backwards and the fraction is the time.
    EXPECT_EQ(makeDateValue(1899, 12, 29, 6, 0, 0).date, -1.25);
    EXPECT_EQ(neverNotified(), (DateValue{32874.0, 0}));
}

TEST(DateValue, EveryStoredSecondComesBack)
{
    // Flags live in the seconds, so each of 0-31 must survive exactly, also
    // before 1899-12-30 and at both ends of the range.
    for (const DateFields base :
         {DateFields{2005, 12, 5, 14, 30, 0}, DateFields{1850, 3, 1, 23, 59, 0}, DateFields{0, 1, 1, 0, 0, 0},
          DateFields{9999, 12, 31, 23, 59, 0}, DateFields{4975, 2, 28, 0, 0, 0}}) {
        for (int s = 0; s <= 31; ++s) {
            DateFields f = base;
            f.second = s;
            const DateValue v = makeDateValue(f);
            ASSERT_TRUE(v.valid());
            EXPECT_EQ(readDateValue(v), f) << f.year << " second " << s;
            EXPECT_EQ(readTimeOfDay(v), f.hour * 3600 + f.minute * 60 + s) << f.year << " second " << s;
        }
    }
}

TEST(DateValue, InvalidFields)
{
    struct Case {
        int y, mo, d, h, mi, s;
    };
    for (const Case c : {Case{2005, 2, 29, 0, 0, 0}, Case{2005, 13, 1, 0, 0, 0}, Case{2005, 0, 1, 0, 0, 0},
                         Case{2005, 4, 31, 0, 0, 0}, Case{2005, 1, 1, 24, 0, 0}, Case{2005, 1, 1, 0, 60, 0},
                         Case{2005, 1, 1, 0, 0, 60}, Case{10000, 1, 1, 0, 0, 0}, Case{-1, 1, 1, 0, 0, 0}}) {
        EXPECT_FALSE(makeDateValue(c.y, c.mo, c.d, c.h, c.mi, c.s).valid()) << c.y << "-" << c.mo << "-" << c.d;
    }
    EXPECT_TRUE(makeDateValue(2004, 2, 29).valid());
    EXPECT_TRUE(makeDateValue(0, 2, 29).valid()); // year 0 is a leap year
    EXPECT_TRUE(makeDateValue(2005, 12, 5, 0, 0, DateFlag::All).valid());
}

TEST(DateValue, GarbageDoublesAreInvalidNotCast)
{
    for (double d : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), 1e300, -1e300, 2958466.0, -693960.0}) {
        EXPECT_FALSE(readDateValue(DateValue{d, 0})) << d;
        EXPECT_FALSE(linearSeconds(DateValue{d, 0})) << d;
        EXPECT_FALSE(readTimeOfDay(DateValue{d, 0})) << d;
    }
    EXPECT_FALSE(readDateValue(DateValue{32874.0, 1}));
    EXPECT_FALSE(readTimeOfDay(DateValue{32874.0, 1}));
}

TEST(DateValue, DifferencesGoThroughTheLinearScale)
{
    const DateValue a = makeDateValue(1899, 12, 29, 18, 0, 0); // -1.75
    const DateValue b = makeDateValue(1899, 12, 30, 6, 0, 0);  // 0.25
    EXPECT_DOUBLE_EQ(*daysBetween(b, a), 0.5);
    EXPECT_EQ(wholeDaysBetween(b, a), 0);
    EXPECT_EQ(wholeDaysBetween(makeDateValue(2005, 3, 1), makeDateValue(2005, 2, 27, 12, 0, 0)), 1);
    EXPECT_EQ(wholeDaysBetween(makeDateValue(2005, 2, 27, 12, 0, 0), makeDateValue(2005, 3, 1)), -1);
    EXPECT_FALSE(daysBetween(DateValue{}, a));
    EXPECT_EQ(dateValueFromLinearSeconds(*linearSeconds(a)), a);
}

// The scan works dates out in whole seconds and splits them through a memory
// of days; both must give what the date values themselves give, across the
// epoch, month ends and leap days, and for days that share a memory slot.
TEST(DateValue, WholeSecondShortcutsAgreeWithTheDateValues)
{
    DateSplitter splitter;
    const DateFields cases[] = {{0, 1, 1, 0, 0, 0},         {1899, 12, 29, 18, 0, 0},   {1899, 12, 30, 0, 0, 0},
                                {1900, 2, 28, 23, 59, 59},  {2004, 2, 29, 12, 30, 0},   {2005, 2, 29, 0, 0, 0},
                                {2005, 12, 31, 23, 59, 59}, {9999, 12, 31, 23, 59, 59}, {2005, 4, 31, 0, 0, 0},
                                {2005, 13, 1, 0, 0, 0},     {2005, 6, 15, 24, 0, 0}};
    for (int round = 0; round < 2; ++round) {
        for (const auto &f : cases) {
            const DateValue v = makeDateValue(f);
            EXPECT_EQ(linearSecondsOf(f), linearSeconds(v)) << f.year << "-" << f.month << "-" << f.day;
            std::int64_t linear = -1;
            EXPECT_EQ(splitter.read(v, linear), readDateValue(v));
            if (v.valid()) {
                EXPECT_EQ(linear, linearSeconds(v));
            }
        }
        // Days 512 apart share a slot: the second must not read as the first.
        for (int d = 0; d < 3; ++d) {
            const DateValue v{38000.25 + 512.0 * d, kDateValid};
            std::int64_t linear = 0;
            EXPECT_EQ(splitter.read(v, linear), readDateValue(v));
        }
    }
}

TEST(DateValue, FromEpochUsesLocalTime)
{
    test::ScopedTimeZone tz(test::kNewYork);
    EXPECT_EQ(readDateValue(dateValueFromEpoch(1121443200)), (DateFields{2005, 7, 15, 12, 0, 0}));
}

} // namespace
} // namespace vt
