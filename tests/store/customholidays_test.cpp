/*
 * Covers the custom holiday file comhldys.vdb, a run of 330-byte records that are read and edited
 * by byte offset but deleted by their list text. That text joins the name, two spaces and
 * month/day, as in "Founders  3/1". A deleted holiday is cut out of the file, so the offsets of
 * later records shift and have to be listed again.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "store/customholidays.h"
#include "support/samplerecords.h"
#include "support/testsupport.h"

namespace vt {
namespace {

class CustomHolidays : public ::testing::Test {
protected:
    test::TempDataRoot root;
    std::filesystem::path file = root.path() / "comhldys.vdb";
};

TEST_F(CustomHolidays, RecordLayout)
{
    // Both strings are over their limits of 40 and 258 characters; the path starts at byte 45 and
    // has 306. Month and day come last, at 326, as two bytes each, low byte first: 6 gives 0600
    // and 15 gives 0f00.
    const CustomHolidayRecord r{std::string(50, 'n'), "/pics/" + std::string(300, 'p'), 6, 15};
    const std::string bytes = encodeToBytes(r);
    ASSERT_EQ(bytes.size(), 330u);
    EXPECT_EQ(bytes.substr(0, 41), std::string(40, 'n') + '\0'); // name cut to 40
    EXPECT_EQ(bytes.substr(45, 6), "/pics/");
    EXPECT_EQ(bytes.substr(45 + 258, 22), std::string(22, '\0')); // path cut to 258, reserved 0
    EXPECT_EQ(test::hex(bytes.substr(326)), "06000f00");
    const auto back = decodeCustomHolidayRecord(bytes.data());
    EXPECT_EQ(back.name.size(), 40u);
    EXPECT_EQ(back.imagePath.size(), 258u);
    EXPECT_EQ(back.month, 6);
    EXPECT_EQ(back.day, 15);
}

TEST_F(CustomHolidays, AddListEditRead)
{
    EXPECT_TRUE(listCustomHolidays(root.path()).empty());
    EXPECT_EQ(readCustomHoliday(root.path(), 0).result.message, HolidayMessage::CouldNotEdit);

    ASSERT_TRUE(saveCustomHoliday(root.path(), -1, "Company Day", "", 6, 15).ok);
    ASSERT_TRUE(saveCustomHoliday(root.path(), -1, "Founders", "/home/u/f.jpg", 3, 1).ok);
    EXPECT_EQ(listCustomHolidays(root.path()),
              (std::vector<CustomHolidayEntry>{{"Company Day  6/15", 0}, {"Founders  3/1", 330}}));

    // An edit rewrites the record in place.
    ASSERT_TRUE(saveCustomHoliday(root.path(), 0, "Company Day", "/home/u/c.gif", 6, 16).ok);
    const auto read = readCustomHoliday(root.path(), 0);
    ASSERT_TRUE(read.result.ok);
    EXPECT_EQ(read.record, (CustomHolidayRecord{"Company Day", "/home/u/c.gif", 6, 16}));
    EXPECT_EQ(listCustomHolidays(root.path()).size(), 2u);
    // Two records end at 2 * 330 = 660, so there is nothing to read there.
    EXPECT_EQ(readCustomHoliday(root.path(), 660).result.message, HolidayMessage::CouldNotEdit);

    // An edit of a record that is gone keeps the input as a new holiday.
    ASSERT_TRUE(saveCustomHoliday(root.path(), 3300, "Late", "", 1, 2).ok);
    // The offset asked for, 3300, lies far past the end; the record goes to 660, right after the
    // last one, and leaves no gap.
    EXPECT_EQ(listCustomHolidays(root.path()).back(), (CustomHolidayEntry{"Late  1/2", 660}));
}

TEST_F(CustomHolidays, RefusedInputChangesNothing)
{
    ASSERT_TRUE(saveCustomHoliday(root.path(), -1, "Kept", "", 12, 31).ok);
    const std::string before = test::readFile(file);
    struct Case {
        const char *name;
        int month, day;
        const char *message;
    };
    // 29 February is refused outright, as the record holds a month and day but no year; 28
    // February passes below.
    const std::vector<Case> cases = {
        {"", 6, 15, HolidayMessage::EmptyName},    {"Leap", 2, 29, HolidayMessage::InvalidDate},
        {"X", 4, 31, HolidayMessage::InvalidDate}, {"X", 1, 0, HolidayMessage::InvalidDate},
        {"X", 0, 1, HolidayMessage::InvalidDate},  {"X", 13, 1, HolidayMessage::InvalidDate},
    };
    for (const auto &c : cases)
        EXPECT_EQ(saveCustomHoliday(root.path(), -1, c.name, "", c.month, c.day).message, c.message) << c.name;
    EXPECT_EQ(test::readFile(file), before);
    EXPECT_TRUE(saveCustomHoliday(root.path(), -1, "Feb 28", "", 2, 28).ok);
}

TEST_F(CustomHolidays, ThreeHundredSixtyFiveAtMost)
{
    std::string bytes;
    // One record over the limit: the list stops after 365, ending at H364 because i starts at 0.
    for (int i = 0; i < 366; ++i)
        bytes += test::customHolidayBytes("H" + std::to_string(i), 1, 1);
    test::writeFile(file, bytes);
    const auto list = listCustomHolidays(root.path());
    ASSERT_EQ(list.size(), 365u);
    EXPECT_EQ(list.back().text, "H364  1/1");
    // The argument is the number of holidays there are already: 364 leaves room for one more, 365
    // for none.
    EXPECT_TRUE(checkCanAddCustomHoliday(364).ok);
    EXPECT_EQ(checkCanAddCustomHoliday(365).message, "365 holidays is the limit.");
}

TEST_F(CustomHolidays, DeleteRemovesTheFirstEntryWithTheText)
{
    // The two Twin records share a list text and differ in their last argument, so the file shows
    // which one went. The seven loose bytes at the end don't fill a record and are gone after the
    // delete.
    test::writeFile(file, test::customHolidayBytes("Twin", 3, 1, "first") + test::customHolidayBytes("Other", 3, 2) +
                              test::customHolidayBytes("Twin", 3, 1, "second") + "partial");
    const auto result = deleteCustomHoliday(root.path(), "Twin  3/1");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.count, 1);
    EXPECT_EQ(test::readFile(file),
              test::customHolidayBytes("Other", 3, 2) + test::customHolidayBytes("Twin", 3, 1, "second"));

    EXPECT_EQ(deleteCustomHoliday(root.path(), "Nobody  1/1").count, 0);
    EXPECT_EQ(test::readFile(file),
              test::customHolidayBytes("Other", 3, 2) + test::customHolidayBytes("Twin", 3, 1, "second"));
    std::filesystem::remove(file);
    EXPECT_EQ(deleteCustomHoliday(root.path(), "Other  3/2").message, HolidayMessage::CouldNotDelete);
}

} // namespace
} // namespace vt
