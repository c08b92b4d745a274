/*
 * Exercises the scheduled-program file on real files in a temporary root: how a record becomes 544
 * bytes, how records are appended, rewritten and deleted, and when an entry counts as due. The
 * tests build records with entry(), pass them to the store's functions, then look at the file's
 * bytes or read the list back. Local times become epoch seconds in the fixture's fixed zone, so
 * results don't depend on the machine.
 */
#include <gtest/gtest.h>

#include "settings/scheduledprograms.h"
#include "store/records.h"
#include "support/testsupport.h"

namespace vt {
namespace {
using namespace std::string_literals;

// The defaults describe a Monday 08:00 run that has not happened yet; tests override single
// fields, so the expected hour and weekday come from here.
ScheduledProgramRecord entry(const std::string &path,
                             std::uint8_t flags = ScheduleFlag::HasRunTime | ScheduleFlag::ByWeekdays)
{
    ScheduledProgramRecord r;
    r.flags = flags;
    r.weekdays = weekdayBit(1); // Monday
    r.hour = 8;
    r.minute = 0;
    r.lastRun = notRunYet();
    r.programPath = path;
    r.parameters = "--quiet";
    return r;
}

class ScheduledPrograms : public ::testing::Test {
protected:
    test::TempDataRoot root;
    test::ScopedTimeZone tz{test::kBerlin};
};

TEST_F(ScheduledPrograms, RecordLayout)
{
    auto r = entry("/usr/bin/backup");
    r.dayOfMonth = 15;
    r.windowState = WindowState::Hidden;
    const std::string bytes = encodeToBytes(r);
    ASSERT_EQ(bytes.size(), 544u);
    // 0x20 is Monday's weekday bit, 0x0f is day 15 and 08 the hour.
    EXPECT_EQ(test::hex(bytes.substr(0, 8)), "200f08000a000000");
    EXPECT_EQ(bytes[20], 3);
    EXPECT_EQ(bytes.substr(21, 16), "/usr/bin/backup"s + '\0');
    // The path starts at 21 and the parameters at 281, which leaves 260 bytes for the path and its
    // closing zero.
    EXPECT_EQ(bytes.substr(281, 8), "--quiet"s + '\0');
    EXPECT_EQ(decodeScheduledProgramRecord(bytes.data()), r);
    EXPECT_EQ(readDateValue(notRunYet()), (DateFields{1901, 1, 1, 1, 1, 0}));
}

TEST_F(ScheduledPrograms, FileNameIsFoundWithoutRegardToCase)
{
    EXPECT_EQ(scheduledProgramsFile(root.path()).filename(), "AutoRun.vdb");
    test::writeFile(root.path() / "autorun.VDB", encodeToBytes(entry("/bin/a")));
    EXPECT_EQ(scheduledProgramsFile(root.path()).filename(), "autorun.VDB");
    // The append has to use the spelling found on disk; a second file would split the list on a
    // case-sensitive file system.
    ASSERT_TRUE(appendScheduledProgram(root.path(), entry("/bin/b")));
    EXPECT_EQ(readScheduledPrograms(root.path())->size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(root.path() / "AutoRun.vdb"));
}

TEST_F(ScheduledPrograms, InitialLastRun)
{
    // 2005-12-05 is a Monday; the entry runs on Mondays at 08:00.
    const auto at = [](int h, int m) { return *localToEpoch(LocalFields{2005, 12, 5, h, m, 0}); };
    // For a weekday entry the dialog stamps now only if today is due and the time has passed,
    // while the library goes by the time alone. Tuesday 09:30 shows the difference.
    struct Case {
        std::int64_t now;
        bool dialogNow;
        bool libraryNow;
    };
    const Case cases[] = {
        {at(9, 30), true, true},
        {at(7, 30), false, false},
        {at(8, 0), false, false},                                         // its own minute has not passed
        {*localToEpoch(LocalFields{2005, 12, 6, 9, 30, 0}), false, true}, // a Tuesday: not due
    };
    for (const auto &c : cases) {
        ManualClock clock(c.now);
        const auto r = entry("/bin/x");
        EXPECT_EQ(initialLastRunForDialog(r, clock), c.dialogNow ? dateValueFromEpoch(c.now) : notRunYet());
        EXPECT_EQ(initialLastRunForLibrary(r, clock),
                  c.libraryNow ? dateValueFromEpoch(c.now) : (DateValue{0.0, kDateValid}));
    }
    // 07:00 is before the entry's 08:00, so only RunAtLoad explains a last run of now.
    ManualClock clock(at(7, 0));
    const auto atLoad = entry("/bin/x", ScheduleFlag::RunAtLoad);
    EXPECT_EQ(initialLastRunForDialog(atLoad, clock), dateValueFromEpoch(clock.now()));
    EXPECT_EQ(initialLastRunForLibrary(atLoad, clock), dateValueFromEpoch(clock.now()));
}

TEST_F(ScheduledPrograms, DueDays)
{
    auto byDay = entry("/x", ScheduleFlag::ByDayOfMonth);
    byDay.dayOfMonth = 5;
    EXPECT_TRUE(isDueOn(byDay, LocalFields{2005, 12, 5, 0, 0, 0, 1}));
    EXPECT_FALSE(isDueOn(byDay, LocalFields{2005, 12, 6, 0, 0, 0, 2}));
    auto byWeekday = entry("/x");
    // Sunday and Saturday are the two ends of the seven-bit mask, hence 0x41. The last number in
    // LocalFields is the weekday, 0 for Sunday.
    byWeekday.weekdays = weekdayBit(0) | weekdayBit(6);
    EXPECT_EQ(byWeekday.weekdays, 0x41);
    EXPECT_TRUE(isDueOn(byWeekday, LocalFields{2005, 12, 4, 0, 0, 0, 0}));
    EXPECT_FALSE(isDueOn(byWeekday, LocalFields{2005, 12, 5, 0, 0, 0, 1}));
}

TEST_F(ScheduledPrograms, EditRewritesOnlyItsRecord)
{
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(appendScheduledProgram(root.path(), entry("/bin/p" + std::to_string(i))));
    const std::string before = test::readFile(root.path() / "AutoRun.vdb");
    auto third = entry("/bin/p3");
    auto edited = third;
    edited.programPath = "/bin/edited";
    ASSERT_TRUE(rewriteScheduledProgram(root.path(), 2, edited, &third));
    const std::string after = test::readFile(root.path() / "AutoRun.vdb");
    ASSERT_EQ(after.size(), before.size());
    // Index 2 covers bytes 2 * 544 = 1088 up to 1631.
    EXPECT_EQ(after.substr(0, 1088), before.substr(0, 1088));
    EXPECT_EQ(after.substr(1632), before.substr(1632));
    EXPECT_EQ(after.substr(1088, 544), encodeToBytes(edited));

    // The last argument is the record the caller believes is stored there; the first rewrite
    // replaced it, so the comparison fails.
    EXPECT_FALSE(rewriteScheduledProgram(root.path(), 2, edited, &third)) << "no longer the record it was";
    EXPECT_FALSE(rewriteScheduledProgram(root.path(), 5, edited)) << "past the end";
}

TEST_F(ScheduledPrograms, DeleteByPathIgnoresCaseAndDeleteByIndex)
{
    EXPECT_FALSE(deleteScheduledProgramsByPath(root.path(), "/bin/x")) << "no file";
    for (const char *p : {"/bin/Tool", "/bin/other", "/BIN/TOOL"})
        ASSERT_TRUE(appendScheduledProgram(root.path(), entry(p)));
    ASSERT_TRUE(deleteScheduledProgramsByPath(root.path(), "/bin/tool"));
    auto left = *readScheduledPrograms(root.path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].programPath, "/bin/other");
    ASSERT_TRUE(deleteScheduledProgram(root.path(), 0));
    EXPECT_TRUE(readScheduledPrograms(root.path())->empty());
    EXPECT_TRUE(std::filesystem::exists(root.path() / "AutoRun.vdb")) << "the only entry leaves an empty file";
    EXPECT_FALSE(deleteScheduledProgram(root.path(), 0));
}

TEST_F(ScheduledPrograms, PartialTrailingRecord)
{
    // One whole record and a tail of 100 bytes. The new record must start at 544, over the tail;
    // at 644 it would be read from the wrong offset.
    test::writeFile(root.path() / "AutoRun.vdb", encodeToBytes(entry("/bin/a")) + std::string(100, 'x'));
    EXPECT_EQ(readScheduledPrograms(root.path())->size(), 1u);
    ASSERT_TRUE(appendScheduledProgram(root.path(), entry("/bin/b")));
    const auto all = *readScheduledPrograms(root.path());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].programPath, "/bin/b");
}

} // namespace
} // namespace vt
