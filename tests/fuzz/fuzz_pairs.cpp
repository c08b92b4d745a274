// The record/index pairs (vtcal<year>, yearly, monthly), with the files a
// replacement leaves behind, under every operation of the store. Whatever the
// files hold: reading finishes any interrupted write so that no record lacks
// an index entry, an appended occasion is found through the index, and a
// compaction leaves entry i pointing at record i.
#include "fuzzinput.h"

#include <cmath>

#include "platform/localtime.h"
#include "store/occasiondb.h"
#include "support/samplerecords.h"

using namespace vt;

namespace {

// The order is part of the input format: a chunk's number is an index into this list, modulo 10,
// and the seeds in makeseeds.cpp count on it (0 and 1 for the year pair, 6 and 7 for its
// replacement). Reordering would send seed bytes to other files.
constexpr const char *kFiles[] = {"vtcal2005.vdb",  "vtcal2005.idx",  "yearly.vdb",        "yearly.idx",
                                  "monthly.vdb",    "monthly.idx",    "vtcal2005.vdb.new", "vtcal2005.idx.new",
                                  "yearly.idx.new", "monthly.vdb.new"};

// Rounds down, so a record cut short at the end of the file does not count and is not picked
// below.
std::size_t wholeRecords(const PairLocation &pair, const PairBytes &b)
{
    return b.records.size() / pair.recordSize();
}

// Reading finishes interrupted writes: no record is left without an entry.
PairBytes readConsistent(const PairLocation &pair)
{
    auto bytes = readPair(pair);
    VT_FUZZ_CHECK(bytes.has_value());
    // At most, not equal: surplus index entries are allowed here, and only checkDerived demands an
    // exact match.
    VT_FUZZ_CHECK(wholeRecords(pair, *bytes) <= bytes->index.size() / pair.entrySize());
    return *bytes;
}

// After a compaction entry i points at record i with the record's fields
// (compared as bytes: a date that is not a number equals nothing).
void checkDerived(const PairLocation &pair)
{
    const auto bytes = readConsistent(pair);
    VT_FUZZ_CHECK(wholeRecords(pair, bytes) * pair.entrySize() == bytes.index.size());
    for (std::size_t i = 0; i < wholeRecords(pair, bytes); ++i) {
        // The entry must hold the byte offset of its record, not its number, so the expected entry
        // is rebuilt from the record and this offset.
        const auto at = static_cast<std::int32_t>(i * pair.recordSize());
        const std::string_view entry(bytes.index.data() + i * pair.entrySize(), pair.entrySize());
        if (pair.kind == PairKind::Monthly)
            VT_FUZZ_CHECK(entry ==
                          encodeToBytes(indexEntryFor(decodeMonthlyOccasionRecord(bytes.records.data() + at), at)));
        else
            VT_FUZZ_CHECK(entry == encodeToBytes(indexEntryFor(decodeOccasionRecord(bytes.records.data() + at), at)));
    }
}

// Tells whether an item can match at all: a NaN date is unequal even to itself, so a deletion that
// compares dates cannot recognise such a record.
bool comparable(const DateValue &d)
{
    return !std::isnan(d.date);
}

void exerciseDated(const PairLocation &pair, const fuzz::FuzzInput &in)
{
    const auto bytes = readConsistent(pair);
    const std::size_t n = wholeRecords(pair, bytes);
    // The entries come from the input, so recordOffset can be negative or far past the records.
    // The answers of both calls are dropped because either outcome is allowed. The limit of 32
    // bounds the work a large index causes.
    for (std::size_t e = 0; e < bytes.index.size() / pair.entrySize() && e < 32; ++e) {
        const auto entry = decodeOccasionIndexEntry(bytes.index.data() + e * pair.entrySize());
        readForEditing(pair, entry.recordOffset);
        findIndexEntry(pair, entry.recordOffset);
    }
    if (n > 0) {
        const std::size_t k = in.u8(0) % n;
        const auto original = decodeOccasionRecord(bytes.records.data() + k * pair.recordSize());
        findByContent(pair, original.date, original.message, original.category);
        auto updated = original;
        updated.message = "edited";
        updated.notify = 3;
        // The index offset comes from the input (0 to 5100 in steps of 20) and need not belong to
        // record k. The rewrite must succeed even so, with the record's offset and original
        // content to go by.
        VT_FUZZ_CHECK(rewriteInPlace(pair, static_cast<std::int64_t>(k * pair.recordSize()),
                                     static_cast<std::int64_t>(in.u8(1)) * 20, original, updated)
                          .ok);
        readConsistent(pair);
    }

    const auto added = test::sampleOccasion({2005, 12, 24, 18, 0, DateFlag::HasTime}, 'S', 2, "fuzz appended");
    VT_FUZZ_CHECK(appendOccasion(pair, added).ok);
    VT_FUZZ_CHECK(findByContent(pair, added.date, added.message, added.category).found());
    // A count of exactly 1 shows that the deletion took one record and no other. It also leaves
    // the pair in the compacted state that checkDerived expects.
    const auto removed = deleteByContent(pair, added.date, added.message, added.category);
    VT_FUZZ_CHECK(removed.ok && removed.count == 1);
    checkDerived(pair);

    // Read again because the deletion may have moved records, which makes the offsets in bytes
    // stale.
    const auto now = readConsistent(pair);
    if (wholeRecords(pair, now) > 0) {
        const std::size_t k = in.u8(2) % wholeRecords(pair, now);
        const auto victim = decodeOccasionRecord(now.records.data() + k * pair.recordSize());
        // The first record with this message may be another one than the victim, but the victim
        // itself guarantees a match, so anything except Removed is an error.
        const auto r = deleteFirstOccasionWhere(pair,
                                                [&](const OccasionRecord &c) { return c.message == victim.message; });
        VT_FUZZ_CHECK(r == DeleteStatus::Removed);
        checkDerived(pair);
    }
}

void exerciseOffsets(const std::filesystem::path &folder, const fuzz::FuzzInput &in)
{
    std::vector<OffsetDeletion> items;
    for (const auto kind : {PairKind::Year, PairKind::Annual}) {
        const auto pair = kind == PairKind::Year ? PairLocation::ofYear(folder, 2005) : PairLocation::annual(folder);
        const auto bytes = readConsistent(pair);
        const std::size_t n = wholeRecords(pair, bytes);
        // Up to three items per pair, with the offsets taken before anything is deleted. Picks may
        // repeat: with n = 1 every k is 0 and the same record is listed three times, so the count
        // below has an upper limit and no exact value.
        for (std::size_t j = 0; j < 3 && n > 0; ++j) {
            const std::size_t k = in.u8(3 + j) % n;
            const auto r = decodeOccasionRecord(bytes.records.data() + k * pair.recordSize());
            items.push_back({kind, static_cast<std::int64_t>(k * pair.recordSize()), r.date, r.message, r.category});
        }
    }
    const auto result = deleteByOffsets(folder, 2005, items);
    VT_FUZZ_CHECK(result.ok);
    std::size_t comparableItems = 0;
    for (const auto &item : items)
        comparableItems += comparable(item.date) ? 1 : 0;
    VT_FUZZ_CHECK(static_cast<std::size_t>(result.count) <= comparableItems);
    if (result.count > 0) {
        // Both pairs can be held to this even if only one lost a record, because exerciseDated has
        // already compacted each of them.
        checkDerived(PairLocation::ofYear(folder, 2005));
        checkDerived(PairLocation::annual(folder));
    }
}

void exerciseMonthly(const std::filesystem::path &folder, const fuzz::FuzzInput &in)
{
    const auto pair = PairLocation::monthly(folder);
    const auto bytes = readConsistent(pair);
    const std::size_t n = wholeRecords(pair, bytes);
    if (n > 0) {
        const std::size_t k = in.u8(6) % n;
        const auto original = decodeMonthlyOccasionRecord(bytes.records.data() + k * pair.recordSize());
        auto updated = original;
        updated.message = "edited";
        VT_FUZZ_CHECK(
            rewriteMonthlyInPlace(folder, static_cast<std::int64_t>(k * pair.recordSize()), -1, original, updated).ok);
        readForEditing(pair, static_cast<std::int64_t>(k * pair.recordSize()));
    }
    const auto added = test::sampleMonthly(2, 3, 14, 30, "fuzz monthly");
    VT_FUZZ_CHECK(appendMonthly(folder, added).ok);
    VT_FUZZ_CHECK(findMonthlyByContent(folder, added.packedDate, added.message, added.category).found());
    const auto removed = deleteMonthlyByContent(folder, added.packedDate, added.message, added.category);
    VT_FUZZ_CHECK(removed.ok && removed.count == 1);
    checkDerived(pair);
}

} // namespace

VT_FUZZ_TIME_ZONE(1)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Bytes 0 to 2 steer exerciseDated for both pairs, 3 to 5 exerciseOffsets and 6
    // exerciseMonthly.
    const fuzz::FuzzInput in(data, size, 8);
    const auto &folder = in.freshFolder(kFiles);
    exerciseDated(PairLocation::ofYear(folder, 2005), in);
    exerciseDated(PairLocation::annual(folder), in);
    exerciseOffsets(folder, in);
    exerciseMonthly(folder, in);
    return 0;
}
