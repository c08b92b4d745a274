/*
 * Checks that marking a record as notified changes only its last-notified field, and only while
 * the file still holds the bytes the caller read. The tests append records, take a write guard on
 * the pair, build a marker from it, and then compare the file's bytes with those from before.
 * Marks are made one at a time by offset and expected bytes, or in batches from inside the
 * callback that delivers a piece of records. A last test covers the walk that splits bytes into
 * fixed-size records.
 */
#include <gtest/gtest.h>

#include <fcntl.h>

#include <tuple>

#include "platform/fileio.h"
#include "store/occasiondb.h"
#include "store/pairmarker.h"
#include "store/recordwalk.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// Records built here differ only in their message, so a message is enough to tell which record a
// file position holds. Each starts as never notified, which makes any mark visible.
OccasionRecord dated(const std::string &message)
{
    OccasionRecord r;
    r.date = makeDateValue(2005, 12, 5, 9, 0, DateFlag::HasTime);
    r.lastNotified = neverNotified();
    r.category = 'S';
    r.notify = 1;
    r.message = message;
    return r;
}

MonthlyOccasionRecord monthly(const std::string &message)
{
    MonthlyOccasionRecord m;
    m.notify = 1;
    m.category = 'M';
    m.weekday = 2;
    m.weekOfMonth = 1;
    // The dereference relies on this date fitting the 32-bit stamp.
    m.packedDate = *makeTimeStamp32(2005, 1, 2, 9, 0, DateFlag::MonthlyByWeekday | DateFlag::HasTime);
    m.lastNotified = neverNotifiedStamp();
    m.message = message;
    return m;
}

class Marker : public ::testing::Test {
protected:
    test::TempDataRoot root;
    test::ScopedTimeZone tz{test::kNewYork};
};

TEST_F(Marker, WritesOnlyTheLastNotifiedFieldOfTheRecordRead)
{
    const auto pair = PairLocation::ofYear(root.path(), 2005);
    ASSERT_TRUE(appendOccasion(pair, dated("A")).ok);
    ASSERT_TRUE(appendOccasion(pair, dated("B")).ok);
    const std::string before = test::readFile(pair.vdbPath());
    // Records are 188 bytes and lie in append order, so A starts at 0 and B at 188. These copies
    // stand for what a caller read earlier.
    const std::string a = before.substr(0, 188), b = before.substr(188, 188);
    const auto moment = makeDateValue(2005, 12, 5, 10, 0, 0);
    {
        const PairWriteGuard guard(pair);
        // The marker is declared after the guard, so it is destroyed first and the lock outlasts
        // it.
        PairMarker marker(guard, pair);
        EXPECT_EQ(marker.markOccasionNotified(188, a, moment), MarkResult::Changed) << "B is there, not A";
        EXPECT_EQ(marker.markOccasionNotified(376, b, moment), MarkResult::Changed) << "past the end";
        EXPECT_EQ(marker.markOccasionNotified(100, b, moment), MarkResult::Changed) << "between records";
        // Right offset, but only 187 expected bytes: a length that is not a whole record is
        // refused.
        EXPECT_EQ(marker.markOccasionNotified(188, b.substr(1), moment), MarkResult::Changed);
        EXPECT_EQ(marker.markMonthlyNotified(0, a, 1), MarkResult::Unavailable) << "not a monthly pair";
        // All refusals come before the one valid mark, so this single comparison proves that none
        // of them wrote anything.
        EXPECT_EQ(test::readFile(pair.vdbPath()), before);
        EXPECT_EQ(marker.markOccasionNotified(188, b, moment), MarkResult::Marked);
    }
    const std::string after = test::readFile(pair.vdbPath());
    // The field fills bytes 12 to 23 of the record. Everything up to file offset 200 and from 212
    // on must be unchanged, which covers the whole of A too.
    EXPECT_EQ(after.substr(0, 188 + 12), before.substr(0, 188 + 12));
    EXPECT_EQ(after.substr(188 + 24), before.substr(188 + 24));
    EXPECT_EQ(decodeOccasionRecord(after.data() + 188).lastNotified, moment);
    EXPECT_EQ(test::readFile(pair.idxPath()).size(), 40u) << "the index is left alone";
}

