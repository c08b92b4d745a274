/*
 * Covers the schedule dialog's logic without a window: a ScheduleForm with typed values is
 * checked, turned into a record against a fixed clock, saved, and turned back into a form. Saves
 * and deletes go by position but carry the record the list showed, so a file changed meanwhile is
 * noticed before a wrong entry is hit. The last test covers fitting a path into the record's
 * one-byte text.
 */
#include <gtest/gtest.h>

#include "platform/localtime.h"
#include "settings/pathfield.h"
#include "settings/scheduleform.h"
#include "store/records.h"
#include "support/testsupport.h"

namespace vt {
namespace {

std::int64_t at(int year, int month, int day, int hour, int minute)
{
    return *localToEpoch(LocalFields{year, month, day, hour, minute, 0, 0});
}

class ScheduleDialogForm : public ::testing::Test {
protected:
    test::TempDataRoot root;
    // Must stay above clock: members are initialised in order, and clock's start time is converted
    // in this zone.
    test::ScopedTimeZone tz{test::kBerlin};
    // Monday 7 March 2005.
    ManualClock clock{at(2005, 3, 7, 9, 30)};

    // The form passes the check as it stands. The spaces around path and parameters are there for
    // buildScheduleRecord to trim.
    ScheduleForm everyMondayAt(int hour, int minute, bool use24 = true)
    {
        ScheduleForm f;
        f.use24Hour = use24;
        f.programPath = "  /usr/bin/backup ";
        f.parameters = " --all ";
        f.byWeekdays = true;
        f.weekdays = weekdayBit(1);
        f.hasRunTime = true;
        f.hour = hour;
        f.minute = minute;
        return f;
    }
};

TEST_F(ScheduleDialogForm, RecordsAndLastRunOnAFixedClock)
{
    // Saved on Monday at 09:30: 08:00 has passed, so it waits a week.
    auto r = buildScheduleRecord(everyMondayAt(8, 0), clock);
    EXPECT_EQ(r.programPath, "/usr/bin/backup");
    EXPECT_EQ(r.parameters, "--all");
    EXPECT_EQ(r.flags, ScheduleFlag::HasRunTime | ScheduleFlag::ByWeekdays);
    EXPECT_EQ(r.weekdays, 0x20);
    EXPECT_EQ(r.hour, 8);
    EXPECT_EQ(r.lastRun, dateValueFromEpoch(clock.now()));
    // At 07:30 the 08:00 run is still ahead, so the entry stays not run yet. The clock keeps this
    // time to the end of the test, which is why the new form has hour 7.
    clock.set(at(2005, 3, 7, 7, 30));
    EXPECT_EQ(buildScheduleRecord(everyMondayAt(8, 0), clock).lastRun, notRunYet());
    // No run time: it counts as run now.
    auto anyTime = everyMondayAt(8, 0);
    anyTime.hasRunTime = false;
    EXPECT_EQ(buildScheduleRecord(anyTime, clock).lastRun, dateValueFromEpoch(clock.now()));

    // The hour as typed with AM/PM.
    const struct {
        int hour;
        bool pm;
        bool use24;
        int stored;
    } hours[] = {{12, false, false, 0}, {12, true, false, 12}, {7, true, false, 19},
                 {7, false, false, 7},  {12, false, true, 12}, {0, false, true, 0}};
    // 12 AM is stored as 0, 12 PM as 12 and 7 PM as 19. On the 24-hour clock the number is stored
    // as typed, and noon comes back with pm off.
    for (const auto &h : hours) {
        auto f = everyMondayAt(h.hour, 0, h.use24);
        f.pm = h.pm;
        EXPECT_EQ(buildScheduleRecord(f, clock).hour, h.stored) << h.hour << (h.pm ? " PM" : "");
        // And shown back the same way.
        const auto back = scheduleFormFor(buildScheduleRecord(f, clock), 1, h.use24);
        EXPECT_EQ(back.hour, h.hour);
        EXPECT_EQ(back.pm, h.pm);
    }

    // A new entry starts from now, with every weekday and the day of the month.
    const auto fresh = newScheduleForm(clock, false);
    EXPECT_EQ(fresh.entry, 0);
    EXPECT_EQ(fresh.dayOfMonth, 7);
    EXPECT_EQ(fresh.hour, 7);
    EXPECT_FALSE(fresh.pm);
    EXPECT_EQ(fresh.weekdays, 0x7F);
    EXPECT_FALSE(fresh.byWeekdays);
    EXPECT_FALSE(fresh.hasRunTime);
}

TEST_F(ScheduleDialogForm, RefusedValues)
{
    using F = ScheduleProblem::Field;
    // Each case spoils a form that is otherwise accepted, so the reported field has one cause.
    // Hour 24 is refused on the 24-hour clock; with AM/PM, 13 and 0 are refused as well.
    const struct {
        const char *what;
        void (*change)(ScheduleForm &);
        F field;
        const char *message;
    } cases[] = {
        {"empty path", [](ScheduleForm &f) { f.programPath = "   "; }, F::Path, ScheduleMessage::NoPath},
        {"day 0",
         [](ScheduleForm &f) {
             // Weekdays are switched off so that the day of the month is what gets checked.
             f.byWeekdays = false;
             f.dayOfMonth = 0;
         },
         F::Day, ScheduleMessage::DayRange},
        {"no weekday", [](ScheduleForm &f) { f.weekdays = 0; }, F::Weekdays, ScheduleMessage::NoWeekday},
        {"hour 24", [](ScheduleForm &f) { f.hour = 24; }, F::Hour, ScheduleMessage::BadHour},
        {"hour 13 AM/PM",
         [](ScheduleForm &f) {
             f.use24Hour = false;
             f.hour = 13;
         },
         F::Hour, ScheduleMessage::BadHour},
        {"hour 0 AM/PM",
         [](ScheduleForm &f) {
             f.use24Hour = false;
             f.hour = 0;
         },
         F::Hour, ScheduleMessage::BadHour},
        {"minute 60", [](ScheduleForm &f) { f.minute = 60; }, F::Minute, ScheduleMessage::BadMinute},
    };
    for (const auto &c : cases) {
        auto f = everyMondayAt(8, 0);
        c.change(f);
        const auto problem = checkScheduleForm(f);
        ASSERT_TRUE(problem) << c.what;
        EXPECT_EQ(problem->field, c.field) << c.what;
        EXPECT_EQ(problem->message, c.message) << c.what;
    }
    EXPECT_FALSE(checkScheduleForm(everyMondayAt(8, 0)));
    // Started when the program loads, the schedule's fields do not matter.
    auto atLoad = everyMondayAt(99, 99);
    atLoad.runAtLoad = true;
    atLoad.weekdays = 0;
    EXPECT_FALSE(checkScheduleForm(atLoad));
}

TEST_F(ScheduleDialogForm, TheListEditsTheRecordItShows)
{
    std::vector<ScheduledProgramRecord> listed;
    for (int i = 0; i < 5; ++i) {
        auto f = everyMondayAt(8, i);
        f.programPath = "/bin/p" + std::to_string(i);
        listed.push_back(buildScheduleRecord(f, clock));
        // These are new entries, so there is no old record to compare with and the save appends.
        ASSERT_EQ(saveScheduleRecord(root.path(), f, listed.back(), nullptr), ScheduleSave::Saved);
    }
    const std::string before = test::readFile(root.path() / "AutoRun.vdb");

    // Editing entry 3 of 5 rewrites bytes 1088 to 1631 only.
    auto f = scheduleFormFor(listed[2], 3, true);
    f.parameters = "--changed";
    const auto edited = buildScheduleRecord(f, clock);
    ASSERT_EQ(saveScheduleRecord(root.path(), f, edited, &listed[2]), ScheduleSave::Saved);
    std::string after = test::readFile(root.path() / "AutoRun.vdb");
    EXPECT_EQ(after.substr(0, 1088), before.substr(0, 1088));
    EXPECT_EQ(after.substr(1088, 544), encodeToBytes(edited));
    EXPECT_EQ(after.substr(1632), before.substr(1632));

    // Another program removed the first entry: the stale list hits nothing.
    ASSERT_TRUE(deleteScheduledProgram(root.path(), 0, &listed[0]));
    after = test::readFile(root.path() / "AutoRun.vdb");
    EXPECT_EQ(saveScheduleRecord(root.path(), f, edited, &listed[2]), ScheduleSave::Changed);
    EXPECT_FALSE(deleteScheduledProgram(root.path(), 3, &listed[3]));
    EXPECT_EQ(test::readFile(root.path() / "AutoRun.vdb"), after);

    // A row still in the list stays selected, one past the end falls back to the last row, and an
    // empty list gives -1.
    EXPECT_EQ(keptSelection(2, 4), 2);
    EXPECT_EQ(keptSelection(4, 4), 3);
    EXPECT_EQ(keptSelection(0, 0), -1);
}

TEST(PathField, RefusedNeverCut)
{
    EXPECT_EQ(pathForField("/home/anna/caf\xc3\xa9.exe", 259), "/home/anna/caf\xe9.exe");
    EXPECT_FALSE(pathForField("/home/anna/\xe6\x97\xa5\xe6\x9c\xac.exe", 259)) << "no Windows-1252 form";
    // 259 bytes and a closing zero fill a 260-byte path field. One byte more is refused, since a
    // shortened path would name another file.
    EXPECT_TRUE(pathForField(std::string(259, 'a'), 259));
    EXPECT_FALSE(pathForField(std::string(260, 'a'), 259));
}

} // namespace
} // namespace vt
