/*
 * Runs configuration loading and saving against a throwaway data root, a fixed clock and a
 * registry, so that files, registry values and the autostart entry can be compared exactly. A
 * typical test loads into a state, changes the record, saves, then reads back the file bytes or
 * loads again. State, registry and folder are shared within one test, so a later step builds on
 * what an earlier save left there. The plain tests at the end check user names, autostart quoting
 * and the choice of the resource folder without the fixture.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/localtime.h"
#include "platform/messagebox.h"
#include "rules/holidays.h"
#include "settings/autostart.h"
#include "settings/configuration.h"
#include "settings/registrylayout.h"
#include "settings/username.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// Turns local calendar fields into epoch seconds in the zone in force at the call, so the wanted
// time zone has to be set first. The result is dereferenced without a check; pass only times that
// exist in that zone.
std::int64_t at(int year, int month, int day, int hour = 12, int minute = 0)
{
    return *localToEpoch(LocalFields{year, month, day, hour, minute, 0, 0});
}

// Members are built in the order they are declared, and that order matters: root comes before what
// uses its path, tz before clock because at() reads the zone, and registry, clock and look before
// env, which is built from them. Move a member only with these dependencies in mind.
class Configuration : public ::testing::Test {
protected:
    test::TempDataRoot root;
    test::ScopedTimeZone tz{test::kNewYork};
    ManualClock clock{at(2005, 6, 15)};
    Registry registry{Registry::defaultFile()};
    SystemLook look;
    ConfigEnvironment env{registry,
                          clock,
                          look,
                          InstallPaths{root.path() / "bin" / "calendar", root.path() / "share",
                                       root.path() / "autostart"},
                          {}};
    // Starts as the default user with the program folder inside the temporary root. The lambda
    // runs at once and reads root, so this member has to stay below it.
    ConfigState state = [this] {
        ConfigState s;
        s.programFolder = root.path();
        s.currentUser = std::string(kDefaultUserName);
        return s;
    }();

    // Gives nothing when the value is missing, which differs from a value that is present but
    // empty. An empty value name reads the default value of the key.
    std::optional<std::string> machine(const char *key, const char *value)
    {
        return registry.queryString(RegRoot::Machine, key, value);
    }
    // Doubles as a sign that a save went through: it is absent after a mere load and after each
    // refused save below.
    std::optional<std::string> lastUser() { return registry.queryString(RegRoot::User, kProductKey, "Last User"); }
    bool autostartExists() const { return std::filesystem::exists(autostartEntryPath(env.paths.autostart)); }
};

TEST_F(Configuration, FirstStartGivesDefaultsAndRegistersTheProgram)
{
    // Zeroed so that the 2005 expected below can only come from the load.
    state.DisplayedYear = 0;
    LoadConfiguration(state, env);

    const ConfigRecord &r = state.record;
    // Comparing with defaultConfigRecord() alone would miss a wrong default, since both sides
    // would carry it. The literal values that follow pin the defaults themselves.
    EXPECT_EQ(r, defaultConfigRecord(env));
    EXPECT_EQ(r.LastMonth, 6);
    EXPECT_EQ(r.YearToView, 2005);
    EXPECT_EQ(r.SharedLastNotified, makeDateValue(2005, 6, 15, 12, 0, 0));
    EXPECT_EQ(r.SoundFile, (root.path() / "share" / "alert.wav").string());
    EXPECT_EQ(r.WallpaperPath, (root.path() / "share" / "vtcalbg.jpg").string());
    EXPECT_EQ(r.TileFont.faceName, "Arial");
    EXPECT_EQ(r.TileFont.height, -11);
    EXPECT_EQ(r.TileFont.weight, 400);
    EXPECT_EQ(r.TileFont.pitchAndFamily, 0x20);
    EXPECT_EQ(r.MeetingColor, look.windowTextColor());
    EXPECT_EQ(r.WeekendShadeColor, look.inactiveCaptionTextColor());
    EXPECT_EQ(r.TrayTipFormat, "Vantorel Calendar - %m/%d/%y");
    EXPECT_EQ(r.SetupStage, 0) << "Quick Start shows";
    EXPECT_EQ(state.holidays, CommonHolidayFlags{});
    EXPECT_EQ(state.DisplayedYear, 2005);
    EXPECT_FALSE(lastUser()) << "nothing else happens until the first save";

    const std::string exe = (root.path() / "bin" / "calendar").string();
    EXPECT_EQ(machine(RegLayout::ClientKey, ""), "Vantorel Calendar");
    EXPECT_EQ(machine(RegLayout::ClientCommandKey, ""), "\"" + exe + "\"");
    // Loading writes the Run value without quotes; after the save further down the same value is
    // expected with quotes around the path.
    EXPECT_EQ(machine(RegLayout::RunKey, "Vantorel Calendar"), exe);
    ASSERT_TRUE(autostartExists());
    EXPECT_NE(test::readFile(autostartEntryPath(env.paths.autostart)).find("Exec=\"" + exe + "\"\n"),
              std::string::npos);

    // The first save writes the whole file with this version's header.
    ASSERT_TRUE(SaveConfiguration(state, env));
    const std::string file = test::readFile(root.path() / "calendar.cfg");
    ASSERT_EQ(file.size(), 2422u);
    // The name field is 20 bytes: 17 characters and three zero bytes. The explicit length is
    // needed because a string built from the bare literal would stop at the first zero.
    EXPECT_EQ(file.substr(0, 20), std::string("Vantorel Calendar\0\0\0", 20));
    EXPECT_EQ(test::hex(file.substr(20, 4)), "1f858340");
    EXPECT_EQ(lastUser(), "(default user)");
    EXPECT_EQ(machine(RegLayout::RunKey, "Vantorel Calendar"), "\"" + exe + "\"");
    EXPECT_EQ(state.record.SetupStage, 3);
    // The stage sits at byte 2399 of the file. Memory already holds 3 while the file still holds
    // 0, so the bytes are taken from the record before the stage is raised.
    EXPECT_EQ(file[28 + 2371], 0) << "the file keeps the stage until the next save";
}

TEST_F(Configuration, ASavedFileReadsBackByteForByteExceptTheCounter)
{
    LoadConfiguration(state, env);
    // Values other than the defaults, so that a load which fell back to the defaults could not
    // pass for a good one.
    state.record.YearToView = 2010;
    state.record.ViewCurrentYearAtStart = 0;
    state.record.UsageCounter = 5;
    state.holidays.show[HolidayFlag::Easter] = 0;
    ASSERT_TRUE(SaveConfiguration(state, env));
    std::string file = test::readFile(root.path() / "calendar.cfg");
    // Another copy of the counter sits in the header; that one counts.
    file[24] = 9;
    test::writeFile(root.path() / "calendar.cfg", file);

    // A fresh state, so whatever it holds after the load came from the file and not from the
    // earlier save.
    ConfigState other;
    other.programFolder = root.path();
    other.currentUser = state.currentUser;
    LoadConfiguration(other, env);
    // Two fields differ from the saved record. The counter is 9 from the header, not the 5 in the
    // record, and the stage is 0 because the file was written before memory went to 3.
    ConfigRecord expected = state.record;
    expected.UsageCounter = 9;
    expected.SetupStage = 0;
    EXPECT_EQ(other.record, expected);
    EXPECT_EQ(other.holidays, state.holidays);
    EXPECT_EQ(other.DisplayedYear, 2010);

    // The record still says 2010, but with this switch on the load takes the year of the clock,
    // 2005.
    other.record.ViewCurrentYearAtStart = 1;
    ASSERT_TRUE(SaveConfiguration(other, env));
    LoadConfiguration(other, env);
    EXPECT_EQ(other.DisplayedYear, 2005) << "the current year wins when asked to";
}

TEST_F(Configuration, SharedLastNotifiedAheadByADayOrMoreFallsBackToNow)
{
    struct Case {
        DateValue stored;
        bool reset;
    };
    // Summer time ends on 30 October 2005 in New York: a 25-hour day in between.
    clock.set(at(2005, 10, 29, 12));
    const DateValue now = makeDateValue(2005, 10, 29, 12, 0, 0);
    // The limit is one whole day ahead of now. Noon on the 30th is 25 real hours away and is
    // reset, midnight on the 30th is only half a day ahead and is kept, and a past value is kept
    // however old.
    const Case cases[] = {
        {makeDateValue(2005, 10, 31, 12, 0, 0), true}, // two days ahead
        {makeDateValue(2005, 10, 30, 12, 0, 0), true}, // one whole day ahead
        {makeDateValue(2005, 10, 30, 0, 0, 0), false}, // twelve hours ahead
        {makeDateValue(2005, 10, 1, 0, 0, 0), false},  // in the past
        {DateValue{38000.0, 1}, true},                 // not a valid date
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.date);
        ConfigRecord r = defaultConfigRecord(env);
        r.SharedLastNotified = c.stored;
        // Each case replaces the whole file and loads into the same state, so the value left by
        // the previous case is overwritten.
        test::writeFile(root.path() / "calendar.cfg", encodeConfigFile(r, {}));
        LoadConfiguration(state, env);
        EXPECT_EQ(state.record.SharedLastNotified, c.reset ? now : c.stored);
    }
}

// The setting works three ways: 0 removes both the Run value and the autostart entry, 1 writes
// both, and another value touches neither. The steps run in an order that makes each effect
// visible.
TEST_F(Configuration, RunAtStartupAddsAndRemovesTheRunValueAndAutostartEntry)
{
    LoadConfiguration(state, env);
    // The load before this registered the program on its own, so there is something for the 0 to
    // remove.
    state.record.RunAtStartup = 0;
    ASSERT_TRUE(SaveConfiguration(state, env));
    EXPECT_FALSE(machine(RegLayout::RunKey, "Vantorel Calendar"));
    EXPECT_FALSE(autostartExists());

    // This comes straight after the removal, so a save that took 2 for on would bring the value
    // and the entry back.
    state.record.RunAtStartup = 2; // neither on nor off: left alone
    ASSERT_TRUE(SaveConfiguration(state, env));
    EXPECT_FALSE(machine(RegLayout::RunKey, "Vantorel Calendar"));
    EXPECT_FALSE(autostartExists());

    state.record.RunAtStartup = 1;
    ASSERT_TRUE(SaveConfiguration(state, env));
    EXPECT_EQ(machine(RegLayout::RunKey, "Vantorel Calendar"),
              "\"" + (root.path() / "bin" / "calendar").string() + "\"");
    EXPECT_TRUE(autostartExists());
}

TEST_F(Configuration, FilesAreNamedAfterTheUserInTheProgramFolder)
{
    // Only the exact spelling of the default user maps to calendar.cfg. With other capitals the
    // name counts as an ordinary user and gets a file of its own.
    EXPECT_EQ(configFilePath(root.path(), "(default user)"), root.path() / "calendar.cfg");
    EXPECT_EQ(configFilePath(root.path(), "Anna"), root.path() / "Anna.cfg");
    EXPECT_EQ(configFilePath(root.path(), "(Default User)"), root.path() / "(Default User).cfg");
    // A name that is not valid gives no path at all, so a caller has to test the result before
    // using it.
    EXPECT_FALSE(configFilePath(root.path(), "../Anna"));
    EXPECT_FALSE(configFilePath(root.path(), ""));

    state.currentUser = "Anna";
    ASSERT_TRUE(ResolveUserFolder(state, env));
    LoadConfiguration(state, env);
    state.record.Language = 3;
    ASSERT_TRUE(SaveConfiguration(state, env));
    // The file keeps the capitals of the user name and lies in the program folder itself, not in
    // the folder that ResolveUserFolder() gives the user for other data.
    EXPECT_TRUE(std::filesystem::exists(root.path() / "Anna.cfg"));
    EXPECT_FALSE(std::filesystem::exists(root.path() / "anna.cfg"));
    EXPECT_FALSE(std::filesystem::exists(root.path() / "Anna" / "Anna.cfg"));
    EXPECT_EQ(lastUser(), "Anna");

    state.currentUser = "anna";
    LoadConfiguration(state, env);
    EXPECT_EQ(state.record.Language, 0) << "another user, another file";
}

// Goes through three refusals with one message recorder that is not emptied in between, so the
// list at the end covers the whole test. An empty user name is refused in silence; the two
// messages come from the refusals after it.
TEST_F(Configuration, SaveRefusesQuietlyOrWithTheMessage)
{
    RecordingMessageService messages;
    ScopedMessageService installed(&messages);
    LoadConfiguration(state, env);
    state.currentUser.clear();
    EXPECT_FALSE(SaveConfiguration(state, env));
    // Also shows that the load above, which found no file, raised no message.
    EXPECT_TRUE(messages.texts().empty());
    EXPECT_FALSE(lastUser());

    state.currentUser = "a/b";
    EXPECT_FALSE(SaveConfiguration(state, env));
    EXPECT_FALSE(std::filesystem::exists(root.path() / "a"));

    state.currentUser = std::string(kDefaultUserName);
    state.programFolder = root.path() / "missing";
    // Set by hand so that a failing save which still moved the stage would be noticed.
    state.record.SetupStage = 1;
    EXPECT_FALSE(SaveConfiguration(state, env));
    EXPECT_EQ(state.record.SetupStage, 1) << "memory stays as it was";
    // The last user is recorded only when the save succeeds, so three refusals leave it absent.
    EXPECT_FALSE(lastUser());
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"The program configuration could not be loaded",
                                                          "The program configuration could not be loaded"}));
}

TEST_F(Configuration, UnreadableOrShortFilesGiveTheDefaults)
{
    LoadConfiguration(state, env);
    // Neither value is a default, so if any of the cut file were taken over, the comparison below
    // would fail.
    state.record.Language = 5;
    state.record.UsageCounter = 70;
    ASSERT_TRUE(SaveConfiguration(state, env));
    const std::string good = test::readFile(root.path() / "calendar.cfg");

    // Cuts the 2422 bytes to 1000. A short file is dropped as a whole; the part that is there is
    // not used.
    test::writeFile(root.path() / "calendar.cfg", good.substr(0, 1000));
    LoadConfiguration(state, env);
    EXPECT_EQ(state.record, defaultConfigRecord(env));

    // A year outside what the calendar can show is kept in the record only.
    ConfigRecord r = defaultConfigRecord(env);
    r.ViewCurrentYearAtStart = 0;
    r.YearToView = 99999;
    test::writeFile(root.path() / "calendar.cfg", encodeConfigFile(r, {}));
    LoadConfiguration(state, env);
    EXPECT_EQ(state.record.YearToView, 99999);
    // The year shown is brought down from 99999 to 2037, while the record keeps the stored number
    // and a later save can write it back unchanged.
    EXPECT_EQ(state.DisplayedYear, 2037);
}

TEST_F(Configuration, LoadingRereadsTheSharedFoldersAndMovesTheOldServerAddress)
{
    const auto server = root.path() / "server";
    std::filesystem::create_directory(server);
    ASSERT_TRUE(registry.setString(RegRoot::Machine, kProductKey, "ServerAddress", server.string()));

    ConfigRecord r = defaultConfigRecord(env);
    // Marks the record as one from a user of the old single server address. The load then turns
    // the registry value into an entry of the shared folder list.
    r.LegacyServerShare = 1;
    test::writeFile(root.path() / "calendar.cfg", encodeConfigFile(r, {}));
    LoadConfiguration(state, env);
    // Asserted, not merely expected, because item(0) is dereferenced next.
    ASSERT_EQ(state.sharedFolders.count(), 1);
    EXPECT_EQ(state.sharedFolders.item(0)->title, "Shared folder");
    // The registry value had no slash at the end; the list entry gets one.
    EXPECT_EQ(state.sharedFolders.item(0)->path, server.string() + "/");
    EXPECT_EQ(state.sharedFolders.folder(), root.path().string() + "/");
    EXPECT_FALSE(machine(kProductKey, "ServerAddress")) << "the old value is used up";

    // Another user's load gives that user's list, also before the user has a
    // file of settings.
    state.currentUser = "Anna";
    ASSERT_TRUE(ResolveUserFolder(state, env));
    LoadConfiguration(state, env);
    EXPECT_EQ(state.sharedFolders.count(), 0);
    EXPECT_EQ(state.sharedFolders.folder(), (root.path() / "Anna").string() + "/");
}

TEST_F(Configuration, UserFolders)
{
    // The default user keeps its files in the program folder.
    ASSERT_TRUE(ResolveUserFolder(state, env));
    EXPECT_EQ(state.userFolder, "");
    // With no folder of its own, the default user falls back to the program folder for occasions.
    EXPECT_EQ(state.occasionFolder(), root.path());
    EXPECT_EQ(machine("Software\\Marrowind\\Vantorel Calendar\\Users\\(default user)", "Path"), "");

    // Another user without a "Path" gets a folder of its own, made on the spot.
    state.currentUser = "Travel";
    ASSERT_TRUE(ResolveUserFolder(state, env));
    EXPECT_EQ(state.userFolder, (root.path() / "Travel").string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(root.path() / "Travel"));
    // The registry keeps the path without the closing slash that userFolder carries.
    EXPECT_EQ(machine("Software\\Marrowind\\Vantorel Calendar\\Users\\Travel", "Path"),
              (root.path() / "Travel").string());

    // A stored path is used as it is, relative ones from the program folder.
    ASSERT_TRUE(
        registry.setString(RegRoot::Machine, userKeyPath("Bob"), "Path", (root.path() / "elsewhere" / "").string()));
    state.currentUser = "Bob";
    ASSERT_TRUE(ResolveUserFolder(state, env));
    // The stored path already ended in a slash, since joining a path with an empty part adds one.
    // It must not come out doubled.
    EXPECT_EQ(state.userFolder, (root.path() / "elsewhere").string() + "/");
    ASSERT_TRUE(registry.setString(RegRoot::Machine, userKeyPath("Bob"), "Path", "bobs"));
    ASSERT_TRUE(ResolveUserFolder(state, env));
    EXPECT_EQ(state.userFolder, (root.path() / "bobs").string() + "/");

    // The previous user was resolved, so the empty userFolder after the first refusal shows that a
    // failed call clears the old folder and does not leave the next user on it.
    for (const char *bad : {"", "..", "a\\b", "x/../../etc", "calendar", "CALENDAR"}) {
        state.currentUser = bad;
        EXPECT_FALSE(ResolveUserFolder(state, env)) << bad;
        EXPECT_EQ(state.userFolder, "");
    }
}

// A named user whose "Path" names no folder must never end up on the default
// user's files in the program folder: it gets its own folder, as calbridge
// gives it for the same value.
TEST_F(Configuration, AnEmptyOrBlankUserPathIsAMissingOne)
{
    // The value is written anew on each pass because resolving replaces it: a blank "Path" becomes
    // the full path of Zoe's folder, as the last check of the loop shows.
    for (const char *stored : {"", " ", " \t "}) {
        ASSERT_TRUE(registry.setString(RegRoot::Machine, userKeyPath("Zoe"), "Path", stored));
        state.currentUser = "Zoe";
        ASSERT_TRUE(ResolveUserFolder(state, env)) << '"' << stored << '"';
        EXPECT_EQ(state.userFolder, (root.path() / "Zoe").string() + "/") << '"' << stored << '"';
        EXPECT_EQ(machine(userKeyPath("Zoe").c_str(), "Path"), (root.path() / "Zoe").string());
    }
    EXPECT_EQ(givenUserPath(std::nullopt), std::nullopt);
    // Blanks around real text stay. They matter only when there is nothing else in the value.
    EXPECT_EQ(givenUserPath(" x "), " x ");
}

// Pairs near misses with refusals: 30 bytes pass and 31 do not, "..." passes while "." and ".." do
// not, and "calendars" passes because only the whole word is reserved. The lone \xe9 byte shows
// that a name need not be valid UTF-8.
TEST(UserName, CheckedTheSameWayEverywhere)
{
    for (const char *good : {"Anna", "(default user)", "calendars", "calenda", "my calendar", "a", "Ünïcode bytes \xe9",
                             "...", "a.b", "123456789012345678901234567890"})
        EXPECT_TRUE(isValidUserName(good)) << good;
    // "calendar" in any case would share "calendar.cfg" with the default user.
    for (const char *bad : {"", ".", "..", "a/b", "a\\b", "a*", "a?", "a\"", "a<", "a>", "a|", "tab\there", "del\x7f",
                            "1234567890123456789012345678901", "calendar", "Calendar", "CALENDAR", "cAlEnDaR"})
        EXPECT_FALSE(isValidUserName(bad)) << bad;
    // The length of 5 keeps the zero byte and the x after it. Passed as a plain C string, this
    // would be the valid name "nul".
    EXPECT_FALSE(isValidUserName(std::string("nul\0x", 5)));
}

TEST(Autostart, FolderAndQuoting)
{
    test::TempDataRoot root;
    // The text is copied at once because setenv() may invalidate the pointer. Later the pointer
    // serves only to tell an unset variable from an empty one, so that each is put back as it was.
    const char *saved = std::getenv("XDG_CONFIG_HOME");
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", root.path().c_str(), 1);
    EXPECT_EQ(defaultAutostartFolder(), root.path() / "autostart");
    ::setenv("XDG_CONFIG_HOME", "relative/path", 1);
    // XDG base directories must be absolute, so a relative setting is ignored and another folder
    // is chosen.
    EXPECT_NE(defaultAutostartFolder(), std::filesystem::path("relative/path/autostart"));
    if (saved)
        ::setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");

    // Nothing has made this folder yet; writing the entry has to create it.
    const auto folder = root.path() / "a";
    ASSERT_TRUE(writeAutostartEntry(folder, "/opt/my \"cal\"/100%/calendar"));
    // Two layers of escaping meet here. The Exec rules put a backslash before a quote, and the
    // string rules of desktop files double that backslash, so each quote ends up behind two. A
    // percent sign is doubled because a single one starts a field code.
    EXPECT_NE(test::readFile(autostartEntryPath(folder)).find("Exec=\"/opt/my \\\\\"cal\\\\\"/100%%/calendar\"\n"),
              std::string::npos);
    // A line break in the path would end the Exec line and begin another key, so the write is
    // refused.
    EXPECT_FALSE(writeAutostartEntry(folder, "/opt/bad\nExec=rm"));
    EXPECT_TRUE(removeAutostartEntry(folder));
    EXPECT_FALSE(std::filesystem::exists(autostartEntryPath(folder)));
}

// The folders are really made on disk, the executables are not, so the result must not depend on
// the program file being there.
TEST(InstallPaths, TheShareFolderOfEachLayout)
{
    test::TempDataRoot root;
    const auto prefix = root.path() / "usr";
    const auto share = prefix / "share" / "vantorel-calendar";
    const auto build = root.path() / "build" / "src" / "shell";
    std::filesystem::create_directories(share);
    std::filesystem::create_directories(build);
    struct Case {
        std::filesystem::path executable;
        std::filesystem::path resources;
    };
    // The last case lies under the same prefix as the shared folder but in a lib folder of another
    // name. It therefore gets the folder of the executable, as the build tree does.
    const Case cases[] = {
        {prefix / "lib" / "vantorel-calendar" / "calendar", share}, // the calendar's own folder
        {prefix / "bin" / "vtcal", share},                          // a command on PATH
        {build / "calendar", build},                                // the build tree: beside it
        {prefix / "lib" / "other" / "calendar", prefix / "lib" / "other"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.executable.string());
        const InstallPaths p = InstallPaths::forExecutable(c.executable);
        EXPECT_EQ(p.executable, c.executable);
        EXPECT_EQ(p.resources, c.resources);
    }
}

} // namespace
} // namespace vt
