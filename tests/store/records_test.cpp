/*
 * Pins the stored bytes of dated and monthly occasion records and of their index entries. The
 * golden tests fill a record, encode it, compare the bytes as hex and decode them again, so a
 * layout change made alike in encoder and decoder still shows. The rest covers text that overfills
 * its field, the offset shortcut and files with a cut-off tail. Monthly dates are packed in local
 * time, so that test sets its own zones.
 */
#include <gtest/gtest.h>

#include "store/occasionfields.h"
#include "store/records.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// Hex text for n zero bytes, two digits a byte: after the four letters of "Anna", zeros(156) fills
// up the 160-byte message field.
std::string zeros(std::size_t n)
{
    return std::string(2 * n, '0');
}

TEST(OccasionRecordCodec, AnnualBirthdayGoldenBytes)
{
    // Saved in 2005 with "Years" 30: the year field holds 3000 + 1975.
    OccasionRecord r;
    r.date = makeDateValue(annualStoredYear(2005, 30), 6, 15);
    r.lastNotified = neverNotified();
    r.category = Category::Birthday;
    r.notify = 1;
    r.message = "Anna";
    const std::string bytes = encodeToBytes(r);
    ASSERT_EQ(bytes.size(), 188u);
    EXPECT_EQ(test::hex(bytes), "00000000d8233141"
                                "00000000"
                                "00000000400de040"
                                "00000000"
                                "42"
                                "00"
                                "0100"
                                "416e6e61" +
                                    zeros(156));
    EXPECT_EQ(decodeOccasionRecord(bytes.data()), r);
    EXPECT_EQ(readDateValue(r.date)->year, 4975);
    // The stored 4975 less 3000 is 1975, and 2010 - 1975 = 35.
    EXPECT_EQ(annualYearCount(readDateValue(decodeOccasionRecord(bytes.data()).date)->year, 2010), 35);

    // The entry repeats the record's 12-byte date and its notify value, with the record's offset,
    // here 0, between them.
    const std::string entry = encodeToBytes(indexEntryFor(r, 0));
    EXPECT_EQ(test::hex(entry), "00000000d8233141"
                                "00000000"
                                "00000000"
                                "0100"
                                "0000");
    EXPECT_EQ(decodeOccasionIndexEntry(entry.data()), indexEntryFor(r, 0));
}

TEST(OccasionRecordCodec, TextFieldsStopAtTheirWidth)
{
    OccasionRecord r;
    // The last argument lands in the seconds field, so DateFlag::All reads back below as second
    // 31.
    r.date = makeDateValue(2005, 12, 5, 14, 30, DateFlag::All);
    r.lastNotified = neverNotified();
    r.category = 'O';
    r.message = std::string(300, 'x');
    const std::string bytes = encodeToBytes(r);
    ASSERT_EQ(bytes.size(), 188u);
    EXPECT_EQ(bytes.back(), '\0') << "a stored message always ends with a zero";
    EXPECT_EQ(decodeOccasionRecord(bytes.data()).message, std::string(159, 'x'));

    // A foreign file may fill the whole field: the reader stops at the width.
    std::string full = bytes;
    // The message runs from byte 28 to the record's end at 188. With no zero left in it, only the
    // width keeps the decoder inside the buffer.
    full.replace(28, 160, std::string(160, 'y'));
    EXPECT_EQ(decodeOccasionRecord(full.data()).message, std::string(160, 'y'));
    EXPECT_EQ(readDateValue(decodeOccasionRecord(full.data()).date)->second, 31);
}

