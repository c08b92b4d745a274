#include <set>

#include <gtest/gtest.h>

#include "platform/fileio.h"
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
        EXPECT_EQ(test::readFile(target), "old");
    } // destroyed without commit
    EXPECT_EQ(test::readFile(target), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.path()), {}), 1) << "temporary file left behind";

    ASSERT_TRUE(writeFileAtomically(target, "new content"));
    EXPECT_EQ(test::readFile(target), "new content");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.path()), {}), 1);
}

TEST(AtomicFileWriter, FailsInAMissingFolder)
{
    test::TempDataRoot root;
    EXPECT_FALSE(writeFileAtomically(root.path() / "nope" / "x", "x"));
}

TEST(ReadWholeFile, MissingAndTooLarge)
{
    test::TempDataRoot root;
    EXPECT_FALSE(readWholeFile(root.path() / "missing"));
    test::writeFile(root.path() / "f", "12345");
    EXPECT_EQ(readWholeFile(root.path() / "f"), "12345");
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
    for (const char *name : {"recur.vdb", "recur.vdb.aB3xYz", "recur.vdb.new", "recur.vdb.aB3xY", "recur.vdbXaB3xYz",
                             "other.vdb.aB3xYz", "recur.vdb.a-3xYz"})
        test::writeFile(root.path() / name, "x");
    std::filesystem::create_directory(root.path() / "recur.vdb.folder");
    removeStaleTemporaries(target);
    std::set<std::string> left;
    for (const auto &e : std::filesystem::directory_iterator(root.path()))
        left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"recur.vdb", "recur.vdb.new", "recur.vdb.aB3xY", "recur.vdbXaB3xYz",
                                           "other.vdb.aB3xYz", "recur.vdb.a-3xYz", "recur.vdb.folder"}));
}

} // namespace
} // namespace vt
