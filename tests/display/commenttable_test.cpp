/*
 * Checks the monthly comments at three levels: the in-memory table that cuts and normalises text,
 * the load and save functions that keep one file per folder and year, and MonthComments, which
 * holds the open table and saves it when the user or year changes. The file is the table's bytes
 * as they stand, 2240 of them, with month n starting at n x 160. Several tests save, reload and
 * save again, so each result depends on what the previous step left on disk.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "display/commenttable.h"
#include "display/monthcomments.h"
#include "support/testsupport.h"

namespace vt {
namespace {

TEST(CommentTable, TextIsCutTo159BytesWithCrLfBreaks)
{
    struct Case {
        const char *name;
        std::string typed;
        std::string stored;
    };
    const std::string x158(158, 'x');
    const std::string x159(159, 'x');
    // A line break costs two bytes once stored. After 158 characters it would end at byte 160, so
    // it is dropped along with the text behind it; after 157 it ends exactly at 159 and stays, and
    // only the z is cut.
    const Case cases[] = {
        {"short", "Pay rent", "Pay rent"},
        {"LF becomes CR LF", "a\nb", "a\r\nb"},
        {"CR LF stays", "a\r\nb", "a\r\nb"},
        {"lone CR becomes CR LF", "a\rb", "a\r\nb"},
        {"159 bytes fit", x159, x159},
        {"a 160th byte is cut", x159 + "y", x159},
        {"a break that does not fit whole is dropped", x158 + "\nz", x158},
        {"a break that fits whole stays", std::string(157, 'x') + "\nz", std::string(157, 'x') + "\r\n"},
        {"the text ends at a zero byte", std::string("ab\0cd", 5), "ab"},
        {"Windows-1252 bytes count one each", std::string(159, '\xe9') + "\xe9", std::string(159, '\xe9')},
    };
    for (const Case &c : cases) {
        CommentTable t;
        // setComment returns the text as stored, so a caller can see what was cut or converted.
        EXPECT_EQ(t.setComment(5, c.typed), c.stored) << c.name;
        EXPECT_EQ(t.comment(5), c.stored) << c.name;
        // The slot ends with a zero whatever was typed.
        EXPECT_EQ(t.bytes()[5 * CommentTable::kSlotSize + CommentTable::kCommentMax], '\0') << c.name;
        // The longest text must not spill into the next month's slot.
        EXPECT_EQ(t.comment(6), "") << c.name;
    }
    CommentTable t;
    // Months outside 1 to 12 are refused, although 2240 bytes make 14 slots, 0 to 13; those two
    // outer slots stay zero.
    EXPECT_EQ(t.setComment(0, "x"), "");
    EXPECT_EQ(t.setComment(13, "x"), "");
    EXPECT_TRUE(t.allZero());
}

class CommentFiles : public ::testing::Test {
protected:
    test::TempDataRoot root;
    std::filesystem::path folder = root.path();
};

TEST_F(CommentFiles, FileIsTheTableByteForByte)
{
    CommentTable t;
    t.setComment(1, "January");
    t.setComment(12, "Gifts\nCards");
    EXPECT_EQ(saveComments(folder, 2005, t), CommentSave::Written);
    const std::string bytes = test::readFile(folder / "comm2005.vdb");
    ASSERT_EQ(bytes.size(), 2240u);
    std::string expected(2240, '\0');
    // Each replacement has the length of the text it puts in, so the expected size stays 2240.
    // Gifts, CR LF and Cards make 5 + 2 + 5 = 12 bytes.
    expected.replace(160, 7, "January");
    expected.replace(12 * 160, 12, "Gifts\r\nCards");
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(loadComments(folder, 2005), t);
    EXPECT_TRUE(loadComments(folder, 2006).allZero());
}

TEST_F(CommentFiles, NothingIsWrittenWhenNothingChanged)
{
    // A missing file counts as an empty table, so saving an empty one creates no file.
    EXPECT_EQ(saveComments(folder, 2005, CommentTable{}), CommentSave::Unchanged);
    EXPECT_FALSE(std::filesystem::exists(folder / "comm2005.vdb"));

    CommentTable t;
    t.setComment(3, "same");
    EXPECT_EQ(saveComments(folder, 2005, t), CommentSave::Written);
    const auto before = std::filesystem::last_write_time(folder / "comm2005.vdb");
    CommentTable again = loadComments(folder, 2005);
    again.setComment(3, "same");
    EXPECT_EQ(saveComments(folder, 2005, again), CommentSave::Unchanged);
    // The unchanged write time shows that the file was left alone, not rewritten with equal bytes.
    EXPECT_EQ(std::filesystem::last_write_time(folder / "comm2005.vdb"), before);

    // Clearing the last comment writes the empty table over the old one.
    again.setComment(3, "");
    EXPECT_EQ(saveComments(folder, 2005, again), CommentSave::Written);
    EXPECT_EQ(test::readFile(folder / "comm2005.vdb"), std::string(2240, '\0'));
}

TEST_F(CommentFiles, EachUserAndYearKeepsItsOwnFile)
{
    const auto other = root.path() / "other";
    std::filesystem::create_directories(other);
    CommentTable mine = loadComments(folder, 2005);
    mine.setComment(4, "mine");
    EXPECT_EQ(saveComments(folder, 2005, mine), CommentSave::Written);
    // Switching user: the new user's table comes from the new folder.
    CommentTable theirs = loadComments(other, 2005);
    EXPECT_TRUE(theirs.allZero());
    theirs.setComment(4, "theirs");
    EXPECT_EQ(saveComments(other, 2005, theirs), CommentSave::Written);
    EXPECT_EQ(loadComments(folder, 2005).comment(4), "mine");
    EXPECT_EQ(loadComments(other, 2005).comment(4), "theirs");
    EXPECT_FALSE(std::filesystem::exists(folder / "comm2006.vdb"));
}

TEST_F(CommentFiles, DamagedFilesAndFailures)
{
    // A short file is no table; a long one gives its first 2240 bytes.
    test::writeFile(folder / "comm2005.vdb", "junk");
    EXPECT_TRUE(loadComments(folder, 2005).allZero());
    // Month 1 ends at the zero placed at 161 and reads as k. Month 2 has no zero in its slot, so
    // reading must stop after 159 bytes instead of running on into month 3.
    std::string longFile(2240 + 17, 'z');
    longFile[160] = 'k';
    longFile[161] = '\0';
    test::writeFile(folder / "comm2006.vdb", longFile);
    EXPECT_EQ(loadComments(folder, 2006).comment(1), "k");
    EXPECT_EQ(loadComments(folder, 2006).comment(2).size(), 159u);

    CommentTable t;
    t.setComment(1, "x");
    // The missing folder makes the save fail, and an empty folder path does too, while loading
    // from an empty path gives an empty table.
    EXPECT_EQ(saveComments(root.path() / "missing" / "folder", 2005, t), CommentSave::Failed);
    EXPECT_EQ(saveComments("", 2005, t), CommentSave::Failed);
    EXPECT_TRUE(loadComments("", 2005).allZero());
}

} // namespace
} // namespace vt

namespace vt {
namespace {

TEST_F(CommentFiles, SwitchingYearOrUserSavesTheOldTableToItsOwnFile)
{
    const auto other = root.path() / "other";
    std::filesystem::create_directories(other);
    MonthComments book;
    book.open(folder, 2005);
    book.setComment(2, "February 2005");
    // The switch must save February 2005 before it loads the 2006 table, or the text would be
    // lost.
    ASSERT_TRUE(book.switchTo(folder, 2006));
    EXPECT_EQ(book.comment(2), "");
    book.setComment(2, "February 2006");
    ASSERT_TRUE(book.switchTo(other, 2006)); // another user, same year
    EXPECT_EQ(book.comment(2), "");
    // The new user's table was loaded from their own folder, so nothing of the previous user's
    // text is left to save there.
    EXPECT_EQ(book.save(), CommentSave::Unchanged);
    EXPECT_FALSE(std::filesystem::exists(other / "comm2006.vdb"));
    EXPECT_EQ(loadComments(folder, 2005).comment(2), "February 2005");
    EXPECT_EQ(loadComments(folder, 2006).comment(2), "February 2006");

    // A save that fails keeps the table where it belongs.
    const auto gone = root.path() / "gone";
    std::filesystem::create_directories(gone);
    book.open(gone, 2007);
    book.setComment(7, "July");
    // With its folder gone, the table can no longer be saved, which makes the switch below fail.
    std::filesystem::remove_all(gone);
    EXPECT_FALSE(book.switchTo(folder, 2007));
    EXPECT_EQ(book.folder(), gone);
    EXPECT_EQ(book.year(), 2007);
    EXPECT_EQ(book.comment(7), "July");
    // The year is the same in both folders, so a switch that went ahead regardless could have put
    // July into the wrong user's file.
    EXPECT_FALSE(std::filesystem::exists(folder / "comm2007.vdb"));
}

} // namespace
} // namespace vt
