/*
 * Checks the decisions behind the main frame without creating a window. Tables of cases drive the
 * choice made when Exit is picked with windows open, and the day watcher's verdict on two moments
 * in time. The tray tip is checked as plain text. The registered programs, tools and users are
 * written to a temporary registry, loaded into RegisteredLists and from there turned into submenu
 * items.
 */
#include <vector>

#include <gtest/gtest.h>

#include "notify/daywatch.h"
#include "notify/exitdecision.h"
#include "notify/framemessages.h"
#include "notify/registeredlists.h"
#include "notify/traytip.h"
#include "platform/registry.h"
#include "settings/programlists.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// Converts in the zone in force at the call, so a ScopedTimeZone has to be alive before the first
// use in a test.
std::int64_t at(int y, int mo, int d, int h, int mi, int s = 0)
{
    return *localToEpoch(LocalFields{y, mo, d, h, mi, s});
}

TEST(MenuExit, WhatTheOpenWindowsDecide)
{
    using K = OpenWindowKind;
    using S = MenuExitStep;
    struct Case {
        const char *name;
        std::vector<K> open;
        S step;
    };
    // The kinds rank rather than the order of opening: a settings sheet refuses the exit in first
    // or last place, an editor outranks a viewer, and viewers alone are closed.
    const Case cases[] = {
        {"nothing open", {}, S::Exit},
        {"About box", {K::Viewer}, S::CloseViewersAndExit},
        {"viewer and help", {K::Viewer, K::Viewer}, S::CloseViewersAndExit},
        {"editor", {K::Editor}, S::ShowEditor},
        {"editor over a viewer", {K::Viewer, K::Editor}, S::ShowEditor},
        {"settings", {K::SettingsSheet}, S::RefuseForSettings},
        {"editor over the settings", {K::SettingsSheet, K::Editor}, S::RefuseForSettings},
        {"viewer beside the settings", {K::Viewer, K::SettingsSheet}, S::RefuseForSettings},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decideMenuExit(c.open), c.step) << c.name;
}

TEST(TrayTip, EmptyFormatHasNoLeadingZerosAndAFormatIsUsed)
{
    test::ScopedTimeZone tz(test::kNewYork);
    const auto when = at(2005, 12, 5, 8, 7, 9);
    EXPECT_EQ(trayTipText("", when), "Vantorel Calendar - 12/5/2005");
    EXPECT_EQ(trayTipText("Vantorel Calendar - %m/%d/%y", when), "Vantorel Calendar - 12/05/05");
    // The # flag drops the leading zero of day and month, while %H and %M keep theirs: 08:07.
    EXPECT_EQ(trayTipText("%#d.%#m. %H:%M", when), "5.12. 08:07");
    // Two runs of 40 characters around a four-digit year make 84, well past the limit, so the text
    // has to be cut to exactly kMaxTrayTip.
    const std::string longFormat(40, 'x');
    EXPECT_EQ(trayTipText(longFormat + "%Y" + longFormat, when).size(), kMaxTrayTip) << "the tip holds 63";
}

// One pair of moments for DayWatch: `first` starts the watch, `second` is the next tick, and
// `interval` is the number of seconds that should lie between them.
struct WatchCase {
    const char *name;
    const char *tz;
    std::int64_t first;
    std::int64_t second;
    std::int64_t interval;
    bool newDay;
    bool jumped;
};

class DayWatchCases : public ::testing::TestWithParam<WatchCase> {};

TEST_P(DayWatchCases, Tick)
{
    const auto &c = GetParam();
    test::ScopedTimeZone tz(c.tz);
    DayWatch watch(c.first);
    const auto t = watch.tick(c.second, c.interval);
    EXPECT_EQ(t.newDay, c.newDay);
    EXPECT_EQ(t.clockJumped, c.jumped);
}

std::vector<WatchCase> watchCases()
{
    // The epochs are computed while this list is built, before Tick installs a zone of its own.
    // Both have to use the same zone, or the midnights would not line up.
    test::ScopedTimeZone ny(test::kNewYork);
    std::vector<WatchCase> v;
    v.push_back({"SameDay", test::kNewYork, at(2005, 12, 5, 10, 0), at(2005, 12, 5, 10, 0, 1), 1, false, false});
    v.push_back({"Midnight", test::kNewYork, at(2005, 12, 5, 23, 59, 59), at(2005, 12, 6, 0, 0, 0), 1, true, false});
    // The same day of another month is still a new day.
    v.push_back({"MonthLaterSameDay", test::kNewYork, at(2005, 11, 5, 12, 0), at(2005, 12, 5, 12, 0), 1, true, true});
    // 3600 seconds passed where 1 was expected, so the clock jumped, but the date is the same.
    v.push_back({"SleptAnHour", test::kNewYork, at(2005, 12, 5, 10, 0), at(2005, 12, 5, 11, 0), 1, false, true});
    // Going back counts as a jump too: the difference is -600 seconds.
    v.push_back({"SetBack", test::kNewYork, at(2005, 12, 5, 10, 0), at(2005, 12, 5, 9, 50), 1, false, true});
    // Ten seconds are no jump here because the interval is also 10; the gap is judged against the
    // interval.
    v.push_back(
        {"TenSecondTick", test::kNewYork, at(2005, 12, 5, 10, 0), at(2005, 12, 5, 10, 0, 10), 10, false, false});
    // Spring forward: 01:59:59 to 03:00:00 local is one second of real time.
    v.push_back(
        {"SpringForward", test::kNewYork, at(2005, 4, 3, 1, 59, 59), at(2005, 4, 3, 1, 59, 59) + 1, 1, false, false});
    return v;
}

