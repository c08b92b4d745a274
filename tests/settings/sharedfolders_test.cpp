/*
 * Exercises the list of shared folders that belongs to one user, from the fixed-size record on
 * disk to the paths given to callers. Each test starts with real directories under a temporary
 * root and a list loaded from the user's folder, so adding, editing and reloading work on real
 * files. Where a folder cannot be found, the list asks through a callback, and the fixture
 * supplies one that gives a fixed answer and logs the message. The later tests cover the import of
 * an old server address and the separate reader that takes only the paths from the file.
 */
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "settings/sharedfolders.h"
#include "store/records.h"
#include "support/testsupport.h"

namespace vt {
namespace {
using namespace std::string_literals;

// root has to stay the first member: the three paths are built from it during construction, and it
// is destroyed after them.
class SharedFolders : public ::testing::Test {
protected:
    test::TempDataRoot root;
    std::filesystem::path user = root.path() / "Anna";
    std::filesystem::path shareA = root.path() / "net" / "a";
    std::filesystem::path shareB = root.path() / "net" / "b";
    SharedFolderList list;
    std::vector<std::string> asked;

    void SetUp() override
    {
        // The folders must exist before a test adds them, because the tests that pass {} as the
        // question supply nobody to answer for a missing path.
        for (const auto &p : {user, shareA, shareB})
            std::filesystem::create_directories(p);
        list.load(user);
    }
    // The returned callable keeps a pointer to the fixture and a copy of the answer. Each call
    // appends to asked, so its size is the number of questions put so far.
    ReachQuestion answer(ReachAnswer a)
    {
        return [this, a](const std::string &msg) {
            asked.push_back(msg);
            return a;
        };
    }
    std::vector<int> ids() const
    {
        std::vector<int> out;
        for (const auto &it : list.items())
            out.push_back(it.id);
        return out;
    }
};

TEST_F(SharedFolders, RecordLayout)
{
    // The id takes two bytes, low byte first, and the title starts at offset 2. The path starts at
    // 32 and its field is 260 bytes wide, so the flags begin at 32 + 260 = 292.
    SharedFolderRecord r{7, "Family", "/srv/family", true, false, true};
    const std::string bytes = encodeToBytes(r);
    ASSERT_EQ(bytes.size(), 298u);
    // The explicit length 8 is needed because the second byte is zero and would otherwise end the
    // string. The literal is split since F and a are hex digits and would be read as part of the
    // \x00 escape.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x07\x00"
                                              "Family",
                                              8));
    // The s suffix keeps the terminator in the expected string: 11 characters and one zero byte
    // make the 12 compared.
    EXPECT_EQ(bytes.substr(32, 12), "/srv/family\0"s);
    EXPECT_EQ(bytes[292], 1);
    EXPECT_EQ(bytes[293], 0);
    EXPECT_EQ(bytes[294], 0) << "unavailable is never written";
    // The record was encoded with the flag set but holds 0 for it, so decoding gives false and the
    // original has to match.
    r.unavailable = false;
    EXPECT_EQ(decodeSharedFolderRecord(bytes.data()), r);
}

TEST_F(SharedFolders, IdsAndPathsAsStored)
{
    ASSERT_TRUE(list.add(shareA.string(), "", true, false, {}).ok);
    EXPECT_EQ(ids(), (std::vector<int>{1}));
    EXPECT_EQ(list.item(0)->path, shareA.string() + "/") << "used with a final slash";
    EXPECT_EQ(list.displayNameOf(0), shareA.string() + "/") << "an empty title shows the path";
    const auto stored = decodeSharedFolderRecord(test::readFile(user / "shares.vdb").data());
    EXPECT_EQ(stored.path, shareA.string()) << "stored as typed";

    ASSERT_TRUE(list.remove(1).ok);
    EXPECT_EQ(list.count(), 0);
    ASSERT_TRUE(list.add("  " + shareA.string() + " ", "A", true, false, {}).ok);
    EXPECT_EQ(ids(), (std::vector<int>{1})) << "1 again when none remains";
    ASSERT_TRUE(list.add(shareB.string(), "B", false, true, {}).ok);
    ASSERT_TRUE(list.remove(1).ok);
    ASSERT_TRUE(list.add(shareA.string(), "A", true, false, {}).ok);
    // The second folder got id 2, and after id 1 is removed the next add gets 3. A freed id is not
    // filled in while other items remain.
    EXPECT_EQ(ids(), (std::vector<int>{2, 3}));
    EXPECT_EQ(list.indexOfId(3), 1);
    // An unknown id gives the number of items, one past the last index, and not -1.
    EXPECT_EQ(list.indexOfId(9), 2);
    EXPECT_EQ(list.displayNameOf(0), "B");
    // pathOf counts from the user's own folder at 0, so shared folder i of item() and
    // displayNameOf() is i + 1 here. With two items, 2 is the last valid index and 3 gives an
    // empty path.
    EXPECT_EQ(list.pathOf(0, {}), user.string() + "/");
    EXPECT_EQ(list.pathOf(2, {}), shareA.string() + "/");
    EXPECT_EQ(list.pathOf(3, {}), "");
    EXPECT_EQ(list.item(-1), nullptr);
}