TEST_F(Marker, MonthlyStampAndMissingFile)
{
    ASSERT_TRUE(appendMonthly(root.path(), monthly("Team")).ok);
    const auto pair = PairLocation::monthly(root.path());
    const std::string before = test::readFile(pair.vdbPath());
    {
        const PairWriteGuard guard(pair);
        PairMarker marker(guard, pair);
        EXPECT_EQ(marker.markOccasionNotified(0, before, makeDateValue(2005, 1, 1)), MarkResult::Unavailable);
        // Four different byte values make the order on disk visible: the lowest byte, 0d, comes
        // first, at bytes 8 to 11 of the record.
        EXPECT_EQ(marker.markMonthlyNotified(0, before, 0x0A0B0C0D), MarkResult::Marked);
    }
    const std::string after = test::readFile(pair.vdbPath());
    EXPECT_EQ(test::hex(after.substr(8, 4)), "0d0c0b0a");
    EXPECT_EQ(after.substr(0, 8), before.substr(0, 8));
    EXPECT_EQ(after.substr(12), before.substr(12));

    const auto none = PairLocation::ofYear(root.path(), 1999);
    // No record was ever appended for 1999, so the guard and marker are built for a pair that has
    // no record file.
    const PairWriteGuard guard(none);
    PairMarker marker(guard, none);
    EXPECT_EQ(marker.markOccasionNotified(0, std::string(188, '\0'), makeDateValue(2005, 1, 1)),
              MarkResult::Unavailable);
    EXPECT_FALSE(std::filesystem::exists(none.vdbPath())) << "marking never creates a file";
}

// The marks of one piece that lie close together go out with one write. Each
// is still checked against the record as the file holds it at the write: a
// record that a program outside the lock changed after the piece was read
// keeps that program's bytes, while the other marks of the batch are written;
// a mark that names no whole record of the piece is refused. Nothing but the
// marked fields changes.
TEST_F(Marker, APieceOfMarksIsCheckedRecordByRecordAndWrittenOnce)
{
    const auto pair = PairLocation::ofYear(root.path(), 2005);
    for (const char *m : {"A", "B", "C", "D"})
        ASSERT_TRUE(appendOccasion(pair, dated(m)).ok);
    const auto moment = makeDateValue(2005, 12, 5, 10, 0, 0);
    using M = PairMarker::PieceMark;
    std::string changedB;
    std::vector<MarkResult> results;
    {
        const PairWriteGuard guard(pair, PairWriteGuard::Work::MarksInPlace);
        PairMarker marker(guard, pair);
        int pieces = 0;
        // A failed ASSERT inside the callback leaves only the callback, not the test. The results
        // then stay empty and the comparison after the guard's scope fails as well.
        ASSERT_TRUE(marker.forEachPiece([&](std::string_view records, std::uint64_t at) {
            ++pieces;
            EXPECT_EQ(at, 0u);
            ASSERT_EQ(records.size(), 4u * 188);
            // Another program rewrites B (a new message) behind the lock.
            OccasionRecord b = dated("B, moved");
            changedB = encodeToBytes(b);
            // Opens the file separately and writes without the guard, after the piece was read but
            // before the marks are made. The marker's copy of B is therefore out of date.
            const UniqueFd other = openFile(pair.vdbPath(), O_RDWR);
            ASSERT_TRUE(other && writeAllAt(other.get(), changedB, 188));
            // In order: A, the rewritten B, D, an offset inside A, and 4 * 188 = 752, which is
            // just past the last record. C is left out on purpose.
            const M marks[] = {{0, moment}, {188, moment}, {3 * 188, moment}, {100, moment}, {4 * 188, moment}};
            results = marker.markInPiece(marks);
        }));
        EXPECT_EQ(pieces, 1);
    }
    EXPECT_EQ(results, (std::vector<MarkResult>{MarkResult::Marked, MarkResult::Changed, MarkResult::Marked,
                                                MarkResult::Changed, MarkResult::Changed}));
    const std::string after = test::readFile(pair.vdbPath());
    ASSERT_EQ(after.size(), 4u * 188);
    EXPECT_EQ(after.substr(188, 188), changedB) << "the other program's bytes stand";
    // C lies between two marked records, so a write spanning A to D must put its bytes back as
    // they were, still never notified.
    for (const auto &[at, message, marked] : {std::tuple{0, "A", true}, {2 * 188, "C", false}, {3 * 188, "D", true}}) {
        const auto r = decodeOccasionRecord(after.data() + at);
        EXPECT_EQ(r.message, message);
        EXPECT_EQ(r.lastNotified, marked ? moment : neverNotified()) << message;
        EXPECT_EQ(r.date, dated(message).date);
    }
}

