/*
 * Adds, finds, edits and deletes occasions in a record file paired with an index file, whose
 * entries hold a record's key and byte offset. The public functions settle the pair's kind and
 * then enter templates that a traits type fits to dated or monthly records. Appending writes at
 * the end of both files, while edits and deletions prepare the new contents of both in memory and
 * pass them to replacePair. Writers hold a PairWriteGuard from their first read to their last
 * write. Offsets shift when a deletion closes a gap, so an offset from an earlier read is checked
 * against the record's content before a change is made there.
 */
#include "store/occasiondb.h"

#include <algorithm>
#include <fcntl.h>
#include <limits>
#include <map>

#include "platform/fileio.h"
#include "store/recordwalk.h"

namespace vt {
namespace {

// What the generic operations need to know of a pair's record type.
struct DatedTraits {
    using Record = OccasionRecord;
    using Entry = OccasionIndexEntry;
    using Key = DateValue;
    static Record decode(const char *p) { return decodeOccasionRecord(p); }
    static Entry decodeEntry(const char *p) { return decodeOccasionIndexEntry(p); }
    // The key is the part of a record that its index entry repeats, which lets a search pass over
    // entries without decoding their records.
    static Key key(const Record &r) { return r.date; }
    static Key entryKey(const Entry &e) { return e.date; }
};

// Monthly records are keyed by a packed timestamp instead of a DateValue; the operations need no
// other distinction.
struct MonthlyTraits {
    using Record = MonthlyOccasionRecord;
    using Entry = MonthlyIndexEntry;
    using Key = TimeStamp32;
    static Record decode(const char *p) { return decodeMonthlyOccasionRecord(p); }
    static Entry decodeEntry(const char *p) { return decodeMonthlyIndexEntry(p); }
    static Key key(const Record &r) { return r.packedDate; }
    static Key entryKey(const Entry &e) { return e.packedDate; }
};

// Identity is key, message and category together. Differences in other fields do not matter, and
// two records equal in these three cannot be told apart, so searches settle for the first.
template <typename T>
bool sameOccasion(const typename T::Record &r, const typename T::Key &key, std::string_view message, char category)
{
    return T::key(r) == key && r.message == message && r.category == category;
}

bool validKind(const PairLocation &pair)
{
    return pair.kind == PairKind::Year || pair.kind == PairKind::Annual || pair.kind == PairKind::Monthly;
}

// Append without taking the lock; the caller holds it.
template <typename T>
DbResult appendUnlocked(const PairLocation &pair, const typename T::Record &record, RecordPosition *position)
{
    // Either file is created when missing. Both are opened before anything is written, so an index
    // that cannot be opened does not leave a new record without its entry.
    UniqueFd vdb = openFile(pair.vdbPath(), O_RDWR | O_CREAT);
    UniqueFd idx = openFile(pair.idxPath(), O_RDWR | O_CREAT);
    if (!vdb || !idx)
        return DbResult::failure(DbMessage::CouldNotOpen);
    // -1 stands for a size that could not be read; 0 is a valid size, that of a new file.
    const std::int64_t vdbSize = fileSize(vdb.get()).value_or(-1);
    const std::int64_t idxSize = fileSize(idx.get()).value_or(-1);
    if (vdbSize < 0 || idxSize < 0)
        return DbResult::failure(DbMessage::CouldNotOpen);
    // Start at a whole-record boundary: a partial record left at the end by an
    // interrupted writer is written over, never extended.
    const std::int64_t recordOffset = vdbSize - vdbSize % static_cast<std::int64_t>(T::Record::kSize);
    // The index is rounded down by its own remainder, since one file can end in a partial item
    // while the other does not. With a record size of 188, for example, a 400-byte record file
    // gives offset 376.
    const std::int64_t entryOffset = idxSize - idxSize % static_cast<std::int64_t>(T::Entry::kSize);
    // Index entries store the offset in 32 bits. The limit leaves room for the whole record, so
    // its end fits too and the cast below cannot overflow.
    if (recordOffset > std::numeric_limits<std::int32_t>::max() - static_cast<std::int64_t>(T::Record::kSize))
        return DbResult::failure(DbMessage::CouldNotOpen);
    const auto offset32 = static_cast<std::int32_t>(recordOffset);
    // The record goes first: if that write fails, the entry is not attempted and cannot point at a
    // record that was never stored.
    if (!writeAllAt(vdb.get(), encodeToBytes(record), recordOffset) ||
        !writeAllAt(idx.get(), encodeToBytes(indexEntryFor(record, offset32)), entryOffset))
        return DbResult::failure(DbMessage::CouldNotOpen);
    // Filled in only after both writes succeeded; on failure the caller's value is left as it was.
    if (position)
        *position = RecordPosition{recordOffset, entryOffset};
    return DbResult::success(1);
}

// Takes the guard here rather than in appendUnlocked, because rewriteImpl calls that function with
// its own guard already held.
template <typename T>
DbResult append(const PairLocation &pair, const typename T::Record &record, RecordPosition *position)
{
    const PairWriteGuard guard(pair);
    if (!guard.held())
        return DbResult::failure(DbMessage::CouldNotOpen);
    return appendUnlocked<T>(pair, record, position);
}

// Returns the byte offset of the first entry pointing at the record, not its ordinal number, or -1
// when there is none.
template <typename T>
std::int64_t findEntryIn(std::string_view index, std::int64_t recordOffset)
{
    for (const RecordAt e : recordsOf(index, T::Entry::kSize)) {
        if (T::decodeEntry(e.data()).recordOffset == recordOffset)
            return static_cast<std::int64_t>(e.offset);
    }
    return -1;
}

// Searches through the index, so a record without an entry is not found, and among duplicates the
// first in index order wins.
template <typename T>
RecordPosition findByContentIn(const PairBytes &bytes, const typename T::Key &key, std::string_view message,
                               char category)
{
    for (const RecordAt e : recordsOf(bytes.index, T::Entry::kSize)) {
        const auto entry = T::decodeEntry(e.data());
        // A differing key rules the entry out cheaply. Negative offsets must go before the cast
        // below, which would turn them into huge unsigned values.
        if (!(T::entryKey(entry) == key) || entry.recordOffset < 0)
            continue;
        const auto at = static_cast<std::size_t>(entry.recordOffset);
        // The entry has to point at the start of a whole record. With two records of 188 bytes,
        // 188 passes, 200 is no multiple and 376 would read past the end.
        if (at % T::Record::kSize != 0 || at + T::Record::kSize > bytes.records.size())
            continue;
        // The record itself is compared as well, key included, so an entry that disagrees with its
        // record gives no match.
        if (sameOccasion<T>(T::decode(bytes.records.data() + at), key, message, category))
            return RecordPosition{entry.recordOffset, static_cast<std::int64_t>(e.offset)};
    }
    return {};
}

// The result describes the pair as it was read here. Another writer may move the record
// afterwards, which is why rewriteImpl checks the position again.
template <typename T>
RecordPosition findByContentImpl(const PairLocation &pair, const typename T::Key &key, std::string_view message,
                                 char category)
{
    const auto bytes = readPair(pair);
    if (!bytes)
        return {};
    return findByContentIn<T>(*bytes, key, message, category);
}

// Tries three places in turn: the given offset, then a search by the content of `original`, then a
// new record at the end. An occasion deleted while it was being edited is thus stored again with
// the changes instead of being lost.
template <typename T>
DbResult rewriteImpl(const PairLocation &pair, std::int64_t recordOffset, std::int64_t entryOffset,
                     const typename T::Record &original, const typename T::Record &updated)
{
    const PairWriteGuard guard(pair);
    if (!guard.held())
        return DbResult::failure(DbMessage::CouldNotOpen);
    // Read under the guard, since the complete contents are written back below and a change made
    // in between would be overwritten.
    auto bytes = readPairHoldingLock(pair);
    if (!bytes)
        return DbResult::failure(DbMessage::CouldNotOpen);

    constexpr auto size = T::Record::kSize;
    // The range tests come first because the last one decodes bytes at that offset. The content
    // test catches a shifted file: once the record at 188 is deleted, the one from 376 sits at 188
    // and the old offset names another record.
    const bool inPlace = recordOffset >= 0 && recordOffset % static_cast<std::int64_t>(size) == 0 &&
                         static_cast<std::size_t>(recordOffset) + size <= bytes->records.size() &&
                         sameOccasion<T>(T::decode(bytes->records.data() + recordOffset), T::key(original),
                                         original.message, original.category);
    if (!inPlace) {
        const auto moved = findByContentIn<T>(*bytes, T::key(original), original.message, original.category);
        // The guard is already held, hence the unlocked version. The result is the same success as
        // for a rewrite, so the caller is not told that the record has a new position.
        if (!moved.found())
            return appendUnlocked<T>(pair, updated, nullptr);
        // Both offsets are replaced together, as the old entry offset belonged to the old place.
        recordOffset = moved.recordOffset;
        entryOffset = moved.entryOffset;
    }
    // Keep the index entry that points at this record in step with it.
    const bool entryOk = entryOffset >= 0 && entryOffset % static_cast<std::int64_t>(T::Entry::kSize) == 0 &&
                         static_cast<std::size_t>(entryOffset) + T::Entry::kSize <= bytes->index.size() &&
                         T::decodeEntry(bytes->index.data() + entryOffset).recordOffset == recordOffset;
    // The given entry may be stale even when the record is in place. The search can still end in
    // -1, for a record that no entry points at.
    if (!entryOk)
        entryOffset = findEntryIn<T>(bytes->index, recordOffset);

    // The record and its entry change together: both files are replaced as
    // one step, so a writer that dies half-way never leaves an entry that
    // disagrees with its record.
    bytes->records.replace(static_cast<std::size_t>(recordOffset), size, encodeToBytes(updated));
    // Without an entry, the index is written back as it was read. Old and new items have equal
    // length, so the replacements shift no other offset.
    if (entryOffset >= 0)
        bytes->index.replace(static_cast<std::size_t>(entryOffset), T::Entry::kSize,
                             encodeToBytes(indexEntryFor(updated, static_cast<std::int32_t>(recordOffset))));
    if (replacePair(pair, bytes->records, bytes->index) != ReplaceResult::Ok)
        return DbResult::failure(DbMessage::CouldNotOpen);
    return DbResult::success(1);
}

// Rewrites the pair keeping the records for which keep(offset) is true and
// rebuilding the index in record order. Caller holds the write guard.
enum class CompactResult { Ok, TempFailed, WriteFailed };

// `keep` receives offsets in the old contents, while the rebuilt entries carry offsets in the new
// ones.
template <typename T, typename Keep>
CompactResult compact(const PairLocation &pair, const std::string &records, Keep keep)
{
    std::string outRecords;
    std::string outIndex;
    outRecords.reserve(records.size());
    for (const RecordAt at : recordsOf(records, T::Record::kSize)) {
        if (!keep(at.offset))
            continue;
        const std::string_view raw = at.bytes;
        const auto record = T::decode(raw.data());
        // Must run before the append below: the size so far is the offset where this record will
        // land. If the middle one of three 188-byte records is dropped, the record from 376 gets
        // an entry with offset 188.
        outIndex += encodeToBytes(indexEntryFor(record, static_cast<std::int32_t>(outRecords.size())));
        // The record's own bytes are kept as they are, reserved bytes included.
        outRecords.append(raw);
    }
    switch (replacePair(pair, outRecords, outIndex)) {
    case ReplaceResult::Ok: return CompactResult::Ok;
    case ReplaceResult::TempFailed: return CompactResult::TempFailed;
    case ReplaceResult::WriteFailed: return CompactResult::WriteFailed;
    }
    // Reached only if replacePair returns a value outside the cases above; it then counts as a
    // failed write.
    return CompactResult::WriteFailed;
}

// Searches the records rather than the index, so a record without an entry can be deleted too. One
// call removes at most one record, the first match in file order; duplicates need further calls.
template <typename T>
DbResult deleteByContentImpl(const PairLocation &pair, const typename T::Key &key, std::string_view message,
                             char category, FolderAccess access, const char *rewriteFailed)
{
    // Refused before the guard is taken, so a read-only folder is not touched at all.
    if (access == FolderAccess::ReadOnly)
        return DbResult::failure(DbMessage::NoPermission);
    const PairWriteGuard guard(pair);
    if (!guard.held())
        return DbResult::failure(rewriteFailed);
    UniqueFd probe = openFile(pair.vdbPath(), O_RDONLY);
    if (!probe)
        return DbResult::failure();
    // Only whether the file opens matters; the contents are read through the pair, and the
    // descriptor is closed before the files are replaced.
    probe.reset();
    const auto bytes = readPairHoldingLock(pair);
    if (!bytes)
        return DbResult::failure();

    // 0 is the offset of the first record, so "none" has to be negative.
    std::int64_t victim = -1;
    for (const RecordAt at : recordsOf(bytes->records, T::Record::kSize)) {
        if (sameOccasion<T>(T::decode(at.data()), key, message, category)) {
            victim = static_cast<std::int64_t>(at.offset);
            break;
        }
    }
    // Nothing to delete is a success with a count of 0, and neither file is rewritten.
    if (victim < 0)
        return DbResult::success(0);
    switch (compact<T>(pair, bytes->records,
                       [victim](std::size_t off) { return static_cast<std::int64_t>(off) != victim; })) {
    case CompactResult::Ok: return DbResult::success(1);
    // A failed temporary file is reported without the caller's message, unlike a failed write.
    case CompactResult::TempFailed: return DbResult::failure();
    case CompactResult::WriteFailed: return DbResult::failure(rewriteFailed);
    }
    return DbResult::failure(rewriteFailed);
}

} // namespace

DbResult appendOccasion(const PairLocation &pair, const OccasionRecord &record, RecordPosition *position)
{
    // A monthly pair holds records of another type, and a dated record written there would be read
    // back by the wrong decoder.
    if (pair.kind == PairKind::Monthly || !validKind(pair))
        return DbResult::failure(DbMessage::InvalidDatabase);
    return append<DatedTraits>(pair, record, position);
}

DbResult appendMonthly(const std::filesystem::path &folder, const MonthlyOccasionRecord &record,
                       RecordPosition *position)
{
    // The location is built here and is monthly by construction, so no kind check is needed.
    return append<MonthlyTraits>(PairLocation::monthly(folder), record, position);
}

// -1 covers both a pair that cannot be read and a record without an entry; callers cannot tell
// them apart.
std::int64_t findIndexEntry(const PairLocation &pair, std::int64_t recordOffset)
{
    const auto bytes = readPair(pair);
    if (!bytes)
        return -1;
    return pair.kind == PairKind::Monthly ? findEntryIn<MonthlyTraits>(bytes->index, recordOffset)
                                          : findEntryIn<DatedTraits>(bytes->index, recordOffset);
}

RecordPosition findByContent(const PairLocation &pair, const DateValue &date, std::string_view message, char category)
{
    // A wrong kind looks the same to the caller as an occasion that was not found.
    if (pair.kind == PairKind::Monthly || !validKind(pair))
        return {};
    return findByContentImpl<DatedTraits>(pair, date, message, category);
}

RecordPosition findMonthlyByContent(const std::filesystem::path &folder, TimeStamp32 packedDate,
                                    std::string_view message, char category)
{
    return findByContentImpl<MonthlyTraits>(PairLocation::monthly(folder), packedDate, message, category);
}

// Gives the editor one record type for all kinds. A monthly record is converted, and its weekday
// and week of the month travel beside it in the result.
EditRecord readForEditing(const PairLocation &pair, std::int64_t recordOffset)
{
    EditRecord out;
    if (!validKind(pair)) {
        out.result = DbResult::failure(DbMessage::InvalidDatabase);
        return out;
    }
    // Whether the lock is held is not checked: reading goes on without it, so a folder that has no
    // lock file can still be opened.
    const FolderLock lock = lockForReading(pair);
    UniqueFd vdb = openFile(pair.vdbPath(), O_RDONLY);
    if (!vdb) {
        out.result = DbResult::failure(DbMessage::CouldNotEdit);
        return out;
    }
    const auto size = pair.recordSize();
    // A negative offset is turned into an empty result without reading. It then ends in the same
    // message as an offset too close to the end for a whole record.
    const auto raw = recordOffset >= 0 ? readAt(vdb.get(), recordOffset, size) : std::nullopt;
    if (!raw || raw->size() != size) {
        out.result = DbResult::failure(DbMessage::EditShortRead);
        return out;
    }
    if (pair.kind == PairKind::Monthly) {
        const auto m = decodeMonthlyOccasionRecord(raw->data());
        out.record = toOccasionRecord(m);
        out.weekday = m.weekday;
        out.weekOfMonth = m.weekOfMonth;
    } else {
        out.record = decodeOccasionRecord(raw->data());
    }
    out.result = DbResult::success(1);
    return out;
}

DbResult rewriteInPlace(const PairLocation &pair, std::int64_t recordOffset, std::int64_t entryOffset,
                        const OccasionRecord &original, const OccasionRecord &updated)
{
    if (pair.kind == PairKind::Monthly || !validKind(pair))
        return DbResult::failure(DbMessage::InvalidDatabase);
    // The offsets are starting points for the search; `original` decides which record is replaced.
    return rewriteImpl<DatedTraits>(pair, recordOffset, entryOffset, original, updated);
}

DbResult rewriteMonthlyInPlace(const std::filesystem::path &folder, std::int64_t recordOffset, std::int64_t entryOffset,
                               const MonthlyOccasionRecord &original, const MonthlyOccasionRecord &updated)
{
    return rewriteImpl<MonthlyTraits>(PairLocation::monthly(folder), recordOffset, entryOffset, original, updated);
}

DbResult deleteByContent(const PairLocation &pair, const DateValue &date, std::string_view message, char category,
                         FolderAccess access)
{
    if (pair.kind == PairKind::Monthly || !validKind(pair))
        return DbResult::failure(DbMessage::InvalidDatabase);
    return deleteByContentImpl<DatedTraits>(pair, date, message, category, access, DbMessage::CouldNotDelete);
}

DbResult deleteMonthlyByContent(const std::filesystem::path &folder, TimeStamp32 packedDate, std::string_view message,
                                char category, FolderAccess access)
{
    // Monthly deletions report CouldNotAlter where dated ones report CouldNotDelete, also when the
    // guard cannot be had.
    return deleteByContentImpl<MonthlyTraits>(PairLocation::monthly(folder), packedDate, message, category, access,
                                              DbMessage::CouldNotAlter);
}

// `match` is called with the write guard held, in file order, and not again after its first true.
DeleteStatus deleteFirstOccasionWhere(const PairLocation &pair,
                                      const std::function<bool(const OccasionRecord &)> &match)
{
    if (pair.kind == PairKind::Monthly || !validKind(pair))
        return DeleteStatus::CouldNotOpen;
    const PairWriteGuard guard(pair);
    // Opened for writing, though nothing is written through it, so a file that cannot be written
    // is refused before the search. A guard that is not held gives an empty descriptor, and one
    // test covers both cases.
    UniqueFd probe = guard.held() ? openFile(pair.vdbPath(), O_RDWR) : UniqueFd();
    if (!probe)
        return DeleteStatus::CouldNotOpen;
    probe.reset();
    const auto bytes = readPairHoldingLock(pair);
    if (!bytes)
        return DeleteStatus::CouldNotOpen;
    std::int64_t victim = -1;
    for (const RecordAt at : recordsOf(bytes->records, OccasionRecord::kSize)) {
        if (match(decodeOccasionRecord(at.data()))) {
            victim = static_cast<std::int64_t>(at.offset);
            break;
        }
    }
    if (victim < 0)
        return DeleteStatus::NotFound;
    switch (compact<DatedTraits>(pair, bytes->records,
                                 [victim](std::size_t off) { return static_cast<std::int64_t>(off) != victim; })) {
    case CompactResult::Ok: return DeleteStatus::Removed;
    case CompactResult::TempFailed: return DeleteStatus::TempFailed;
    case CompactResult::WriteFailed: return DeleteStatus::WriteFailed;
    }
    return DeleteStatus::WriteFailed;
}

DbResult deleteByOffsets(const std::filesystem::path &folder, int year, const std::vector<OffsetDeletion> &items)
{
    // One compaction per pair removes all of that pair's items at once, so
    // the order of the list does not matter.
    std::map<PairKind, std::vector<const OffsetDeletion *>> byPair;
    for (const auto &item : items) {
        // The pointers refer into `items`, which outlives the map. Items of other kinds are left
        // out without an error.
        if (item.kind == PairKind::Year || item.kind == PairKind::Annual)
            byPair[item.kind].push_back(&item);
    }
    int removed = 0;
    for (const auto &[kind, list] : byPair) {
        const PairLocation pair = kind == PairKind::Year ? PairLocation::ofYear(folder, year)
                                                         : PairLocation::annual(folder);
        // Taken anew for each pair and released at the end of its turn, so two pairs are not held
        // together.
        const PairWriteGuard guard(pair);
        const auto bytes = guard.held() ? readPairHoldingLock(pair) : std::nullopt;
        // `removed` still reports what an earlier pair lost, because that deletion is already on
        // disk and is not undone.
        if (!bytes)
            return DbResult{false, DbMessage::CouldNotAlter, removed};
        std::vector<std::size_t> victims;
        for (const OffsetDeletion *item : list) {
            const auto off = item->recordOffset;
            // An offset that names no whole record is skipped, and the other items still go ahead.
            if (off < 0 || off % static_cast<std::int64_t>(OccasionRecord::kSize) != 0 ||
                static_cast<std::size_t>(off) + OccasionRecord::kSize > bytes->records.size())
                continue;
            // The offset may hold a different occasion by now. Unlike rewriteImpl, this does not
            // look for the item elsewhere; it leaves the record alone.
            if (sameOccasion<DatedTraits>(decodeOccasionRecord(bytes->records.data() + off), item->date, item->message,
                                          item->category))
                victims.push_back(static_cast<std::size_t>(off));
        }
        if (victims.empty())
            continue;
        // `victims` and the offsets passed in both refer to the contents as read, so removing 0
        // does not change how 376 is recognised in the same pass.
        const auto result = compact<DatedTraits>(pair, bytes->records, [&victims](std::size_t off) {
            return std::find(victims.begin(), victims.end(), off) == victims.end();
        });
        if (result == CompactResult::TempFailed)
            return DbResult{false, DbMessage::TempFileFailed, removed};
        if (result != CompactResult::Ok)
            return DbResult{false, DbMessage::CouldNotAlter, removed};
        // An offset listed twice removes one record, so repeats must not be counted. Sorting
        // brings them together for std::unique: 188, 0, 188 becomes 0, 188 and counts as 2.
        std::sort(victims.begin(), victims.end());
        removed += static_cast<int>(std::unique(victims.begin(), victims.end()) - victims.begin());
    }
    return DbResult::success(removed);
}

} // namespace vt
