/*
 * Checks how day and recurring colours are stored: the tests save through the store's setters,
 * compare the raw file bytes and read the colours back through the getters. Day colours go to a
 * file named after the year, recurring ones to bgroe.vdb, and both hold 16-byte records. Steps
 * within a test build on the file the earlier steps left, so their order matters, while gtest
 * gives each test a new fixture.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "display/colourstore.h"
#include "support/testsupport.h"

namespace vt {
namespace {

class ColourStore : public ::testing::Test {
protected:
    test::TempDataRoot root;
    // Taken from root, so root must stay declared above it: members are initialised in declaration
    // order.
    std::filesystem::path folder = root.path();

    static std::string record(int month, int day, std::uint32_t colour, std::int32_t id)
    {
        // encodeRecord gets only a bare pointer, so the string must have its full 16 bytes
        // beforehand.
        std::string out(16, '\0');
        encodeRecord(ColourRecord{static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day), colour, id},
                     out.data());
        return out;
    }
};

TEST_F(ColourStore, DayColoursByteForByte)
{
    ASSERT_TRUE(SetDayColour(folder, 2005, 3, 5, 0x00112233));
    // Month 3, day 5 and two reserved bytes, then the colour 0x00112233 low byte first, the id (0
    // for a day colour) and four more zero bytes.
    EXPECT_EQ(test::hex(test::readFile(folder / "bg2005.vdb")), "03050000"
                                                                "33221100"
                                                                "00000000"
                                                                "00000000");
    ASSERT_TRUE(SetDayColour(folder, 2005, 3, 5, 0x00445566));
    ASSERT_TRUE(SetDayColour(folder, 2005, 3, 6, 0x00FF0000));
    // The second colour for 5 March replaced the first in its record and 6 March was appended: 2 x
    // 16 bytes.
    EXPECT_EQ(test::readFile(folder / "bg2005.vdb").size(), 32u);
    EXPECT_EQ(GetDayColour(folder, 2005, 3, 5), 0x00445566u);
    EXPECT_EQ(GetDayColour(folder, 2005, 3, 6), 0x00FF0000u);
    EXPECT_EQ(GetDayColour(folder, 2005, 3, 7), kNoColour);
    EXPECT_EQ(GetDayColour(folder, 2006, 3, 5), kNoColour);

    // Clearing keeps the record with colour 1.
    ASSERT_TRUE(SetDayColour(folder, 2005, 3, 5, kNoColour));
    EXPECT_EQ(test::readFile(folder / "bg2005.vdb").substr(0, 16), record(3, 5, 1, 0));
    EXPECT_EQ(GetDayColour(folder, 2005, 3, 5), kNoColour);
    // Clearing a day that never had a colour adds nothing.
    ASSERT_TRUE(SetDayColour(folder, 2005, 4, 1, kNoColour));
    EXPECT_EQ(test::readFile(folder / "bg2005.vdb").size(), 32u);
}

TEST_F(ColourStore, ChangesKeepOtherBytesAndAppendOnARecordBoundary)
{
    // A record with reserved bytes set by someone else, then half a record.
    std::string first = record(3, 5, 7, 0);
    first[2] = 'r';
    first[12] = 's';
    test::writeFile(folder / "bg2005.vdb", first + std::string(5, 'p'));
    // Changes only offset 4, the colour's low byte, from 7 to 9. The append below then starts at
    // 16, not at 21, so the five stray bytes are overwritten and the file ends at 32.
    ASSERT_TRUE(SetDayColour(folder, 2005, 3, 5, 9));
    std::string expected = first;
    expected[4] = 9;
    ASSERT_TRUE(SetDayColour(folder, 2005, 12, 31, 0x00ABCDEF));
    expected += record(12, 31, 0x00ABCDEF, 0);
    EXPECT_EQ(test::hex(test::readFile(folder / "bg2005.vdb")), test::hex(expected));
    EXPECT_FALSE(SetDayColour(folder, 2005, 13, 1, 5));
    EXPECT_FALSE(SetDayColour(root.path() / "no" / "folder", 2005, 1, 1, 5));
}

TEST_F(ColourStore, RecurringColoursByTheirIds)
{
    ASSERT_TRUE(SetRecurringColour(folder, 4, 0x00010203));
    ASSERT_TRUE(SetRecurringColour(folder, 9, 0x00040506));
    // Recurring records leave month and day at 0 and carry the id at offset 8.
    EXPECT_EQ(test::hex(test::readFile(folder / "bgroe.vdb")), "00000000"
                                                               "03020100"
                                                               "04000000"
                                                               "00000000"
                                                               "00000000"
                                                               "06050400"
                                                               "09000000"
                                                               "00000000");
    EXPECT_EQ(GetRecurringColour(folder, 4), 0x00010203u);
    EXPECT_EQ(GetRecurringColour(folder, 9), 0x00040506u);
    EXPECT_EQ(GetRecurringColour(folder, 5), kNoColour);
    // A deleted occasion's id keeps "no colour", so a new occasion given the
    // same id starts without one.
    ASSERT_TRUE(SetRecurringColour(folder, 9, kNoColour));
    EXPECT_EQ(GetRecurringColour(folder, 9), kNoColour);
    EXPECT_FALSE(SetRecurringColour(folder, 0, 5));
}

} // namespace
} // namespace vt
