/*
 * Checks, against a temporary data root and a clock set by hand, when a scheduled program counts
 * as due. The tests append records to the schedule file, move the clock forward and call
 * CheckSchedule, which writes the run time back into lastRun, so a call depends on the ones before
 * it. The last test gives ranToday its dates directly, with no file or clock.
 */
#include <gtest/gtest.h>

#include "notify/schedulecheck.h"
#include "support/testsupport.h"

namespace vt {
namespace {

class ScheduleCheckTest : public ::testing::Test {
protected:
    test::TempDataRoot root;
    test::ScopedTimeZone tz{test::kNewYork};

    // Local time in New York, so tz must be in force before the first call.
    static std::int64_t at(int y, int mo, int d, int h, int mi)
    {
        return *localToEpoch(LocalFields{y, mo, d, h, mi, 0});
    }
    void add(std::uint8_t flags, std::uint8_t weekdays, std::uint8_t day, std::uint8_t hour, std::uint8_t minute,
             const std::string &path)
    {
        ScheduledProgramRecord r;
        r.flags = flags;
        r.weekdays = weekdays;
        r.dayOfMonth = day;
        r.hour = hour;
        r.minute = minute;
        r.lastRun = notRunYet();
        r.programPath = path;
        ASSERT_TRUE(appendScheduledProgram(root.path(), r));
    }
};

TEST_F(ScheduleCheckTest, WeeklyEntryRunsOnceAfterItsTime)
{
    using namespace ScheduleFlag;
    add(HasRunTime | ByWeekdays, weekdayBit(1) | weekdayBit(3), 0, 9, 0, "/bin/weekly");
    // Set for all seven days from 00:00, so it would be due at 08:30 if RunAtLoad entries were
    // counted here.
    add(RunAtLoad | ByWeekdays, 0x7F, 0, 0, 0, "/bin/atload");

    // Monday 2005-12-05, 08:30: pending until 09:00.
    ManualClock clock(at(2005, 12, 5, 8, 30));
    auto check = CheckSchedule(root.path(), clock);
    EXPECT_TRUE(check.due.empty());
    ASSERT_TRUE(check.nextPending);
    EXPECT_EQ(*check.nextPending, makeDateValue(2005, 12, 5, 9, 0, 0));

    // The run time itself counts as due: 09:00 is enough, 09:01 is not needed.
    clock.set(at(2005, 12, 5, 9, 0));
    check = CheckSchedule(root.path(), clock);
    ASSERT_EQ(check.due.size(), 1u);
    EXPECT_EQ(check.due[0].programPath, "/bin/weekly");
    EXPECT_EQ((*readScheduledPrograms(root.path()))[0].lastRun, dateValueFromEpoch(clock.now()));

    clock.set(at(2005, 12, 5, 17, 0));
    EXPECT_TRUE(CheckSchedule(root.path(), clock).due.empty()) << "once a day";
    clock.set(at(2005, 12, 6, 9, 30)); // Tuesday
    EXPECT_TRUE(CheckSchedule(root.path(), clock).due.empty());
    clock.set(at(2005, 12, 7, 9, 30)); // Wednesday
    EXPECT_EQ(CheckSchedule(root.path(), clock).due.size(), 1u);
}

TEST_F(ScheduleCheckTest, DayOfMonthAndYearTurn)
{
    using namespace ScheduleFlag;
    // HasRunTime is not set: the entry is due at 12:00 and also at 00:05 on a 31st.
    add(ByDayOfMonth, 0, 31, 0, 0, "/bin/monthly");
    ManualClock clock(at(2005, 11, 30, 12, 0));
    EXPECT_TRUE(CheckSchedule(root.path(), clock).due.empty()) << "November has no 31st";
    clock.set(at(2005, 12, 31, 12, 0));
    EXPECT_EQ(CheckSchedule(root.path(), clock).due.size(), 1u);
    // Same day number as the last run, so the day alone cannot decide.
    clock.set(at(2006, 1, 31, 0, 5));
    EXPECT_EQ(CheckSchedule(root.path(), clock).due.size(), 1u) << "a new year";
}

TEST(RanToday, ComparesMonthAndDayThenYear)
{
    const LocalFields now{2005, 12, 5, 12, 0, 0, 1};
    EXPECT_TRUE(ranToday(makeDateValue(2005, 12, 5, 1, 0, 0), now));
    EXPECT_FALSE(ranToday(makeDateValue(2005, 12, 4), now));
    EXPECT_FALSE(ranToday(makeDateValue(2004, 12, 5), now));
    EXPECT_FALSE(ranToday(DateValue{0.0, 0}, now)) << "the library's all-zero date";
    EXPECT_FALSE(ranToday(notRunYet(), now));
    // Far beyond any calendar date, and still the answer must be a plain no.
    EXPECT_FALSE(ranToday(DateValue{1e300, 0}, now));
}

} // namespace
} // namespace vt