TEST_F(SharedFolders, ValidationMessagesInOrder)
{
    ASSERT_TRUE(list.add(shareA.string(), "", true, false, {}).ok);
    std::filesystem::create_symlink(shareA, root.path() / "link-to-a");

    struct Case {
        std::string path;
        std::string message;
    };
    // The last three rows spell the stored folder differently: with a final slash, through "..",
    // and through a symbolic link. All must be recognised as the same directory.
    const Case cases[] = {
        {"   ", ShareMessage::Blank},
        {user.string(), ShareMessage::SameAsUser},
        {user.string() + "/", ShareMessage::SameAsUser},
        {shareA.string() + "/", ShareMessage::Duplicate},
        {shareA.string() + "/../a", ShareMessage::Duplicate},
        {(root.path() / "link-to-a").string(), ShareMessage::Duplicate},
    };
    for (const auto &c : cases) {
        const auto r = list.add(c.path, "", true, false, {});
        EXPECT_FALSE(r.ok) << c.path;
        EXPECT_EQ(r.message, c.message) << c.path;
    }
    EXPECT_EQ(list.count(), 1);
    // Editing an item to its own path is no duplicate.
    EXPECT_TRUE(list.edit(1, shareA.string(), "renamed", false, true, {}).ok);
    EXPECT_EQ(list.item(0)->title, "renamed");
    EXPECT_FALSE(list.edit(42, shareB.string(), "", false, false, {}).ok) << "unknown id";
    EXPECT_EQ(list.count(), 1) << "an edit never appends";
}

TEST_F(SharedFolders, MissingPathAsksRetryOrCancel)
{
    const auto later = root.path() / "later";
    // A cancelled question fails with an empty message, unlike the refusals above, which carry a
    // text to show.
    auto r = list.add(later.string(), "", true, false, answer(ReachAnswer::Cancel));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.empty());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "The shared path could not be found. \r\n " + later.string());

    // Retry finds it once it is there.
    int calls = 0;
    // The folder appears only during the second question. The first Retry therefore looks again,
    // fails and asks once more, and the second one succeeds, which makes two calls.
    r = list.add(later.string(), "", true, false, [&](const std::string &) {
        if (++calls == 2)
            std::filesystem::create_directories(later);
        return ReachAnswer::Retry;
    });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(calls, 2);
}

TEST_F(SharedFolders, UnreachableFolderIsAskedOnceThenLeftOutUntilReload)
{
    ASSERT_TRUE(list.add(shareA.string(), "A", true, false, {}).ok);
    std::filesystem::rename(shareA, root.path() / "offline");

    // Defer gives no path but leaves the item available, so the next call asks again. Cancel marks
    // it unavailable, and from then on both its path and its display name are empty without a
    // question. That makes two questions for three calls.
    EXPECT_EQ(list.pathOf(1, answer(ReachAnswer::Defer)), "") << "a scan can defer";
    EXPECT_FALSE(list.item(0)->unavailable);
    EXPECT_EQ(list.pathOf(1, answer(ReachAnswer::Cancel)), "");
    EXPECT_TRUE(list.item(0)->unavailable);
    EXPECT_EQ(list.displayNameOf(0), "");
    EXPECT_EQ(list.pathOf(1, answer(ReachAnswer::Cancel)), "");
    EXPECT_EQ(asked.size(), 2u) << "no more questions once unavailable";

    std::filesystem::rename(root.path() / "offline", shareA);
    // The flag lives only in memory, so reading the file again makes the item available once more.
    list.reload();
    EXPECT_EQ(list.pathOf(1, {}), shareA.string() + "/");
}

TEST_F(SharedFolders, OldServerAddressBecomesASharedFolder)
{
    Registry reg(Registry::defaultFile());
    ASSERT_TRUE(reg.setString(RegRoot::Machine, kProductKey, "ServerAddress", shareB.string()));
    list.load(user, &reg, LegacyShareSettings{false, true, true});
    EXPECT_EQ(list.count(), 0) << "only when the configuration asks for it";
    // The first setting allows the import. The false and true after it arrive as notify and
    // canSave.
    list.load(user, &reg, LegacyShareSettings{true, false, true});
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->title, "Shared folder");
    EXPECT_FALSE(list.item(0)->notify);
    EXPECT_TRUE(list.item(0)->canSave);
    EXPECT_FALSE(reg.queryString(RegRoot::Machine, kProductKey, "ServerAddress"));

    // Deleted even when it cannot be added.
    ASSERT_TRUE(reg.setString(RegRoot::Machine, kProductKey, "ServerAddress", shareB.string()));
    // The folder imported before was saved and is loaded again, so this address is a duplicate and
    // the count stays at 1.
    list.load(user, &reg, LegacyShareSettings{true, true, false});
    EXPECT_EQ(list.count(), 1);
    EXPECT_FALSE(reg.queryString(RegRoot::Machine, kProductKey, "ServerAddress"));
}

TEST_F(SharedFolders, PathsForReadersAreBoundedAndSlashed)
{
    SharedFolderRecord r{1, "", std::string(300, 'p'), true, true, false};
    std::string file = encodeToBytes(r);
    file.replace(32, 260, std::string(260, 'q')); // no terminator in the field
    r.path = "/srv/x";
    // The seven trailing bytes are less than a record and must be ignored, which leaves two paths.
    file += encodeToBytes(r) + "partial";
    test::writeFile(user / "shares.vdb", file);
    const auto paths = readSharedFolderPaths(user);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], std::string(260, 'q') + "/");
    EXPECT_EQ(paths[1], "/srv/x/");
}

} // namespace
} // namespace vt
