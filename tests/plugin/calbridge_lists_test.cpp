/*
 * Checks the library's functions for users, occasion names, the program and tool lists and the
 * scheduled programs. Mostly a test calls the library and then reads the result with the program's
 * own registry and file code, or stores something with that code and asks the library for it, so
 * both sides must agree on names, limits and layout. Buffers are filled with 'z' beforehand to
 * show exactly which bytes a call wrote. Each test has its own data root, and the registry is
 * opened when first needed.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bridgeloader.h"
#include "platform/registry.h"
#include "plugin/schedulebridge.h"
#include "settings/programlists.h"
#include "settings/registrylayout.h"
#include "settings/scheduledprograms.h"
#include "store/categories.h"
#include "support/testsupport.h"

namespace vt {
namespace {

using test::bridge;

class CalbridgeLists : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bridge().complete()) << ::dlerror(); }

    // A user exists for the list as soon as this machine key does; no folder is needed.
    void registerUser(const std::string &name) { ASSERT_TRUE(reg().create(RegRoot::Machine, userKeyPath(name))); }
    void setLastUser(const std::string &name)
    {
        ASSERT_TRUE(reg().setString(RegRoot::User, kProductKey, RegLayout::LastUser, name));
    }
    Registry &reg()
    {
        // Opened on first use and then kept, so that the data root is in place before the default
        // file is looked up. As m_reg is declared after root, it is also destroyed before it.
        if (!m_reg)
            m_reg = std::make_unique<Registry>(Registry::defaultFile());
        return *m_reg;
    }
    // Reads the file anew on each call, so the result includes whatever the library has written
    // since.
    std::vector<ScheduledProgramRecord> scheduled() { return readScheduledPrograms(root.path()).value(); }

    test::TempDataRoot root;
    test::ScopedTimeZone tz{test::kNewYork};

private:
    std::unique_ptr<Registry> m_reg;
};

TEST_F(CalbridgeLists, CurrentUser)
{
    char buf[40];
    ASSERT_EQ(bridge().currentUser(buf, sizeof buf), 1);
    EXPECT_EQ(std::string(buf), "(default user)");
    struct Case {
        const char *stored;
        const char *shown;
    };
    // An empty name, one with a path in it and "calendar" in any case cannot be users, so each
    // shows as the default user and the call still succeeds.
    const Case cases[] = {{"Anna", "Anna"},
                          {"", "(default user)"},
                          {"../etc", "(default user)"},
                          {"calendar", "(default user)"},
                          {"CALENDAR", "(default user)"}};
    for (const Case &c : cases) {
        setLastUser(c.stored);
        ASSERT_EQ(bridge().currentUser(buf, sizeof buf), 1) << c.stored;
        EXPECT_EQ(std::string(buf), c.shown);
    }
    // A name that does not fit is not cut into another user's name.
    setLastUser("Annabelle");
    std::memset(buf, 'z', sizeof buf);
    // "Annabelle" has 9 characters and needs 10 bytes with its zero. At size 9 the call fails and
    // clears those 9 bytes, leaving the tenth as it was; at size 10 it succeeds.
    EXPECT_EQ(bridge().currentUser(buf, 9), 0);
    EXPECT_EQ(std::string(buf, 10), std::string(9, '\0') + "z");
    EXPECT_EQ(bridge().currentUser(buf, 10), 1);
    EXPECT_EQ(bridge().currentUser(nullptr, 10), 0);
    EXPECT_EQ(bridge().currentUser(buf, 0), 0);
}

TEST_F(CalbridgeLists, UserList)
{
    char buf[128];
    std::memset(buf, 'z', sizeof buf);
    // Having no users is not a failure: the result is 1 and the list an empty string.
    ASSERT_EQ(bridge().userList(buf, sizeof buf), 1);
    EXPECT_EQ(buf[0], '\0');

    registerUser("Anna");
    registerUser("Bob");
    registerUser(std::string(30, 'L')); // too long to be listed
    registerUser("Carol");
    ASSERT_EQ(bridge().userList(buf, sizeof buf), 1);
    EXPECT_EQ(std::string(buf), "Anna|Bob|Carol");
    // Whole names only, within the size.
    struct Case {
        int size;
        const char *list;
    };
    // The full list has 14 characters and needs 15 bytes. At 14 Carol is left out whole,
    // "Anna|Bob" needs 9, and "Anna" needs 5, so 4 leaves an empty string. Unlike the current
    // user's name, a shortened list still gives 1.
    const Case cases[] = {{15, "Anna|Bob|Carol"}, {14, "Anna|Bob"}, {9, "Anna|Bob"}, {8, "Anna"}, {4, ""}, {1, ""}};
    for (const Case &c : cases) {
        std::memset(buf, 'z', sizeof buf);
        ASSERT_EQ(bridge().userList(buf, c.size), 1) << c.size;
        EXPECT_EQ(std::string(buf), c.list) << c.size;
    }
    EXPECT_EQ(bridge().userList(nullptr, 10), 0);
    EXPECT_EQ(bridge().userList(buf, 0), 0);
}

TEST_F(CalbridgeLists, OccasionNames)
{
    char buf[64];
    // A 25-character name keeps its first 20, which the calendar then shows.
    ASSERT_EQ(bridge().setName('S', "Neighbourhood gatherings!"), 1);
    EXPECT_EQ(reg().queryString(RegRoot::Machine, occasionsKeyPath(), "S"), "Neighbourhood gather");
    EXPECT_EQ(CategoryName('S', root.path(), reg()), "Neighbourhood gather");
    // Stored under 'S' and asked for with 's': the letter's case does not matter.
    ASSERT_EQ(bridge().getNameForUser('s', buf, sizeof buf, nullptr), 1);
    EXPECT_EQ(std::string(buf), "Neighbourhood gather");

    struct Case {
        int code;
        int result;
        const char *name;
    };
    // None of these has been given a name here, so the answers are the built-in ones, again for
    // either case.
    const Case fixed[] = {{'a', 1, "Anniversary"}, {'B', 1, "Birthday"}, {'M', 1, "Meeting"}, {'h', 1, "Holiday"}};
    for (const Case &c : fixed) {
        ASSERT_EQ(bridge().getNameForUser(c.code, buf, sizeof buf, nullptr), c.result) << char(c.code);
        EXPECT_EQ(std::string(buf), c.name);
    }
    // 'O' has no name until it is given one (the calendar says "Miscellaneous").
    std::memset(buf, 'z', sizeof buf);
    EXPECT_EQ(bridge().getNameForUser('O', buf, sizeof buf, nullptr), 0);
    // A failed lookup clears the whole buffer, all 64 bytes, and not just its first one.
    EXPECT_EQ(std::string(buf, sizeof buf), std::string(sizeof buf, '\0'));
    ASSERT_EQ(bridge().setName('O', "Other"), 1);
    ASSERT_EQ(bridge().getNameForUser('o', buf, sizeof buf, nullptr), 1);
    EXPECT_EQ(std::string(buf), "Other");
    // The first call removes the name and the second finds nothing left to remove, which counts as
    // a failure.
    EXPECT_EQ(bridge().deleteName('O'), 1);
    EXPECT_EQ(bridge().deleteName('O'), 0);
    EXPECT_EQ(bridge().getNameForUser('O', buf, sizeof buf, nullptr), 0);
    EXPECT_EQ(bridge().setName(0, "Default value"), 0);
    EXPECT_EQ(bridge().setName('Q', nullptr), 0);

    // A custom category of Anna's folder is hers; KalGetOccasionName reads
    // the current user's and gives the answer of the lookup.
    char path[512];
    ASSERT_EQ(bridge().userPath("Anna", path, sizeof path), 1);
    std::filesystem::create_directories(path);
    CategoryRecord work;
    work.code = '{';
    work.name = "Work";
    // Written directly into the file of the folder, since setName takes no user and could not give
    // the category to Anna alone.
    test::writeFile(std::filesystem::path(path) / kCategoryFileName, encodeToBytes(work));
    ASSERT_EQ(bridge().getNameForUser('{', buf, sizeof buf, "Anna"), 1);
    EXPECT_EQ(std::string(buf), "Work");
    EXPECT_EQ(bridge().getNameForUser('{', buf, sizeof buf, nullptr), 0);
    EXPECT_EQ(bridge().getName('{', buf, sizeof buf), 0);
    // getName takes no user either: the same call that failed a moment ago succeeds once Anna is
    // the current user.
    setLastUser("Anna");
    ASSERT_EQ(bridge().getName('{', buf, sizeof buf), 1);
    EXPECT_EQ(std::string(buf), "Work");
    EXPECT_EQ(bridge().getName('O', buf, sizeof buf), 0);

    // Names are cut to fit, always with their zero.
    std::memset(buf, 'z', sizeof buf);
    ASSERT_EQ(bridge().getName('B', buf, 4), 1);
    // Size 4 gives "Bir" and a zero, and the fifth byte stays 'z'. Messages of occasions are
    // copied differently and may end without a zero.
    EXPECT_EQ(std::string(buf, 5), std::string("Bir\0z", 5));
    EXPECT_EQ(bridge().getName('B', nullptr, 4), 0);
    EXPECT_EQ(bridge().getName('B', buf, 0), 0);
    // The user name is checked even for a built-in code, whose name does not depend on the user.
    EXPECT_EQ(bridge().getNameForUser('B', buf, sizeof buf, "a/b"), 0);
}

TEST_F(CalbridgeLists, BuiltInCodesLeaveTheUsersAlone)
{
    char buf[64];
    const std::string zed = userKeyPath("Zed");
    for (int code : {'A', 'b', 'S', 'M', 'H', 'O'}) {
        // The result is not looked at because 'O' has no name and gives 0; what counts is that the
        // lookup leaves no key for Zed.
        bridge().getNameForUser(code, buf, 40, "Zed");
        EXPECT_FALSE(reg().open(RegRoot::Machine, zed)) << char(code) << " registered Zed";
    }
    EXPECT_FALSE(std::filesystem::exists(root.path() / "Zed"));
    ASSERT_EQ(bridge().getNameForUser('A', buf, 40, "Zed"), 1);
    EXPECT_EQ(std::string(buf), "Anniversary");
    // A custom code is looked up in the user's folder, which registers Zed.
    EXPECT_EQ(bridge().getNameForUser('{', buf, 40, "Zed"), 0);
    EXPECT_TRUE(reg().open(RegRoot::Machine, zed));
    // A name refused as a user name stays refused.
    EXPECT_EQ(bridge().getNameForUser('A', buf, 40, "calendar"), 0);
}

TEST_F(CalbridgeLists, AnEmptyNameIsNoName)
{
    char path[512];
    ASSERT_EQ(bridge().userPath(nullptr, path, sizeof path), 1);
    CategoryRecord work;
    work.code = '{';
    work.name = "Work";
    test::writeFile(std::filesystem::path(path) / kCategoryFileName, encodeToBytes(work));

    struct Case {
        int code;
        int result;
        const char *name;
    };
    // Every code given an empty name answers as if it had none.
    const Case cases[] = {{'S', 1, "Special"}, {'M', 1, "Meeting"}, {'H', 1, "Holiday"},
                          {'O', 0, ""},        {'{', 1, "Work"},    {'}', 0, ""}};
    char buf[64];
    for (const Case &c : cases) {
        ASSERT_EQ(bridge().setName(c.code, ""), 1) << char(c.code);
        std::memset(buf, 'z', sizeof buf);
        EXPECT_EQ(bridge().getNameForUser(c.code, buf, sizeof buf, nullptr), c.result) << char(c.code);
        EXPECT_EQ(std::string(buf), c.name) << char(c.code);
        // Filled again, or the name left by the call before would pass for the answer of this one.
        std::memset(buf, 'z', sizeof buf);
        EXPECT_EQ(bridge().getName(c.code, buf, sizeof buf), c.result) << char(c.code);
        EXPECT_EQ(std::string(buf), c.name) << char(c.code);
    }
}

TEST_F(CalbridgeLists, ProgramsAndTools)
{
    using Entries = std::vector<std::pair<std::string, std::string>>;
    ASSERT_EQ(bridge().addProgram("Address Book", "/usr/bin/abook"), 1);
    ASSERT_EQ(bridge().addTool("Clean up", "/usr/bin/clean --all"), 1);
    EXPECT_EQ(readProgramList(reg(), ProgramList::Programs), (Entries{{"Address Book", "/usr/bin/abook"}}));
    EXPECT_EQ(readProgramList(reg(), ProgramList::Tools), (Entries{{"Clean up", "/usr/bin/clean --all"}}));

    // The longest caption and command accepted are 39 and 259 characters; one more of either is
    // refused and not cut.
    const std::string caption39(39, 'c'), caption40(40, 'c'), command259(259, 'p'), command260(260, 'p');
    EXPECT_EQ(bridge().addTool(caption39.c_str(), command259.c_str()), 1);
    EXPECT_EQ(bridge().addTool(caption40.c_str(), "x"), 0);
    EXPECT_EQ(bridge().addTool("x", command260.c_str()), 0);
    EXPECT_EQ(bridge().addTool("", "x"), 0);
    EXPECT_EQ(bridge().addTool(nullptr, "x"), 0);
    EXPECT_EQ(bridge().addTool("x", nullptr), 0);
    // "Clean up" and the 39-character caption: the refused calls have added nothing.
    EXPECT_EQ(readProgramList(reg(), ProgramList::Tools).size(), 2u);

    EXPECT_EQ(bridge().deleteProgram("Clean up"), 0); // a tool, not a program
    // Captions are compared without regard to case, so this removes "Clean up" and the next call
    // finds it gone.
    EXPECT_EQ(bridge().deleteTool("CLEAN UP"), 1);
    EXPECT_EQ(bridge().deleteTool("Clean up"), 0);
    EXPECT_EQ(bridge().deleteTool(caption40.c_str()), 0);
    EXPECT_EQ(bridge().deleteTool(nullptr), 0);
    EXPECT_EQ(bridge().deleteProgram("Address Book"), 1);
    EXPECT_TRUE(readProgramList(reg(), ProgramList::Programs).empty());
}

TEST_F(CalbridgeLists, AddAutoRunStoresTheFieldsAndRefusesWhatDoesNotFit)
{
    // The library takes the time from its own clock, so the test can only require a last run
    // between the moments noted before and after the two calls.
    const std::int64_t before = systemClock().now();
    ASSERT_EQ(bridge().addAutoRun("/usr/bin/backup", "--quiet", KAL_AUTORUN_BY_WEEKDAYS, KAL_WINDOW_MINIMIZED,
                                  KAL_MONDAY | KAL_FRIDAY, 23, 59),
              1);
    // The bits 0x300 belong to no known flag and must not reach the file: the entry expected below
    // has ByDayOfMonth alone.
    ASSERT_EQ(bridge().addAutoRun("/usr/bin/report", nullptr, KAL_AUTORUN_BY_DAY | 0x300, KAL_WINDOW_HIDDEN, 31, 0, 0),
              1);
    const std::int64_t after = systemClock().now();
    auto stored = scheduled();
    ASSERT_EQ(stored.size(), 2u);
    // Without a time of day the entry counts as run now.
    for (auto &r : stored) {
        EXPECT_GE(*linearSeconds(r.lastRun), *linearSeconds(dateValueFromEpoch(before)));
        EXPECT_LE(*linearSeconds(r.lastRun), *linearSeconds(dateValueFromEpoch(after)));
        // Once its range is checked, the last run is reset, so the records can be compared whole
        // with ones built by hand.
        r.lastRun = DateValue{};
    }
    ScheduledProgramRecord backup;
    // Monday and Friday are the bits 0x02 and 0x20. The one day argument of the call goes to
    // weekdays here, and to dayOfMonth in the second entry, depending on the flags.
    backup.weekdays = 0x22;
    backup.hour = 23;
    backup.minute = 59;
    backup.flags = ScheduleFlag::ByWeekdays;
    backup.windowState = WindowState::Minimized;
    backup.programPath = "/usr/bin/backup";
    backup.parameters = "--quiet";
    ScheduledProgramRecord report;
    report.dayOfMonth = 31;
    report.flags = ScheduleFlag::ByDayOfMonth;
    report.windowState = WindowState::Hidden;
    report.programPath = "/usr/bin/report";
    EXPECT_EQ(stored, (std::vector<ScheduledProgramRecord>{backup, report}));

    const std::string long260(260, 'p'), long259(259, 'p');
    struct Refused {
        const char *name;
        const char *path;
        const char *parameters;
        int flags, windowState, day, hour, minute;
    };
    // Each row has a single value out of bounds. How the day is judged depends on the flags: with
    // 4 it is a day of the month, so 32 is too high, and with 8 a set of weekdays, so 0x80 is one
    // bit past the seven.
    const Refused refused[] = {
        {"path of 260", long260.c_str(), "", 2, 0, 1, 9, 0},
        {"parameters of 260", "/bin/x", long260.c_str(), 2, 0, 1, 9, 0},
        {"no path", nullptr, "", 2, 0, 1, 9, 0},
        {"empty path", "", "", 2, 0, 1, 9, 0},
        {"hour 24", "/bin/x", "", 2, 0, 1, 24, 0},
        {"hour -1", "/bin/x", "", 2, 0, 1, -1, 0},
        {"minute 60", "/bin/x", "", 2, 0, 1, 9, 60},
        {"window state 4", "/bin/x", "", 2, 4, 1, 9, 0},
        {"day 32", "/bin/x", "", 4, 0, 32, 9, 0},
        {"weekdays 0x80", "/bin/x", "", 8, 0, 0x80, 9, 0},
        {"day -1", "/bin/x", "", 4, 0, -1, 9, 0},
    };
    const std::string file = test::readFile(scheduledProgramsFile(root.path()));
    for (const Refused &r : refused)
        EXPECT_EQ(bridge().addAutoRun(r.path, r.parameters, r.flags, r.windowState, r.day, r.hour, r.minute), 0)
            << r.name;
    // The file must be the same byte for byte: a refused call may neither add an entry nor rewrite
    // the file.
    EXPECT_EQ(test::readFile(scheduledProgramsFile(root.path())), file);
    // The other side of the limits: two strings of 259 characters and all seven weekdays are
    // accepted.
    EXPECT_EQ(bridge().addAutoRun(long259.c_str(), long259.c_str(), 8, 0, 0x7F, 9, 0), 1);
    EXPECT_EQ(scheduled().back().programPath, long259);
}

TEST_F(CalbridgeLists, AutoRunFileOfAnySpellingAndDeleteWithoutRegardToCase)
{
    // An AutoRun.vdb spelt otherwise is the same file.
    test::writeFile(root.path() / "autorun.vdb", "");
    // Nothing matches, yet the result is 1, because the file is there and could be read; with the
    // file gone, the same function gives 0 further down.
    EXPECT_EQ(bridge().deleteAutoRun("/usr/bin/none"), 1);
    for (const char *path : {"/opt/Tools/Sync", "/usr/bin/keep", "/OPT/tools/SYNC", "/usr/bin/keep too"})
        ASSERT_EQ(bridge().addAutoRun(path, "", 1, 0, 0, 0, 0), 1);
    // The four entries went into "autorun.vdb"; a second file in the usual spelling would split
    // the list in two.
    EXPECT_FALSE(std::filesystem::exists(root.path() / "AutoRun.vdb"));

    // One call removes both spellings of the path, the first and third entries, and keeps the
    // others in their order.
    ASSERT_EQ(bridge().deleteAutoRun("/opt/tools/sync"), 1);
    std::vector<std::string> left;
    for (const auto &r : scheduled())
        left.push_back(r.programPath);
    EXPECT_EQ(left, (std::vector<std::string>{"/usr/bin/keep", "/usr/bin/keep too"}));
    EXPECT_EQ(bridge().deleteAutoRun(nullptr), 0);

    std::filesystem::remove(root.path() / "autorun.vdb");
    EXPECT_EQ(bridge().deleteAutoRun("/usr/bin/keep"), 0);
    // A delete that finds no file must not create one either.
    EXPECT_FALSE(std::filesystem::exists(root.path() / "AutoRun.vdb"));
}

// An entry with a time of day that has passed counts as run today; one still
// ahead counts as never run, whatever its day (the library does not look).
TEST_F(CalbridgeLists, AutoRunLastRunFollowsTheTimeOfDay)
{
    Registry &registry = reg();
    struct Case {
        int hour, minute;
        bool runToday;
    };
    // With the clock at 10:15:30, 10:14 has passed but 10:15 has not: only hour and minute are
    // compared, so an entry for the current minute can still run.
    const Case cases[] = {{9, 0, true}, {10, 14, true}, {10, 15, false}, {10, 16, false}, {11, 0, false}};
    const std::int64_t now = *localToEpoch(LocalFields{2005, 3, 14, 10, 15, 30, 0});
    const ManualClock clock(now);
    for (const Case &c : cases) {
        const AutoRunRequest request{
            "/usr/bin/x", "", ScheduleFlag::HasRunTime | ScheduleFlag::ByDayOfMonth, 0, 20, c.hour, c.minute};
        // Called directly, and not through the loaded library, because the exported function takes
        // no clock and the cases need a fixed one.
        ASSERT_TRUE(bridgeAddAutoRun(registry, request, clock));
        // Having run today is stored as the full current moment, 10:15:30, not as the entry's own
        // time; never having run is the date 0.0 marked as valid.
        const DateValue expected = c.runToday ? dateValueFromEpoch(now) : DateValue{0.0, kDateValid};
        // New entries go to the end and those of earlier cases stay in the file, so the last one
        // belongs to this case.
        EXPECT_EQ(scheduled().back().lastRun, expected) << c.hour << ":" << c.minute;
    }
}

} // namespace
} // namespace vt
