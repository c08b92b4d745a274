/*
 * Checks how users are named, registered, listed, deleted and previewed, using a temporary data
 * root and its registry. The fixture builds a configuration environment, and startAs resolves a
 * user's folder and loads the settings to give the state of a running program. Tests pass that
 * state to the user functions and then look at three places: the returned result, the registry and
 * the files. The preview test compares snapshots of the whole root from before and after, to show
 * that looking at another user writes nothing.
 */
#include <map>

#include <gtest/gtest.h>

#include "platform/localtime.h"
#include "platform/messagebox.h"
#include "settings/registrylayout.h"
#include "settings/username.h"
#include "settings/users.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// Every file under a folder with its bytes, to see that nothing changed.
using Snapshot = std::map<std::string, std::string>;
// Keys are paths relative to the folder. Directories are entered with a marker in place of bytes,
// so a newly created empty folder shows up as a difference too.
Snapshot snapshot(const std::filesystem::path &folder)
{
    Snapshot files;
    for (const auto &e : std::filesystem::recursive_directory_iterator(folder)) {
        // SQLite's shared-memory index of the registry changes with every
        // read; the database and its log hold the data.
        if (e.path().string().ends_with("-shm"))
            continue;
        files[e.path().lexically_relative(folder).string()] = e.is_regular_file() ? test::readFile(e.path())
                                                                                  : std::string("<folder>");
    }
    return files;
}

// The names that differ between two snapshots.
std::vector<std::string> changes(const Snapshot &a, const Snapshot &b)
{
    // The first pass finds names that were removed or whose bytes differ, the second those only in
    // b. A changed file is therefore listed once.
    std::vector<std::string> names;
    for (const auto &[name, bytes] : a) {
        const auto it = b.find(name);
        if (it == b.end() || it->second != bytes)
            names.push_back(name);
    }
    for (const auto &[name, bytes] : b) {
        if (!a.count(name))
            names.push_back(name);
    }
    return names;
}

// The order of the members matters. The time zone must be set before the clock, whose start is
// noon on 15 June 2005 converted from local time. The registry, clock and look must exist before
// env is built from them, and messages before the scope that takes its address.
class Users : public ::testing::Test {
protected:
    test::TempDataRoot root;
    test::ScopedTimeZone tz{test::kNewYork};
    ManualClock clock{*localToEpoch(LocalFields{2005, 6, 15, 12, 0, 0, 0})};
    Registry registry{Registry::defaultFile()};
    SystemLook look;
    ConfigEnvironment env{registry,
                          clock,
                          look,
                          InstallPaths{root.path() / "bin" / "calendar", root.path() / "share", root.path() / "auto"},
                          {}};
    RecordingMessageService messages;
    ScopedMessageService scopedMessages{&messages};

    // Resolving comes before loading, as a start of the program for this user would do. The check
    // is an EXPECT because the ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    ConfigState startAs(const std::string &user)
    {
        ConfigState s;
        s.programFolder = root.path();
        s.currentUser = user;
        EXPECT_TRUE(ResolveUserFolder(s, env));
        LoadConfiguration(s, env);
        return s;
    }
    // Gives the folder stored for a user, or nullopt when the registry has no such value, which is
    // how a test sees that a user was never resolved.
    std::optional<std::string> pathOf(const std::string &user)
    {
        return registry.queryString(RegRoot::Machine, userKeyPath(user), RegLayout::UserPath);
    }
};

TEST_F(Users, NamesTypedIntoAddAUser)
{
    const std::string thirty(30, 'n');
    // Trailing blanks are dropped but leading ones kept, so "  Anna  " becomes "  Anna" and four
    // blanks become an empty, too short name. The reserved name is compared after this and without
    // regard to case. A refused name comes back empty, and thirty characters are still accepted.
    const struct {
        const char *typed;
        const char *name;
        const char *message;
    } cases[] = {
        {"Anna", "Anna", ""},
        {"  Anna  ", "  Anna", ""},
        {"", "", UserMessage::NameTooShort},
        {"    ", "", UserMessage::NameTooShort},
        {"a/b", "", UserMessage::BadCharacters},
        {"a\"b", "", UserMessage::BadCharacters},
        {"calendar", "", UserMessage::ReservedName},
        {"CaLeNdAr  ", "", UserMessage::ReservedName},
        {thirty.c_str(), thirty.c_str(), ""},
    };
    for (const auto &c : cases) {
        const auto check = checkNewUserName(c.typed);
        EXPECT_EQ(check.name, c.name) << c.typed;
        EXPECT_EQ(check.message, c.message) << c.typed;
    }
    EXPECT_EQ(std::string(UserMessage::BadCharacters),
              "The user name cannot contain the following characters:\r\n \\/*?\"<>|");
}

