/*
 * Checks a registry of keys and typed values kept in a database file under the data root. The
 * fixture opens a fresh one for each case; handles from create and open then read and change
 * values, and the registry object offers shortcuts that take the path directly. The last cases
 * fork several processes on one file, each with its own Registry, and judge them by their exit
 * codes and by what the file holds afterwards.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/registry.h"
#include "support/testsupport.h"

namespace vt {
namespace {

class RegistryTest : public ::testing::Test {
protected:
    // Must stay before the registry: members are built in order, and the default file lies inside
    // this folder.
    test::TempDataRoot root;
    Registry reg{Registry::defaultFile()};
};

TEST_F(RegistryTest, OpenFailsUntilCreatedWithParents)
{
    ASSERT_TRUE(reg.isOpen());
    EXPECT_EQ(Registry::defaultFile(), root.path() / "registry.db");
    EXPECT_FALSE(reg.open(RegRoot::Machine, kProductKey));
    // Creates the missing keys on the way too; the next line opens one that was not created by
    // name.
    auto key = reg.create(RegRoot::Machine, std::string(kProductKey) + "\\Users\\Anna");
    ASSERT_TRUE(key);
    EXPECT_TRUE(reg.open(RegRoot::Machine, "Software\\Marrowind"));
    // The two roots are separate trees.
    EXPECT_FALSE(reg.open(RegRoot::User, kProductKey));
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirSpelling)
{
    // A closing backslash is accepted and does not name a further, empty key.
    auto key = reg.create(RegRoot::Machine, "Software\\Marrowind\\Vantorel Calendar\\");
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->setString("Last User", "Anna"));
    EXPECT_EQ(reg.queryString(RegRoot::Machine, "SOFTWARE\\marrowind\\VANTOREL CALENDAR", "last user"), "Anna");
    // Finds the value despite the other case and replaces its data, but the name stays as first
    // written.
    ASSERT_TRUE(key->setString("LAST USER", "Bob"));
    const auto values = key->values();
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].first, "Last User");
    EXPECT_EQ(values[0].second, RegValue::string("Bob"));
    ASSERT_TRUE(reg.create(RegRoot::Machine, "software\\MARROWIND\\vantorel calendar\\Users"));
    // Creating the path in another spelling must reuse the existing keys, so there is still one
    // subkey.
    EXPECT_EQ(reg.open(RegRoot::Machine, "Software")->subkeys(), (std::vector<std::string>{"Marrowind"}));
}

TEST_F(RegistryTest, MissingIsNotEmptyAndTypesAreKept)
{
    auto key = reg.create(RegRoot::User, kProductKey);
    ASSERT_TRUE(key);
    // A missing value gives no result, while one set to an empty string gives that string; callers
    // can tell them apart.
    EXPECT_FALSE(key->query("Path"));
    ASSERT_TRUE(key->setString("Path", ""));
    ASSERT_TRUE(key->query("Path"));
    EXPECT_EQ(key->queryString("Path"), "");
    ASSERT_TRUE(key->setDWord("Count", 0xDEADBEEF));
    EXPECT_EQ(key->queryDWord("Count"), 0xDEADBEEFu);
    // Types are not converted: a query for the other type gives no result, as if the value were
    // missing.
    EXPECT_FALSE(key->queryString("Count")) << "a DWORD is not a string";
    EXPECT_FALSE(key->queryDWord("Path"));
    // The length is given because the data begins with a zero byte, which would otherwise end the
    // string at once.
    ASSERT_TRUE(key->set("Blob", RegValue::binary(std::string("\0\1\2", 3))));
    EXPECT_EQ(key->query("Blob")->data, std::string("\0\1\2", 3));
    // The empty name is a valid one, apart from all others.
    ASSERT_TRUE(key->setString("", "default value"));
    EXPECT_EQ(key->queryString(""), "default value");
    EXPECT_EQ(key->queryString("Text\xE9"), std::nullopt);
    // The byte E9 alone is not valid UTF-8; names and data must keep such bytes unchanged, while
    // the ASCII letters around it still compare without case.
    ASSERT_TRUE(key->setString("Text\xE9", "caf\xE9"));
    EXPECT_EQ(key->queryString("text\xE9"), "caf\xE9");
}

TEST_F(RegistryTest, DeleteValueReportsWhetherItExisted)
{
    auto key = reg.create(RegRoot::Machine, "A");
    ASSERT_TRUE(key->setString("x", "1"));
    // Deletes the value stored as x, so the second call finds nothing and says so.
    EXPECT_TRUE(key->deleteValue("X"));
    EXPECT_FALSE(key->deleteValue("x"));
    EXPECT_FALSE(key->query("x"));
}

TEST_F(RegistryTest, EnumerationKeepsCreationOrder)
{
    auto key = reg.create(RegRoot::Machine, "Lists\\Programs");
    for (const char *n : {"Zeta", "alpha", "Mid"})
        ASSERT_TRUE(key->setString(n, n));
    ASSERT_TRUE(key->setString("ALPHA", "again")); // an update keeps its place
    // Neither sorted by name nor moved by the update: alpha stays second, with its first spelling.
    std::vector<std::string> names;
    for (const auto &[name, value] : key->values())
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Zeta", "alpha", "Mid"}));
    for (const char *n : {"k2", "k1", "k3"})
        ASSERT_TRUE(reg.create(RegRoot::Machine, std::string("Lists\\") + n));
    // Programs comes first because it was made together with Lists, before the other three.
    EXPECT_EQ(reg.open(RegRoot::Machine, "Lists")->subkeys(), (std::vector<std::string>{"Programs", "k2", "k1", "k3"}));
}

TEST_F(RegistryTest, DeleteKeyOnlyWithoutSubkeys)
{
    auto users = reg.create(RegRoot::Machine, "P\\Users\\Anna");
    ASSERT_TRUE(users->setString("Path", "/x"));
    // Refused while Anna is below it; the same call succeeds at the end, once that key is gone.
    EXPECT_FALSE(reg.deleteKey(RegRoot::Machine, "P\\Users"));
    EXPECT_TRUE(reg.deleteKey(RegRoot::Machine, "p\\users\\anna\\"));
    EXPECT_FALSE(reg.open(RegRoot::Machine, "P\\Users\\Anna"));
    // The handle outlives its key, and writing through it must not bring the key back.
    EXPECT_FALSE(users->setString("Path", "/y")) << "a handle to a deleted key writes nothing";
    EXPECT_FALSE(reg.deleteKey(RegRoot::Machine, "P\\Users\\Anna"));
    // The empty path means the root itself, which cannot be deleted.
    EXPECT_FALSE(reg.deleteKey(RegRoot::Machine, ""));
    EXPECT_TRUE(reg.deleteKey(RegRoot::Machine, "P\\Users"));
}

TEST_F(RegistryTest, ReadAccessRefusesChanges)
{
    ASSERT_TRUE(reg.create(RegRoot::Machine, "K")->setString("v", "1"));
    // The limit belongs to the handle, not to the key: the key was written through another handle
    // just before.
    auto ro = reg.open(RegRoot::Machine, "K", RegKey::Access::Read);
    ASSERT_TRUE(ro);
    EXPECT_EQ(ro->queryString("v"), "1");
    EXPECT_FALSE(ro->setString("v", "2"));
    EXPECT_FALSE(ro->deleteValue("v"));
    EXPECT_EQ(ro->queryString("v"), "1");
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceBothSucceed)
{
    constexpr int kEach = 150;
    std::vector<pid_t> kids;
    for (int p = 0; p < 2; ++p) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Each child opens the file anew and leaves the object inherited from the fixture
            // alone.
            Registry mine(Registry::defaultFile());
            for (int i = 0; i < kEach; ++i) {
                // Spreads the 150 values over seven keys per process: K0 to K2 get 22 each, K3 to
                // K6 get 21. Each value has its own name, so a lost write shows up in the total.
                const std::string path = "Hammer\\P" + std::to_string(p) + "\\K" + std::to_string(i % 7);
                if (!mine.setString(RegRoot::Machine, path, "v" + std::to_string(i), std::to_string(i)))
                    ::_exit(1);
                // Both processes overwrite this one value, so they contend for the same entry on
                // each round.
                if (!mine.setDWord(RegRoot::Machine, "Hammer", "shared", static_cast<std::uint32_t>(i)))
                    ::_exit(2);
            }
            ::_exit(0);
        }
        kids.push_back(pid);
    }
    for (pid_t pid : kids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
    }
    Registry after(Registry::defaultFile());
    for (int p = 0; p < 2; ++p) {
        std::size_t total = 0;
        for (const auto &k : after.open(RegRoot::Machine, "Hammer\\P" + std::to_string(p))->subkeys())
            total += after.open(RegRoot::Machine, "Hammer\\P" + std::to_string(p) + "\\" + k)->values().size();
        EXPECT_EQ(total, static_cast<std::size_t>(kEach));
    }
    // Each process writes rising numbers, so whichever finishes last leaves 149.
    EXPECT_EQ(after.queryDWord(RegRoot::Machine, "Hammer", "shared"), static_cast<std::uint32_t>(kEach - 1));
}

TEST(RegistryFile, ManyProcessesCreatingItAtOnceAllOpenIt)
{
    // Several programs starting on a new data folder at the same moment (the
    // calendar and calbridge users) all get the registry.
    const test::TempDataRoot root;
    constexpr int kProcesses = 12;
    // Acts as a starting gate: each child blocks until it can read one byte.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> kids;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            char c = 0;
            if (::read(go[0], &c, 1) != 1)
                ::_exit(3);
            // The file does not exist before this point, so the children compete to create it.
            Registry mine(Registry::defaultFile());
            ::_exit(mine.isOpen() && mine.setString(RegRoot::Machine, "Start", "p" + std::to_string(p), "x") ? 0 : 1);
        }
        kids.push_back(pid);
    }
    const std::string start(kProcesses, 'g');
    // One write puts in 12 bytes, one for each child, and so releases them together.
    ASSERT_EQ(::write(go[1], start.data(), start.size()), kProcesses);
    for (pid_t pid : kids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
    }
    ::close(go[0]);
    ::close(go[1]);
}

TEST(RegistryFile, UnopenableStoreFailsEveryCall)
{
    // The folder is missing and is not created. The object can still be used: calls on it fail
    // without a crash.
    Registry reg("/nonexistent-folder/registry.db");
    EXPECT_FALSE(reg.isOpen());
    EXPECT_FALSE(reg.create(RegRoot::Machine, "K"));
    EXPECT_FALSE(reg.queryString(RegRoot::Machine, "K", "v"));
}

} // namespace
} // namespace vt
