/*
 * Checks how alert events are stored: 188-byte records in one file for daily and one for weekly
 * events, with the weekday kept as a day of January 1000. The fixture supplies a temporary folder;
 * records are built in memory, encoded, written there and then read through readEvents or changed
 * in place through stampEvent. A stamp names its target twice, by byte offset and by the record
 * expected there, and both have to agree before anything is written.
 */
#include <gtest/gtest.h>

#include "store/events.h"
#include "store/records.h"
#include "support/testsupport.h"

namespace vt {
namespace {

class Events : public ::testing::Test {
protected:
    test::TempDataRoot root;
    test::ScopedTimeZone tz{test::kBerlin};
};

TEST_F(Events, LayoutAndDayCodes)
{
    constexpr int Wednesday = 4;
    // Day code 1 is taken by daily events, so a weekday is stored one higher: weekday 4 becomes
    // day 5, and the date is 1000-01-05 18:45.
    const auto wednesday = makeWeeklyEvent(Wednesday, 18, 45, "Choir");
    EXPECT_EQ(wednesday.dayCode(), 5);
    EXPECT_TRUE(wednesday.isWeekly());
    EXPECT_EQ(wednesday.weekday(), Wednesday);
    EXPECT_EQ(eventFileFor(wednesday.dayCode()), EventFile::Weekly);
    EXPECT_EQ(eventFilePath(root.path(), EventFile::Weekly).filename(), "weekly.vdb");

    const std::string bytes = encodeToBytes(wednesday);
    // The checks below pin the byte layout: the event's date at 0, the last notification at 12,
    // the active flag at 24 and the message at 28.
    ASSERT_EQ(bytes.size(), 188u);
    EXPECT_EQ(decodeEventRecord(bytes.data()), wednesday);
    EXPECT_EQ(decodeDateValue(bytes.data()), makeDateValue(1000, 1, 5, 18, 45, 0));
    EXPECT_EQ(decodeDateValue(bytes.data() + 12).date, -693959.0); // never fired
    EXPECT_EQ(bytes.substr(24, 2), std::string("\x01\x00", 2));    // active, 16 bits
    EXPECT_EQ(bytes.substr(28, 5), "Choir");

    const auto daily = makeDailyEvent(7, 0, "Pills");
    EXPECT_EQ(daily.dayCode(), 1);
    EXPECT_EQ(eventFileFor(1), EventFile::Daily);
    // Any other code reads as a daily event.
    EventRecord odd = daily;
    // Day 9 would stand for weekday 8, one past the week, so it must not select the weekly file.
    odd.date = makeDateValue(1000, 1, 9, 7, 0, 0);
    EXPECT_FALSE(odd.isWeekly());
    EXPECT_EQ(odd.weekday(), 0);
    EXPECT_EQ(eventFileFor(9), EventFile::Daily);
    // An active value other than 1 is switched off.
    odd.active = 2;
    EXPECT_FALSE(odd.isActive());
}

TEST_F(Events, ReadsDailyThenWeeklyInFileOrder)
{
    auto off = makeDailyEvent(8, 0, "Switched off");
    off.active = 0;
    test::writeFile(root.path() / "alerts.vdb", encodeToBytes(makeDailyEvent(7, 0, "Pills")) + encodeToBytes(off));
    // A trailing partial record is ignored.
    test::writeFile(root.path() / "weekly.vdb", encodeToBytes(makeWeeklyEvent(1, 10, 0, "Church")) + "garbage");

    const auto events = readEvents(root.path());
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].record.message, "Pills");
    EXPECT_EQ(events[1].record.message, "Switched off");
    EXPECT_FALSE(events[1].record.isActive());
    // Offsets count from the start of each file: the second daily record sits at 188, while the
    // first weekly one is at 0 again.
    EXPECT_EQ(events[1].offset, 188);
    EXPECT_EQ(events[2].file, EventFile::Weekly);
    EXPECT_EQ(events[2].offset, 0);
    EXPECT_EQ(events[2].record.weekday(), 1);

    // A missing file contributes nothing.
    std::filesystem::remove(root.path() / "alerts.vdb");
    EXPECT_EQ(readEvents(root.path()).size(), 1u);
    EXPECT_TRUE(readEvents(root.path() / "missing").empty());
}

TEST_F(Events, StampingChangesOnlyTheLastNotifiedBytes)
{
    const auto path = root.path() / "weekly.vdb";
    const auto a = makeWeeklyEvent(2, 9, 0, "A");
    const auto b = makeWeeklyEvent(3, 9, 0, "B");
    const std::string before = encodeToBytes(a) + encodeToBytes(b);
    test::writeFile(path, before);
    const auto fired = makeDateValue(2005, 3, 8, 9, 0, 12);
    EXPECT_FALSE(stampEvent(root.path(), EventFile::Weekly, 188, a, fired)) << "B is there, not A";
    EXPECT_EQ(test::readFile(path), before);
    ASSERT_TRUE(stampEvent(root.path(), EventFile::Weekly, 188, b, fired));

    const std::string after = test::readFile(path);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Record b starts at 188 and its last notification fills bytes 200 to 211, the one range
        // allowed to differ.
        if (i < 188 + 12 || i >= 188 + 24) {
            EXPECT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
    EXPECT_EQ(readEvents(root.path(), EventFile::Weekly)[1].record.lastNotified, fired);

    // Never past the last whole record, never between records, never a new file.
    EXPECT_FALSE(stampEvent(root.path(), EventFile::Weekly, 376, b, fired));
    // Offset 100 lies inside the first record, and -188 is a multiple of the record size but
    // negative; 376 above is the end of the two-record file.
    EXPECT_FALSE(stampEvent(root.path(), EventFile::Weekly, 100, b, fired));
    EXPECT_FALSE(stampEvent(root.path(), EventFile::Weekly, -188, b, fired));
    EXPECT_FALSE(stampEvent(root.path(), EventFile::Daily, 0, a, fired));
    EXPECT_EQ(test::readFile(path), after);
    EXPECT_FALSE(std::filesystem::exists(root.path() / "alerts.vdb"));
    EXPECT_FALSE(std::filesystem::exists(root.path() / "weekly.idx"));
}

// A day code of 9 or more reads as every day; a firing writes the date back
// as a daily event's, and nothing else of the record but its stamp.
TEST_F(Events, StampingWritesAnOutOfRangeDayCodeBackAsDaily)
{
    auto odd = makeDailyEvent(7, 30, "Odd code");
    odd.date = makeDateValue(1000, 1, 12, 7, 30, 0);
    const auto path = root.path() / "alerts.vdb";
    const std::string before = encodeToBytes(odd);
    test::writeFile(path, before);
    const auto fired = makeDateValue(2005, 3, 8, 7, 31, 0);
    ASSERT_TRUE(stampEvent(root.path(), EventFile::Daily, 0, odd, fired));
    const auto after = readEvents(root.path(), EventFile::Daily).at(0).record;
    EXPECT_EQ(after.date, makeDateValue(1000, 1, 1, 7, 30, 0));
    EXPECT_EQ(after.lastNotified, fired);
    // Bytes 0 to 23 hold the two dates; from 24 on the record has to be untouched.
    EXPECT_EQ(test::readFile(path).substr(24), before.substr(24));
}

} // namespace
} // namespace vt