TEST_F(Users, AddListAndDeleteKeepTheRegistrySpelling)
{
    ConfigState running = startAs(std::string(kDefaultUserName));
    const std::string thirty = "A name of exactly thirty chars";
    ASSERT_EQ(thirty.size(), 30u);

    // The result of startAs is kept in running, so that the test can see that adding a user leaves
    // the current one alone.
    const auto added = addUser(root.path(), env, "Anna");
    ASSERT_TRUE(added.ok);
    EXPECT_EQ(added.name, "Anna");
    EXPECT_TRUE(std::filesystem::is_directory(root.path() / "Anna"));
    EXPECT_EQ(pathOf("Anna"), (root.path() / "Anna").string());
    EXPECT_EQ(running.currentUser, kDefaultUserName) << "adding switches nobody";

    // The same user typed in another case is that user, spelt as registered.
    const auto again = addUser(root.path(), env, "ANNA");
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.name, "Anna");
    ASSERT_TRUE(addUser(root.path(), env, thirty).ok);
    // The expected list is in the order the users were added, not sorted: a blank sorts before n,
    // which would put the thirty-character name ahead of Anna.
    EXPECT_EQ(listUsers(registry), (std::vector<std::string>{std::string(kDefaultUserName), "Anna", thirty}));
    EXPECT_EQ(registeredUserName(registry, "anna"), "Anna");

    // Deleting a user that is not the current one changes nothing else.
    test::writeFile(root.path() / "Anna" / "yearly.vdb", "x");
    // The name is typed in another case on purpose; the key registered as Anna must still be found
    // and removed.
    const auto gone = deleteUser(running, env, "aNNa");
    EXPECT_TRUE(gone.ok);
    EXPECT_FALSE(gone.switchedToDefault);
    EXPECT_EQ(gone.status, UserMessage::DeletionSuccessful);
    EXPECT_FALSE(registry.open(RegRoot::Machine, userKeyPath("Anna")));
    EXPECT_EQ(test::readFile(root.path() / "Anna" / "yearly.vdb"), "x") << "the files stay";
    EXPECT_EQ(running.currentUser, kDefaultUserName);

    const auto missing = deleteUser(running, env, "Nobody");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.status, UserMessage::DeletionUnsuccessful);
    // The default user is refused with a message of its own as well as the general status, while
    // for an unknown name the test looks only at the status.
    const auto dflt = deleteUser(running, env, kDefaultUserName);
    EXPECT_EQ(dflt.message, UserMessage::CannotDeleteDefault);
    EXPECT_EQ(dflt.status, UserMessage::DeletionUnsuccessful);
}

TEST_F(Users, DeletingTheCurrentUserSwitchesToTheDefaultUser)
{
    // The default user's own settings, to see that they are the ones loaded.
    ConfigState dflt = startAs(std::string(kDefaultUserName));
    // 42 is a marker: finding it in the running state after the deletion shows that the default
    // user's file was loaded and Bob's values were not kept.
    dflt.record.SnoozeAmount = 42;
    ASSERT_TRUE(SaveConfiguration(dflt, env));

    ASSERT_TRUE(addUser(root.path(), env, "Bob").ok);
    ConfigState running = startAs("Bob");
    ASSERT_EQ(running.userFolder, (root.path() / "Bob").string() + "/");
    const auto result = deleteUser(running, env, "BOB");
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.switchedToDefault);
    EXPECT_EQ(running.currentUser, kDefaultUserName);
    // The default user's folder is the empty string, the same value that userFolderFor gives for
    // that name.
    EXPECT_EQ(running.userFolder, "");
    EXPECT_EQ(running.record.SnoozeAmount, 42);
    // The name stored for the last user must follow the switch, or it would still name the deleted
    // user.
    EXPECT_EQ(registry.queryString(RegRoot::User, kProductKey, RegLayout::LastUser), kDefaultUserName);
}

