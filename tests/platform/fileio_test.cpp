/*
 * Checks file access that must neither damage data nor hang: replacing a file in one step, reading
 * with a size limit, clearing leftover temporary files and choosing a sound file. Each case works
 * in its own temporary folder and judges the result by what is left there. Special files are tried
 * in a child process, which reports its findings as text.
 */
#include <set>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/fileio.h"
#include "platform/registry.h"
#include "platform/sound.h"
#include "support/specialfiles.h"
#include "support/testsupport.h"

namespace vt {
namespace {

TEST(AtomicFileWriter, TargetChangesOnlyOnCommit)
{
    test::TempDataRoot root;
    const auto target = root.path() / "data.vdb";
    test::writeFile(target, "old");
    {
        AtomicFileWriter w(target);
        ASSERT_TRUE(w.isOpen());
        ASSERT_TRUE(w.write("new content"));
        // The new content is still apart from the target here; leaving the scope without a commit
        // must discard it.
        EXPECT_EQ(test::readFile(target), "old");
    } // destroyed without commit
    EXPECT_EQ(test::readFile(target), "old");
    // Counts the folder's entries: one means that only the target is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.path()), {}), 1) << "temporary file left behind";

    ASSERT_TRUE(writeFileAtomically(target, "new content"));
    EXPECT_EQ(test::readFile(target), "new content");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.path()), {}), 1);
}

TEST(AtomicFileWriter, FailsInAMissingFolder)
{
    test::TempDataRoot root;
    // The missing folder is not created on the way; the write just fails.
    EXPECT_FALSE(writeFileAtomically(root.path() / "nope" / "x", "x"));
}

TEST(ReadWholeFile, MissingAndTooLarge)
{
    test::TempDataRoot root;
    EXPECT_FALSE(readWholeFile(root.path() / "missing"));
    test::writeFile(root.path() / "f", "12345");
    EXPECT_EQ(readWholeFile(root.path() / "f"), "12345");
    // Five bytes against a limit of four give no result, not the first four bytes.
    EXPECT_FALSE(readWholeFile(root.path() / "f", 4));
}

} // namespace
} // namespace vt

namespace vt {
namespace {

TEST(RemoveStaleTemporaries, OnlyTheTargetsOwnTemporaryFiles)
{
    test::TempDataRoot root;
    const auto target = root.path() / "recur.vdb";
    // Only recur.vdb.aB3xYz is to go: the target's name, a dot and six letters or digits. The
    // others each miss by one thing: too short an ending (new, aB3xY), no dot, another target, or
    // a hyphen among the six.
    for (const char *name : {"recur.vdb", "recur.vdb.aB3xYz", "recur.vdb.new", "recur.vdb.aB3xY", "recur.vdbXaB3xYz",
                             "other.vdb.aB3xYz", "recur.vdb.a-3xYz"})
        test::writeFile(root.path() / name, "x");
    // The ending "folder" has six letters and fits the pattern, so this entry survives only
    // because it is a directory.
    std::filesystem::create_directory(root.path() / "recur.vdb.folder");
    removeStaleTemporaries(target);
    std::set<std::string> left;
    for (const auto &e : std::filesystem::directory_iterator(root.path()))
        left.insert(e.path().filename().string());
    // A set, since directory iteration has no fixed order.
    EXPECT_EQ(left, (std::set<std::string>{"recur.vdb", "recur.vdb.new", "recur.vdb.aB3xY", "recur.vdbXaB3xYz",
                                           "other.vdb.aB3xYz", "recur.vdb.a-3xYz", "recur.vdb.folder"}));
}

// Whatever is under a data file's name, opening it returns at once: readers
// see no file, writers are refused and leave it as it was; the registry
// database does not open.
TEST(SpecialFiles, NeitherOpenedNorReplacedNorBlocking)
{
    for (const auto kind : test::kSpecialKinds) {
        SCOPED_TRACE(test::specialKindName(kind));
        test::TempDataRoot root;
        const auto path = root.path() / "data.vdb";
        const auto registryPath = root.path() / "registry.db";
        test::makeSpecialFile(path, kind);
        test::makeSpecialFile(registryPath, kind);
        // A plain open of a FIFO can block until the other end is opened, so the attempts run
        // apart from the test process. Each one that wrongly succeeds adds a phrase; an empty text
        // means that all were refused.
        const std::string failed = test::runInWatchedChild([&]() -> std::string {
            std::string out;
            for (const int flags : {O_RDONLY, O_RDWR, O_WRONLY, O_RDWR | O_CREAT})
                if (openFile(path, flags))
                    out += "opened with flags " + std::to_string(flags) + "; ";
            if (readWholeFile(path))
                out += "read; ";
            if (writeFileAtomically(path, "new"))
                out += "replaced; ";
            if (Registry(registryPath).isOpen())
                out += "registry opened; ";
            return out;
        });
        EXPECT_EQ(failed, "");
        EXPECT_TRUE(test::isStillSpecial(path, kind));
        EXPECT_TRUE(test::isStillSpecial(registryPath, kind));
        // The two entries are data.vdb and registry.db; a third would be a temporary file from the
        // refused write.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.path()), {}), 2) << "temporary file left";
    }
}

TEST(SpecialFiles, RegularFilesAndFoldersOpenBlocking)
{
    test::TempDataRoot root;
    test::writeFile(root.path() / "f", "x");
    const UniqueFd file = openFile(root.path() / "f", O_RDWR);
    const UniqueFd folder = openFile(root.path(), O_RDONLY | O_DIRECTORY);
    ASSERT_TRUE(file && folder);
    // The descriptor handed out must be in blocking mode, whatever flags were used while opening
    // it.
    EXPECT_EQ(::fcntl(file.get(), F_GETFL) & O_NONBLOCK, 0);
    // Close-on-exec keeps the descriptor from leaking into programs started later.
    EXPECT_NE(::fcntl(file.get(), F_GETFD) & FD_CLOEXEC, 0);
    // Without O_DIRECTORY a folder is refused, even for reading.
    EXPECT_FALSE(openFile(root.path(), O_RDONLY)) << "a folder only when asked for";
}

} // namespace
} // namespace vt

namespace vt {
namespace {

// A configured sound that is gone, unreadable or not a file gives way to the
// program's own alert sound; a special file is never handed to the player.
TEST(SoundFile, FallsBackToTheProgramsOwnAlert)
{
    test::TempDataRoot root;
    const auto own = (root.path() / "alert.wav").string();
    const auto chosen = (root.path() / "chosen.wav").string();
    const auto fifo = (root.path() / "fifo.wav").string();
    test::writeFile(own, "RIFF");
    test::writeFile(chosen, "RIFF");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string configured, fallback, expected;
    };
    // The fallback is checked like the configured file: with the FIFO in both places the answer is
    // empty, meaning that there is nothing to play.
    const Case cases[] = {
        {chosen, own, chosen},
        {(root.path() / "gone.wav").string(), own, own},
        {"", own, own},
        {fifo, own, own},
        {root.path().string(), own, own}, // a folder
        {fifo, fifo, ""},
        {"", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(playableSoundFile(c.configured, c.fallback), c.expected) << c.configured;
}

} // namespace
} // namespace vt