TEST(MonthlyRecordCodec, SecondTuesdayAtHalfPastTwoGoldenBytes)
{
    // The round trip must hold in each zone, but the packed date is local time turned into a count
    // of seconds, so its bytes are compared for UTC alone. New York, five hours behind in
    // February, gives a number 18000 higher.
    for (const char *zone : {test::kUtc, test::kNewYork, test::kSydney}) {
        test::ScopedTimeZone tz(zone);
        MonthlyOccasionRecord m;
        m.notify = 16; // 15 minutes ahead
        m.category = Category::Meeting;
        m.weekday = 3;     // Tuesday
        m.weekOfMonth = 2; // 2nd
        // The month slot takes the week number and the day slot the weekday, so the second Tuesday
        // is packed as 3 February, with the flags as second 21.
        m.packedDate = *makeTimeStamp32(2005, m.weekOfMonth, m.weekday, 14, 30,
                                        DateFlag::MonthlyByWeekday | DateFlag::AdvanceInMinutes | DateFlag::HasTime);
        m.lastNotified = neverNotifiedStamp();
        m.message = "Team";
        const auto back = readTimeStamp32(m.packedDate);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->month, 2);
        EXPECT_EQ(back->day, 3);
        EXPECT_EQ(back->hour, 14);
        EXPECT_EQ(back->minute, 30);
        EXPECT_EQ(back->second, 21);

        const std::string bytes = encodeToBytes(m);
        ASSERT_EQ(bytes.size(), 176u);
        EXPECT_EQ(decodeMonthlyOccasionRecord(bytes.data()), m);
        const std::string entry = encodeToBytes(indexEntryFor(m, 176));
        ASSERT_EQ(entry.size(), 16u);
        EXPECT_EQ(decodeMonthlyIndexEntry(entry.data()), indexEntryFor(m, 176));
        if (std::string(zone) == test::kUtc) {
            EXPECT_EQ(test::hex(bytes), "1000"
                                        "4d"
                                        "00"
                                        "7d350242"
                                        "809d9e25"
                                        "0300"
                                        "0200"
                                        "5465616d" +
                                            zeros(156));
            EXPECT_EQ(test::hex(entry), "7d350242"
                                        "0300"
                                        "1000"
                                        "0200"
                                        "0000"
                                        "b0000000");
        }
        // The conversion leaves week and weekday in the month and day slots, and turns the 32-bit
        // "never notified" stamp into its DateValue counterpart.
        const OccasionRecord shown = toOccasionRecord(m);
        EXPECT_EQ(readDateValue(shown.date), (DateFields{2005, 2, 3, 14, 30, 21}));
        EXPECT_EQ(shown.lastNotified, neverNotified());
        EXPECT_EQ(shown.message, "Team");
    }
}

// The shortcut that reads only an entry's record offset agrees with the full
// decoder for both index layouts, negative offsets included.
TEST(IndexEntryRecordOffset, MatchesTheDecodersOfBothLayouts)
{
    // Both layouts keep the offset in bytes 12 to 15. The four bytes of 0x12345678 all differ, so
    // a wrong byte order shows, and -188 shows a lost sign.
    for (const std::int32_t offset : {0, 188, 0x12345678, -188}) {
        OccasionIndexEntry dated;
        dated.date = makeDateValue(2005, 3, 17, 8, 30);
        dated.recordOffset = offset;
        dated.notify = 2;
        MonthlyIndexEntry monthly;
        monthly.packedDate = 0x4202357d;
        monthly.weekday = 3;
        monthly.weekOfMonth = 2;
        monthly.recordOffset = offset;
        EXPECT_EQ(indexEntryRecordOffset(encodeToBytes(dated).data()), offset);
        EXPECT_EQ(indexEntryRecordOffset(encodeToBytes(monthly).data()), offset);
    }
}

TEST(DecodeAll, TrailingPartialRecordIsIgnored)
{
    OccasionRecord r;
    r.date = makeDateValue(2005, 1, 1);
    r.lastNotified = neverNotified();
    r.category = 'S';
    // 476 bytes: two whole records of 188 and a tail of 100.
    std::string file = encodeToBytes(r) + encodeToBytes(r) + std::string(100, '\x7f');
    EXPECT_EQ(decodeAll<OccasionRecord>(file, decodeOccasionRecord).size(), 2u);
    EXPECT_TRUE(decodeAll<OccasionRecord>(std::string(187, 'z'), decodeOccasionRecord).empty());
}

} // namespace
} // namespace vt