TEST_F(Users, PreviewReadsAnotherUserAndWritesNothing)
{
    ConfigState running = startAs(std::string(kDefaultUserName));
    // The amounts 7 and 30 tell the two records apart, so a preview that returned the running
    // user's settings for Bob would be noticed.
    running.record.SnoozeAmount = 7;
    ASSERT_TRUE(SaveConfiguration(running, env));
    // Bob has settings and shared folders of his own but was never resolved:
    // no "Path", no folder yet.
    ASSERT_TRUE(registry.create(RegRoot::Machine, userKeyPath("Bob")));
    ConfigState bob;
    // The state is filled by hand because startAs would resolve the folder, and this user must
    // remain unresolved.
    bob.programFolder = root.path();
    bob.currentUser = "Bob";
    bob.record = running.record;
    bob.record.SnoozeAmount = 30;
    bob.record.UsageCounter = 99;
    ASSERT_TRUE(SaveConfiguration(bob, env));
    // Carol keeps her files in a folder of her own with a shared folder.
    const auto carolFolder = root.path() / "carol files";
    std::filesystem::create_directories(carolFolder);
    std::filesystem::create_directories(root.path() / "share1");
    SharedFolderList list;
    list.load(carolFolder);
    ASSERT_TRUE(list.add((root.path() / "share1").string(), "Team", true, true, {}).ok);
    // Carol gets a folder and a shared folder list but no saved settings, so her preview must show
    // the defaults and not the running user's record.
    ASSERT_TRUE(registry.setString(RegRoot::Machine, userKeyPath("Carol"), "Path", carolFolder.string()));
    // Put "Last User" back where the running user left it.
    ASSERT_TRUE(SaveConfiguration(running, env));

    const ConfigState before = running;
    // The snapshot has to come after the last save of the preparation, otherwise those writes
    // would count as changes made by the preview.
    const auto files = snapshot(root.path());

    const ConfigState shownBob = loadUserForPreview(running, env, "bob");
    EXPECT_EQ(shownBob.currentUser, "Bob");
    EXPECT_EQ(shownBob.record.SnoozeAmount, 30);
    EXPECT_EQ(shownBob.record.UsageCounter, 99u);
    // The folder is worked out for display only; further down the test checks that no path was
    // stored for Bob.
    EXPECT_EQ(shownBob.userFolder, (root.path() / "Bob").string() + "/");
    EXPECT_EQ(shownBob.sharedFolders.count(), 0);

    const ConfigState shownCarol = loadUserForPreview(running, env, "Carol");
    EXPECT_EQ(shownCarol.userFolder, carolFolder.string() + "/");
    EXPECT_EQ(shownCarol.record, defaultConfigRecord(env)) << "no file: the defaults";
    ASSERT_EQ(shownCarol.sharedFolders.count(), 1);
    EXPECT_EQ(shownCarol.sharedFolders.item(0)->title, "Team");

    const ConfigState shownSelf = loadUserForPreview(running, env, std::string(kDefaultUserName));
    EXPECT_EQ(shownSelf.record, running.record);

    EXPECT_EQ(changes(snapshot(root.path()), files), std::vector<std::string>{})
        << "no file, folder or registry byte changed";
    EXPECT_FALSE(pathOf("Bob"));
    // The preview gets the running state as an argument, so its record, user and list folder are
    // compared with the copy taken before.
    EXPECT_EQ(running.record, before.record);
    EXPECT_EQ(running.currentUser, before.currentUser);
    EXPECT_EQ(running.sharedFolders.folder(), before.sharedFolders.folder());
}

TEST_F(Users, NoNamedUserLandsInTheProgramFolder)
{
    const auto p = root.path();
    const auto own = (p / "Anna").string() + "/";
    // A missing, blank or slash-only path, or the program folder itself, falls back to a subfolder
    // with the user's name. A relative path such as "x" is placed under the program folder. Only
    // the default user gets the empty string.
    EXPECT_EQ(userFolderFor(p, "Anna", std::nullopt), own);
    EXPECT_EQ(userFolderFor(p, "Anna", "  "), own);
    EXPECT_EQ(userFolderFor(p, "Anna", "/"), own);
    EXPECT_EQ(userFolderFor(p, "Anna", "//"), own);
    EXPECT_EQ(userFolderFor(p, "Anna", p.string()), own);
    EXPECT_EQ(userFolderFor(p, "Anna", p.string() + "/"), own);
    EXPECT_EQ(userFolderFor(p, "Anna", "/srv/anna/"), "/srv/anna/");
    EXPECT_EQ(userFolderFor(p, "Anna", "x"), (p / "x").string() + "/");
    EXPECT_EQ(userFolderFor(p, kDefaultUserName, ""), "");
    EXPECT_EQ(userFolderFor(p, kDefaultUserName, "/"), "");

    // Saving the page: the shown user becomes current with the typed folder,
    // and nothing is written until Save has written the file.
    ConfigState state = startAs(std::string(kDefaultUserName));
    const auto there = p / "elsewhere";
    applyShownUser(state, "Anna", there.string() + "/");
    EXPECT_EQ(state.currentUser, "Anna");
    EXPECT_EQ(state.userFolder, there.string() + "/");
    EXPECT_FALSE(std::filesystem::exists(there));
    // The blanks have to go first: the last character typed is a blank, and only without it does
    // the backslash stand at the end to be removed.
    EXPECT_EQ(userPathToStore("  /srv/x\\ "), "/srv/x");
}

} // namespace
} // namespace vt
