/*
 * Runs the recurring-event store against a real file in a temporary folder, under New York time
 * and a clock the tests move by hand. Most tests save records through the store, or write raw ones
 * to get ids it would not hand out, then read the file back and compare ids, fields or exact
 * bytes. Records are 204 bytes long and are addressed by id, by offset or by both, so the offsets
 * used here are mostly multiples of 204. Failed calls are checked for leaving the file as it was.
 */
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "store/recurring.h"
#include "support/testsupport.h"

namespace vt {
namespace {
using namespace std::string_literals;

// Members are set up in the order they are declared: the zone has to be in force before the
// clock's start is worked out from local time, and the root has to exist before the file path is
// built from it.
class Recurring : public ::testing::Test {
protected:
    test::TempDataRoot root;
    test::ScopedTimeZone tz{test::kNewYork};
    ManualClock clock{*makeTimeStamp32(2005, 3, 1, 12, 0, 0)};
    std::filesystem::path file = root.path() / "recur.vdb";

    // Leaves id, weekday and weekOfMonth unset, since saving fills them in. The start holds only a
    // day and timeOfDay only 9:00, on an arbitrary date.
    RecurringRecord record(const std::string &message, int startDay = 7)
    {
        RecurringRecord r;
        r.start = *makeTimeStamp32(2005, 3, startDay);
        r.timeOfDay = *makeTimeStamp32(2000, 1, 1, 9, 0, 0);
        r.message = message;
        r.every = 1;
        r.category = 'S';
        r.hasTime = 1;
        return r;
    }
    // Ids in file order, so a comparison also catches records that changed places.
    std::vector<std::int32_t> ids() const
    {
        std::vector<std::int32_t> out;
        for (const auto &e : readRecurring(root.path()))
            out.push_back(e.record.id);
        return out;
    }
    // Replaces the whole file without going through saveRecurring, which allows duplicate,
    // negative and top-of-range ids.
    void writeIds(const std::vector<std::int32_t> &list)
    {
        std::string bytes;
        for (auto id : list) {
            RecurringRecord r;
            r.id = id;
            bytes += encodeToBytes(r);
        }
        test::writeFile(file, bytes);
    }
    std::size_t filesInFolder() const
    {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(root.path()))
            ++n;
        return n;
    }
};

TEST_F(Recurring, RecordLayout)
{
    // The numbers have four different bytes each, so the hex below proves that the lowest byte is
    // stored first.
    RecurringRecord r = record("Board meeting");
    r.id = 0x01020304;
    r.end = 0x11121314;
    r.lastNotified = 0x21222324;
    r.ruleType = 1;
    r.unit = 2;
    r.every = 3;
    r.weekOfMonth = 4;
    r.weekday = 5;
    r.years = 6;
    r.notify = 7;
    r.advanceUnit = 2;
    r.hasEnd = 1;
    r.category = '{';
    const std::string bytes = encodeToBytes(r);
    ASSERT_EQ(bytes.size(), 204u);
    EXPECT_EQ(test::hex(bytes.substr(0, 4)), "04030201");
    EXPECT_EQ(test::hex(bytes.substr(8, 4)), "14131211");
    EXPECT_EQ(test::hex(bytes.substr(16, 4)), "24232221");
    EXPECT_EQ(bytes.substr(20, 14), "Board meeting\0"s);
    // Ten 16-bit fields from byte 180, then the category in byte 200. weekOfMonth (4) is stored
    // before weekday (5).
    EXPECT_EQ(test::hex(bytes.substr(180, 21)), "01000200030004000500060007000200010001007b");
    // Three zero bytes pad the record from 201 to 204.
    EXPECT_EQ(bytes.substr(201), std::string(3, '\0'));
    // The start and timeOfDay bytes, 4 to 7 and 12 to 15, are checked by this round trip alone.
    EXPECT_EQ(decodeRecurringRecord(bytes.data()), r);
}

// Weekdays count from 1 for Sunday. The week is the day's block of seven counted from the 1st, not
// a calendar row: the 7th is still in week 1 and the 8th opens week 2. A fifth block is stored as
// 1, as for the 29th and the 31st.
TEST_F(Recurring, WeekFieldsComeFromTheStartDate)
{
    // March 2005 begins on a Tuesday.
    const std::vector<std::tuple<int, int, int>> cases = {
        {1, 3, 1}, {7, 2, 1}, {8, 3, 2}, {14, 2, 2}, {22, 3, 4}, {28, 2, 4}, {29, 3, 1}, {31, 5, 1},
    };
    for (const auto &[day, weekday, week] : cases) {
        RecurringRecord r = record("x", day);
        r.ruleType = RecurRule::Annually;
        ASSERT_TRUE(fillWeekFields(r));
        EXPECT_EQ(r.weekday, weekday) << day;
        EXPECT_EQ(r.weekOfMonth, week) << day;
    }
}

// Around New York's changes of 2026 (8 March, 1 November): days keep the
// time on the clock, hours and minutes are real time.
TEST_F(Recurring, NoticeMoments)
{
    const auto local = [](int mo, int d, int h, int mi) { return *localToEpoch(LocalFields{2026, mo, d, h, mi, 0}); };
    struct Case {
        const char *name;
        std::int16_t notify, unit;
        std::int64_t occurrence, notice;
    };
    // A notify value above 1 means notify - 1 units ahead: 11 is ten days, from 8 March back to 26
    // February. Unit 0 is days, 1 hours and 2 minutes. Eight real hours before 9:00 on 8 March is
    // midnight on the clock, not 1:00, because the hour from 2:00 is skipped. Ninety minutes
    // before 2:00 on 1 November is 1:30 daylight time, because the hour from 1:00 runs twice.
    const Case cases[] = {
        {"notify 0", 0, 0, local(3, 8, 9, 0), local(3, 8, 9, 0)},
        {"notify 1: at its time", 1, 0, local(3, 8, 9, 0), local(3, 8, 9, 0)},
        {"1 day over the spring change", 2, 0, local(3, 8, 9, 0), local(3, 7, 9, 0)},
        {"1 day over the autumn change", 2, 0, local(11, 1, 9, 0), local(10, 31, 9, 0)},
        {"10 days back over a month end", 11, 0, local(3, 8, 9, 0), local(2, 26, 9, 0)},
        {"an unknown unit counts days", 2, 7, local(3, 8, 9, 0), local(3, 7, 9, 0)},
        {"8 hours over the spring change", 9, 1, local(3, 8, 9, 0), local(3, 8, 9, 0) - 8 * 3600},
        {"90 minutes over the autumn change", 91, 2, local(11, 1, 2, 0), local(11, 1, 2, 0) - 90 * 60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecurringRecord r;
        r.notify = c.notify;
        r.advanceUnit = c.unit;
        EXPECT_EQ(recurringNoticeMoment(r, c.occurrence), c.notice);
    }
    EXPECT_EQ(local(3, 8, 9, 0) - local(3, 7, 9, 0), 23 * 3600) << "the spring day is an hour short";
}

TEST_F(Recurring, AddFindEditDelete)
{
    std::int32_t id = 0;
    // An id of 0 asks for a new record, and any other id edits that record. The last argument
    // receives the id that was used.
    ASSERT_TRUE(saveRecurring(root.path(), record("First"), 0, clock, FolderAccess::Writable, &id).ok);
    EXPECT_EQ(id, 1);
    ASSERT_TRUE(saveRecurring(root.path(), record("Second"), 0, clock, FolderAccess::Writable, &id).ok);
    EXPECT_EQ(id, 2);
    ASSERT_TRUE(saveRecurring(root.path(), record("Third"), 0, clock).ok);
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{1, 2, 3}));

