/*
 * Checks how holiday marks are merged from several comhldys.vdb files. Shared folders are read in
 * the order given and the user's folder last, and a later holiday replaces an earlier one on the
 * same day.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "display/customholidaymarks.h"
#include "support/samplerecords.h"
#include "support/testsupport.h"

namespace vt {
namespace {

class CustomHolidayMarksTest : public ::testing::Test {
protected:
    test::TempDataRoot root;
    std::filesystem::path file = root.path() / "comhldys.vdb";
};

TEST_F(CustomHolidayMarksTest, MarksFromSharedFoldersThenTheUserFolder)
{
    const auto shared1 = root.path() / "shared1";
    const auto shared2 = root.path() / "shared2";
    std::filesystem::create_directories(shared1);
    std::filesystem::create_directories(shared2);
    test::writeFile(shared1 / "comhldys.vdb", test::customHolidayBytes("Shared A", 6, 15));
    // Records simply follow one another in the file; the one with month 13 yields no mark.
    test::writeFile(shared2 / "comhldys.vdb", test::customHolidayBytes("Shared B", 6, 15) +
                                                  test::customHolidayBytes("Shared July", 7, 4) +
                                                  test::customHolidayBytes("Bad", 13, 1));
    test::writeFile(file, test::customHolidayBytes("Mine", 6, 15, "/pics/mine.bmp"));

    // The empty path and the missing folder are passed over, and shared2 behind them is still
    // read.
    const auto marks = readCustomHolidayMarks(root.path(), {shared1, "", root.path() / "missing", shared2});
    ASSERT_TRUE(marks.at(6, 15));
    // All three files have a holiday on 15 June, and the user's name and picture path win.
    EXPECT_EQ(*marks.at(6, 15), (HolidayMark{PictureId::NoPicture, "Mine", "/pics/mine.bmp"}));
    ASSERT_TRUE(marks.at(7, 4));
    EXPECT_EQ(marks.at(7, 4)->name, "Shared July");
    EXPECT_EQ(marks.at(7, 4)->imagePath, "");
    EXPECT_FALSE(marks.at(6, 16));
    EXPECT_FALSE(marks.at(13, 1));

    // Without the user's own holiday, the last shared folder's wins.
    std::filesystem::remove(file);
    EXPECT_EQ(readCustomHolidayMarks(root.path(), {shared1, shared2}).at(6, 15)->name, "Shared B");
    // With the user's file removed and no shared folders there are no marks.
    EXPECT_TRUE(readCustomHolidayMarks(root.path(), {}).empty());
}

} // namespace
} // namespace vt
