#include <gtest/gtest.h>

#include <sys/stat.h>

#include "store/occasiondb.h"
#include "store/pairreader.h"
#include "store/recordfile.h"
#include "store/recordwalk.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// What a reader sees through PairReader, put back together: the index
// entries and every record an entry points at, as readPair() gives them.
PairBytes throughReader(const PairLocation &pair, PairRead how, bool &ok)
{
    PairReader reader(pair, how);
    PairBytes out;
    std::vector<std::int64_t> offsets;
    ok = reader.ok() && reader.forEachIndexPiece([&](std::string_view entries, std::uint64_t at) {
        EXPECT_EQ(at, out.index.size());
        out.index += entries;
    });
    for (const RecordAt e : recordsOf(out.index, pair.entrySize()))
        offsets.push_back(decodeOccasionIndexEntry(e.data()).recordOffset);
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    ok = ok && reader.readRecords(offsets, [&](std::int64_t offset, std::string_view record) {
        out.records.resize(std::max<std::size_t>(out.records.size(), static_cast<std::size_t>(offset) + record.size()));
        out.records.replace(static_cast<std::size_t>(offset), record.size(), record);
    });
    std::string streamed;
    ok = ok && reader.forEachRecordPiece([&](std::string_view records, std::uint64_t) { streamed += records; });
    EXPECT_EQ(streamed.substr(0, out.records.size()), out.records);
    EXPECT_EQ(streamed.size(), reader.recordBytes());
    return out;
}

OccasionRecord record(int day, const std::string &message)
{
    OccasionRecord r;
    r.date = makeDateValue(2005, 6, day, 9, 0, DateFlag::HasTime);
    r.lastNotified = neverNotified();
    r.category = 'S';
    r.notify = 1;
    r.message = message;
    return r;
}

// Every damage a pair can come with: the reader sees the pair exactly as a
// whole read does, in the user's folder (repaired) and in a shared one (read
// as the repair would leave it, nothing written).
TEST(PairReader, SeesWhatAWholeReadSees)
{
    enum Damage { None, Missing, RecordsWithoutEntries, CutRecordFile, CommittedReplacement, TrailingPartial, Fifo };
    for (const Damage damage :
         {None, Missing, RecordsWithoutEntries, CutRecordFile, CommittedReplacement, TrailingPartial, Fifo}) {
        for (const PairRead how : {PairRead::Repairing, PairRead::ReadOnly}) {
            SCOPED_TRACE(testing::Message() << "damage " << damage << ", read-only " << (how == PairRead::ReadOnly));
            test::TempDataRoot root;
            const auto pair = PairLocation::annual(root.path());
            if (damage != Missing) {
                // More than one piece of index and of records.
                std::string records, index;
                for (int i = 0; i < 4000; ++i) {
                    const OccasionRecord r = record(1 + i % 28, "Occasion " + std::to_string(i));
                    records += encodeToBytes(r);
                    index += encodeToBytes(indexEntryFor(r, i * static_cast<std::int32_t>(OccasionRecord::kSize)));
                }
                const PairWriteGuard guard(pair);
                ASSERT_EQ(replacePair(pair, records, index), ReplaceResult::Ok);
            }
            const std::string records = damage == Missing ? "" : test::readFile(pair.vdbPath());
            switch (damage) {
            case RecordsWithoutEntries:
                std::filesystem::resize_file(pair.idxPath(), 3500 * OccasionIndexEntry::kSize + 7);
                break;
            case CutRecordFile: std::filesystem::resize_file(pair.vdbPath(), 3000 * OccasionRecord::kSize + 50); break;
            case CommittedReplacement:
                test::writeFile(pair.vdbPath().string() + ".new", records.substr(0, 10 * OccasionRecord::kSize));
                test::writeFile(pair.idxPath().string() + ".new", test::readFile(pair.idxPath()).substr(0, 200));
                break;
            case TrailingPartial: test::writeFile(pair.vdbPath(), records + "partial"); break;
            case Fifo:
                std::filesystem::remove(pair.vdbPath());
                ASSERT_EQ(::mkfifo(pair.vdbPath().c_str(), 0600), 0);
                break;
            default: break;
            }
            bool ok = false;
            const PairBytes seen = throughReader(pair, how, ok);
            const auto whole = readPair(pair, how);
            ASSERT_TRUE(whole);
            EXPECT_TRUE(ok);
            EXPECT_EQ(seen.index, whole->index);
            // Only records that an entry points at and that lie whole in the
            // file were read; each is the whole read's record.
            for (const RecordAt e : recordsOf(seen.index, OccasionIndexEntry::kSize)) {
                const auto at = decodeOccasionIndexEntry(e.data()).recordOffset;
                if (!holdsRecordAt(whole->records.size(), at, OccasionRecord::kSize))
                    continue;
                EXPECT_EQ(seen.records.substr(static_cast<std::size_t>(at), OccasionRecord::kSize),
                          whole->records.substr(static_cast<std::size_t>(at), OccasionRecord::kSize));
            }
            EXPECT_LE(seen.records.size(), whole->records.size());
        }
    }
}

} // namespace
} // namespace vt