    const auto found = findRecurring(root.path(), 2);
    ASSERT_TRUE(found.result.ok);
    // The second record starts one record length into the file.
    EXPECT_EQ(found.entry.offset, 204);
    EXPECT_EQ(found.entry.record.message, "Second");
    // Saving stamps lastNotified with the clock's time, though the record passed in had none.
    EXPECT_EQ(found.entry.record.lastNotified, clock.now());
    EXPECT_EQ(found.entry.record.weekday, 2); // 2005-03-07 is a Monday
    EXPECT_EQ(found.entry.record.weekOfMonth, 1);

    // An edit keeps the record's place and id.
    clock.advance(3600);
    // The record passed in carries no id of its own; the third argument decides which one is
    // replaced. The hour added to the clock lets the check below tell a fresh stamp from the old
    // one.
    ASSERT_TRUE(saveRecurring(root.path(), record("Second, edited"), 2, clock, FolderAccess::Writable, &id).ok);
    EXPECT_EQ(id, 2);
    const auto all = readRecurring(root.path());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].record.message, "Second, edited");
    EXPECT_EQ(all[1].record.lastNotified, clock.now());
    EXPECT_EQ(all[2].record.message, "Third");

    const std::string before = test::readFile(file);
    // An edit of an unknown id fails instead of adding a record, and the bytes compared below stay
    // the same.
    EXPECT_EQ(saveRecurring(root.path(), record("Gone"), 9, clock).message,
              "The entry could not be found. It may have been deleted.");
    EXPECT_EQ(findRecurring(root.path(), 9).result.message, "The entry could not be found");
    EXPECT_EQ(test::readFile(file), before);

    const auto removed = deleteRecurring(root.path(), 2);
    EXPECT_TRUE(removed.ok);
    EXPECT_EQ(removed.count, 1);
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{1, 3}));
    // Rewrites go through a temporary file that is renamed: nothing is left
    // beside the file but the folder's lock file.
    EXPECT_EQ(filesInFolder(), 2u);
}

TEST_F(Recurring, DeleteRemovesEveryRecordWithTheId)
{
    // Id 4 stands both first and between others, so removal must go on past the first match and
    // keep the order of the rest.
    writeIds({4, 7, 4, 5});
    const auto result = deleteRecurring(root.path(), 4);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.count, 2);
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{7, 5}));
    // An id that is not there changes nothing.
    EXPECT_EQ(deleteRecurring(root.path(), 4).count, 0);
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{7, 5}));
}