// Marks far apart in one piece are read and written each on its own: the
// results come back in the order asked, whatever the order of the offsets,
// and records between them, even one another program changed meanwhile,
// keep their bytes.
TEST_F(Marker, MarksFarApartInAPieceAreWrittenEachOnItsOwn)
{
    const auto pair = PairLocation::ofYear(root.path(), 2005);
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(appendOccasion(pair, dated("R" + std::to_string(i))).ok);
    const auto moment = makeDateValue(2005, 12, 5, 10, 0, 0);
    using M = PairMarker::PieceMark;
    const std::string changed = encodeToBytes(dated("changed"));
    std::vector<MarkResult> results;
    {
        const PairWriteGuard guard(pair, PairWriteGuard::Work::MarksInPlace);
        PairMarker marker(guard, pair);
        // The offsets below count from the start of the file. They fit because 60 records, 11280
        // bytes, are expected to arrive as one piece starting at 0.
        ASSERT_TRUE(marker.forEachPiece([&](std::string_view, std::uint64_t) {
            const UniqueFd other = openFile(pair.vdbPath(), O_RDWR);
            // Record 30 is also marked below and must be refused. Record 15 is not marked but lies
            // between marks 1 and 59, so it would lose its new bytes if the whole stretch were
            // written back from the piece.
            for (const int record : {15, 30})
                ASSERT_TRUE(other && writeAllAt(other.get(), changed, record * 188));
            // The offsets are deliberately out of order, 59, 0, 30, 1. The Changed result must
            // come third, in the place of record 30, even if the marker sorts them for its work.
            const M marks[] = {{59 * 188, moment}, {0, moment}, {30 * 188, moment}, {188, moment}};
            results = marker.markInPiece(marks);
        }));
    }
    EXPECT_EQ(results, (std::vector<MarkResult>{MarkResult::Marked, MarkResult::Marked, MarkResult::Changed,
                                                MarkResult::Marked}));
    const std::string after = test::readFile(pair.vdbPath());
    ASSERT_EQ(after.size(), 60u * 188);
    for (int i = 0; i < 60; ++i) {
        const auto r = decodeOccasionRecord(after.data() + i * 188);
        const bool byOther = i == 15 || i == 30;
        EXPECT_EQ(r.message, byOther ? "changed" : "R" + std::to_string(i));
        EXPECT_EQ(r.lastNotified, i == 0 || i == 1 || i == 59 ? moment : neverNotified()) << i;
    }
}

TEST(RecordWalk, VisitsWholeRecordsOnly)
{
    // Eight bytes at size 3 hold two whole records, at 0 and 3; the remaining "cc" is neither
    // visited nor counted.
    const std::string bytes = "aaabbbcc";
    std::vector<std::pair<std::size_t, std::string>> seen;
    for (const RecordAt r : recordsOf(bytes, 3))
        seen.emplace_back(r.offset, std::string(r.bytes));
    EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, std::string>>{{0, "aaa"}, {3, "bbb"}}));
    EXPECT_EQ(recordsOf(bytes, 3).count(), 2u);
    EXPECT_EQ(recordsOf("", 3).count(), 0u);
    // Input shorter than one record gives an empty range, so a loop over it does not run at all.
    EXPECT_EQ(recordsOf("ab", 3).begin(), recordsOf("ab", 3).end());
}

} // namespace
} // namespace vt