// The case name becomes part of the test name, so it has to be unique and may hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Frame, DayWatchCases, ::testing::ValuesIn(watchCases()),
                         [](const auto &p) { return std::string(p.param.name); });

TEST(DayWatch, ForgettingTheDateMakesTheNextTickANewDay)
{
    test::ScopedTimeZone tz(test::kBerlin);
    const auto t0 = at(2005, 12, 5, 10, 0);
    DayWatch watch(t0);
    // With no date remembered, the next tick reports a new day although one second passed, and it
    // has no previous date to give.
    watch.forgetDate();
    const auto t = watch.tick(t0 + 1, 1);
    EXPECT_TRUE(t.newDay);
    EXPECT_FALSE(t.previousDate);
    // The tick before stored the date again, so the new day is reported once.
    EXPECT_FALSE(watch.tick(t0 + 2, 1).newDay);
}

// The members are built in the order declared: the temporary data folder has to exist before the
// default registry file is looked up and opened.
class RegisteredListsTest : public ::testing::Test {
protected:
    test::TempDataRoot root;
    Registry reg{Registry::defaultFile()};
};

TEST_F(RegisteredListsTest, SortedByNameWithIdsInRegistryOrder)
{
    // Command ids follow the order of adding, from 4024: Zeta, alpha, Beta. The numbering then
    // runs on through the tools (4027) to the users (4028 and 4029), while each list is sorted by
    // name afterwards.
    ASSERT_TRUE(addProgramEntry(reg, ProgramList::Programs, "Zeta", "/usr/bin/zeta"));
    ASSERT_TRUE(addProgramEntry(reg, ProgramList::Programs, "alpha", "/usr/bin/alpha"));
    ASSERT_TRUE(addProgramEntry(reg, ProgramList::Programs, "Beta", "/usr/bin/beta"));
    ASSERT_TRUE(addProgramEntry(reg, ProgramList::Tools, "Tool", "/usr/bin/tool -x"));
    ASSERT_TRUE(reg.create(RegRoot::Machine, std::string(kProductKey) + "\\Users\\Travel"));
    ASSERT_TRUE(reg.create(RegRoot::Machine, std::string(kProductKey) + "\\Users\\(default user)"));

    RegisteredLists lists;
    lists.load(reg);
    // Byte order: capitals first.
    EXPECT_EQ(lists.programs(), (std::vector<RegisteredEntry>{{"Beta", "/usr/bin/beta", 4026},
                                                              {"Zeta", "/usr/bin/zeta", 4024},
                                                              {"alpha", "/usr/bin/alpha", 4025}}));
    EXPECT_EQ(lists.tools(), (std::vector<RegisteredEntry>{{"Tool", "/usr/bin/tool -x", 4027}}));
    EXPECT_EQ(lists.users(), (std::vector<RegisteredEntry>{{"(default user)", "", 4029}, {"Travel", "", 4028}}));
    EXPECT_EQ(lists.find(4027).kind, RegisteredLists::Kind::Tool);
    EXPECT_EQ(lists.find(4025).entry->name, "alpha");
    // 4029 is the last id given out, so 4030 belongs to no list.
    EXPECT_EQ(lists.find(4030).kind, RegisteredLists::Kind::None);

    lists.load(reg);
    EXPECT_EQ(lists.programs().size(), 3u) << "a reload replaces, never appends";
}

TEST_F(RegisteredListsTest, ProgramsSubmenu)
{
    RegisteredLists none;
    EXPECT_TRUE(programsSubmenu({}, none).empty()) << "nothing configured: the submenu goes";

    ExternalPrograms ext;
    ext.diaryPath = "/usr/bin/diary";
    ext.customCaption = "Notes";
    ext.customPath = "/usr/bin/notes";
    // The two programs with a path appear and the others are left out. The diary has a fixed
    // caption, whereas the custom program brings its own.
    EXPECT_EQ(programsSubmenu(ext, none),
              (std::vector<ProgramMenuItem>{{FrameCmd::DiaryProgram, "Diary"}, {FrameCmd::CustomProgram, "Notes"}}));

    ASSERT_TRUE(addProgramEntry(reg, ProgramList::Programs, "Maps", "/usr/bin/maps"));
    RegisteredLists lists;
    lists.load(reg);
    // The item with id 0 and no text is the separator between the configured programs and the
    // registered ones. It appears when both groups have entries.
    EXPECT_EQ(programsSubmenu(ext, lists), (std::vector<ProgramMenuItem>{{FrameCmd::DiaryProgram, "Diary"},
                                                                         {FrameCmd::CustomProgram, "Notes"},
                                                                         {0, ""},
                                                                         {4024, "Maps"}}));
    EXPECT_EQ(programsSubmenu({}, lists), (std::vector<ProgramMenuItem>{{4024, "Maps"}})) << "no separator first";
    EXPECT_EQ(externalProgramPath(ext, FrameCmd::CustomProgram), "/usr/bin/notes");
    // A program that is not configured gives an empty path.
    EXPECT_EQ(externalProgramPath(ext, FrameCmd::TodoProgram), "");
}

} // namespace
} // namespace vt