TEST_F(Recurring, NewIdsNeverRepeatAnExistingId)
{
    struct Case {
        std::vector<std::int32_t> existing;
        std::int32_t expected;
    };
    // The last record's id + 1 is tried first. In the fourth case that gives 3, which is free, so
    // the top-of-range id before it does not matter. In the fifth, -5 + 1 is below 1, so numbering
    // starts at 1.
    const std::vector<Case> cases = {
        {{5, 2}, 3},          // the last id + 1
        {{3, 2}, 4},          // 3 is taken: above the highest
        {{7, 0x7FFFFFFF}, 1}, // the top of the range: the lowest free id
        {{1, 0x7FFFFFFF, 2}, 3},
        {{-5}, 1},
    };
    for (const auto &c : cases) {
        writeIds(c.existing);
        std::int32_t id = 0;
        ASSERT_TRUE(saveRecurring(root.path(), record("New"), 0, clock, FolderAccess::Writable, &id).ok);
        EXPECT_EQ(id, c.expected);
    }
}

TEST_F(Recurring, FailuresLeaveTheFileAlone)
{
    EXPECT_EQ(deleteRecurring(root.path(), 1).message, DbMessage::CouldNotOpen);
    EXPECT_EQ(findRecurring(root.path(), 1).result.message, DbMessage::CouldNotOpen);
    // Access is refused before anything is written: the file does not even come into being.
    EXPECT_EQ(saveRecurring(root.path(), record("x"), 0, clock, FolderAccess::ReadOnly).message,
              DbMessage::NoPermission);
    EXPECT_FALSE(std::filesystem::exists(file));

    // A folder that cannot be written.
    ASSERT_TRUE(saveRecurring(root.path(), record("Kept"), 0, clock).ok);
    const std::string before = test::readFile(file);
    ::chmod(root.path().c_str(), 0500);
    // Asks the system whether the mode takes effect, so the checks are skipped for a user it does
    // not bind.
    if (::access(root.path().c_str(), W_OK) != 0) { // root ignores the mode
        // Mode 0500 takes write permission from the folder, not from the file, but a rewrite has
        // to create its temporary file in that folder.
        EXPECT_EQ(saveRecurring(root.path(), record("x"), 0, clock).message, DbMessage::CouldNotOpen);
        EXPECT_FALSE(deleteRecurring(root.path(), 1).ok);
    }
    ::chmod(root.path().c_str(), 0700);
    EXPECT_EQ(test::readFile(file), before);
}

TEST_F(Recurring, MarkingNotifiedWritesOnlyTheStamp)
{
    ASSERT_TRUE(saveRecurring(root.path(), record("A"), 0, clock).ok);
    ASSERT_TRUE(saveRecurring(root.path(), record("B"), 0, clock).ok);
    test::writeFile(file, test::readFile(file) + "partial");
    const std::string before = test::readFile(file);

    // The offset is that of a whole record, yet the id must match too, so a stale offset cannot
    // stamp a neighbour.
    EXPECT_FALSE(markRecurringNotified(root.path(), 204, 1, 1234)); // record 2 has id 2
    EXPECT_FALSE(markRecurringNotified(root.path(), 408, 3, 1234)); // only a partial record there
    ASSERT_TRUE(markRecurringNotified(root.path(), 204, 2, 0x0A0B0C0D));
    const std::string after = test::readFile(file);
    // The stamp sits 16 bytes into the record: 204 + 16 = 220, and the four bytes end at 224.
    EXPECT_EQ(after.substr(0, 220), before.substr(0, 220));
    EXPECT_EQ(test::hex(after.substr(220, 4)), "0d0c0b0a");
    EXPECT_EQ(after.substr(224), before.substr(224));
    EXPECT_EQ(readRecurring(root.path()).size(), 2u);
}

// Marks of records near each other are one read and one write of their
// span, and each is still checked against its record's id as the span reads
// now: a wrong id, an offset between records and one past the whole records
// are left out, the rest get the stamp, and nothing else in the file changes.
TEST_F(Recurring, MarkingManyChecksEachRecord)
{
    for (const char *m : {"A", "B", "C"})
        ASSERT_TRUE(saveRecurring(root.path(), record(m), 0, clock).ok);
    test::writeFile(file, test::readFile(file) + "partial");
    const std::string before = test::readFile(file);
    RecurringMarker marker(root.path());
    // The answers follow the order of the requests, not of the file: 408 is asked first and
    // answered first. Offset 204 holds id 2, 100 lies inside the first record, and 612 is where
    // the partial record starts.
    const auto done = marker.markAll({{408, 3}, {204, 1}, {0, 1}, {100, 1}, {612, 4}}, 0x0A0B0C0D);
    EXPECT_EQ(done, (std::vector<bool>{true, false, true, false, false}));
    std::string expected = before;
    // The expected file is the old one with the stamp, lowest byte first, at 16 and 424.
    for (const std::size_t at : {0u, 408u})
        expected.replace(at + 16, 4, "\x0d\x0c\x0b\x0a");
    EXPECT_EQ(test::hex(test::readFile(file)), test::hex(expected));
}

} // namespace
} // namespace vt
