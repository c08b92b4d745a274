#include <filesystem>

#include <gtest/gtest.h>

#include "display/customholidaymarks.h"
#include "support/testsupport.h"

namespace vt {
namespace {

class CustomHolidayMarksTest : public ::testing::Test {
protected:
    test::TempDataRoot root;
    std::filesystem::path file = root.path() / "comhldys.vdb";

    static std::string record(const std::string &name, int month, int day, const std::string &image = "")
    {
        return encodeToBytes(CustomHolidayRecord{name, image, static_cast<std::int16_t>(month),
                                                 static_cast<std::int16_t>(day)});
    }
};

TEST_F(CustomHolidayMarksTest, MarksFromSharedFoldersThenTheUserFolder)
{
    const auto shared1 = root.path() / "shared1";
    const auto shared2 = root.path() / "shared2";
    std::filesystem::create_directories(shared1);
    std::filesystem::create_directories(shared2);
    test::writeFile(shared1 / "comhldys.vdb", record("Shared A", 6, 15));
    test::writeFile(shared2 / "comhldys.vdb",
                    record("Shared B", 6, 15) + record("Shared July", 7, 4) + record("Bad", 13, 1));
    test::writeFile(file, record("Mine", 6, 15, "/pics/mine.bmp"));

    const auto marks = readCustomHolidayMarks(root.path(), {shared1, "", root.path() / "missing", shared2});
    ASSERT_TRUE(marks.at(6, 15));
    EXPECT_EQ(*marks.at(6, 15), (HolidayMark{PictureId::NoPicture, "Mine", "/pics/mine.bmp"}));
    ASSERT_TRUE(marks.at(7, 4));
    EXPECT_EQ(marks.at(7, 4)->name, "Shared July");
    EXPECT_EQ(marks.at(7, 4)->imagePath, "");
    EXPECT_FALSE(marks.at(6, 16));
    EXPECT_FALSE(marks.at(13, 1));

    // Without the user's own holiday, the last shared folder's wins.
    std::filesystem::remove(file);
    EXPECT_EQ(readCustomHolidayMarks(root.path(), {shared1, shared2}).at(6, 15)->name, "Shared B");
    EXPECT_TRUE(readCustomHolidayMarks(root.path(), {}).empty());
}

} // namespace
} // namespace vt
