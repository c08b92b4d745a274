/*
 * Takes a configuration through start and exit against a temporary folder and registry, then reads
 * the state, files and registry keys left behind. startUpConfiguration() turns the stored last
 * user into a user folder and settings file, falling back to the default user, who works in the
 * program folder with calendar.cfg. shutDownConfiguration() counts the run and saves. Tests of
 * what was kept start a second ConfigState from the same env.
 */
#include <gtest/gtest.h>

#include "platform/localtime.h"
#include "settings/registrylayout.h"
#include "shell/startup.h"
#include "support/testsupport.h"

namespace vt {
namespace {

class StartUp : public ::testing::Test {
protected:
    test::TempDataRoot root;
    // Members are built in the order they are declared: tz must precede clock, whose start value
    // is a local time, and env comes after the registry, clock and look it is given.
    test::ScopedTimeZone tz{test::kBerlin};
    ManualClock clock{*localToEpoch(LocalFields{2005, 3, 27, 9, 30, 0, 0})};
    Registry registry{Registry::defaultFile()};
    SystemLook look;
    ConfigEnvironment env{registry,
                          clock,
                          look,
                          InstallPaths{root.path() / "calendar", root.path(), root.path() / "autostart"},
                          {}};
    ConfigState state;

    void setLastUser(const std::string &name)
    {
        ASSERT_TRUE(registry.setString(RegRoot::User, kProductKey, RegLayout::LastUser, name));
    }
};

TEST_F(StartUp, WithoutLastUserTheDefaultUserKeepsFilesInTheProgramFolder)
{
    startUpConfiguration(state, env, root.path());
    EXPECT_EQ(state.programFolder, root.path());
    EXPECT_EQ(state.currentUser, "(default user)");
    EXPECT_EQ(state.userFolder, "");
    EXPECT_EQ(state.occasionFolder(), root.path());
    EXPECT_TRUE(registry.open(RegRoot::Machine, userKeyPath("(default user)")));
    EXPECT_EQ(state.DisplayedYear, 2005);
    EXPECT_EQ(state.record.SetupStage, 0);
    EXPECT_TRUE(registry.open(RegRoot::User, kProductKey)) << "the user branch's key is made";
    // The machine key is the setup's: without it nothing is recorded...
    EXPECT_FALSE(registry.queryString(RegRoot::Machine, kProductKey, RegLayout::ProgramPath));

    // ...with it, every start records where the program is.
    startUpConfiguration(state, env, root.path());
    // Nothing between the two starts makes the machine key, so it is the first start that leaves
    // it behind, along with the user's key checked above.
    EXPECT_EQ(registry.queryString(RegRoot::Machine, kProductKey, "Program Path"), root.path().string());
    EXPECT_EQ(registry.queryString(RegRoot::Machine, kProductKey, "Version"), "4.7");
}

TEST_F(StartUp, LastUserTravelGetsAFolderInTheProgramFolder)
{
    setLastUser("Travel");
    startUpConfiguration(state, env, root.path());
    EXPECT_EQ(state.currentUser, "Travel");
    // The folder kept in the state ends with a slash; the Path value in the registry does not.
    EXPECT_EQ(state.userFolder, (root.path() / "Travel").string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(root.path() / "Travel"));
    EXPECT_EQ(registry.queryString(RegRoot::Machine, userKeyPath("Travel"), "Path"), (root.path() / "Travel").string());

    // Travel's settings come from Travel.cfg in the program folder.
    state.record.Language = 2;
    ASSERT_TRUE(SaveConfiguration(state, env));
    EXPECT_TRUE(std::filesystem::exists(root.path() / "Travel.cfg"));
    ConfigState again;
    startUpConfiguration(again, env, root.path());
    EXPECT_EQ(again.currentUser, "Travel");
    EXPECT_EQ(again.record.Language, 2);
}

TEST_F(StartUp, ExitCountsTheRunAndSaves)
{
    startUpConfiguration(state, env, root.path());
    shutDownConfiguration(state, env);
    shutDownConfiguration(state, env);
    const std::string file = test::readFile(root.path() / "calendar.cfg");
    ASSERT_EQ(file.size(), 2422u);
    // Two exits give 2 here; starting again does not count, so UsageCounter is still 2 below.
    EXPECT_EQ(file[24], 2) << "the header's copy of the counter";
    EXPECT_EQ(file[28 + 2371], 3) << "Quick Start is done after the first save";

    ConfigState again;
    startUpConfiguration(again, env, root.path());
    EXPECT_EQ(again.record.UsageCounter, 2u);
    EXPECT_EQ(again.record.SetupStage, 3);
    EXPECT_EQ(registry.queryString(RegRoot::User, kProductKey, RegLayout::LastUser), "(default user)");
}

TEST_F(StartUp, ALastUserThatIsNoValidNameFallsBackToTheDefaultUser)
{
    // Settings go to a file named after the user, as with Travel.cfg, so a user called calendar
    // would share the default user's calendar.cfg; both spellings are refused. The digits make a
    // name of 31 characters.
    for (const char *bad : {"", "../../etc", "a\\b", "1234567890123456789012345678901", "calendar", "Calendar"}) {
        setLastUser(bad);
        startUpConfiguration(state, env, root.path());
        EXPECT_EQ(state.currentUser, "(default user)") << bad;
        EXPECT_EQ(state.occasionFolder(), root.path());
    }
    EXPECT_FALSE(std::filesystem::exists(root.path().parent_path() / "etc.cfg"));
}

} // namespace
} // namespace vt
