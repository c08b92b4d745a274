#include "store/occasionpair.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/fileio.h"
#include "store/recordfile.h"
#include "store/records.h"
#include "store/recordwalk.h"

namespace vt {
namespace {

std::filesystem::path withSuffix(const std::filesystem::path &p, const char *suffix)
{
    return std::filesystem::path(p.string() + suffix);
}

// Only a regular file can be a half-finished rewrite of ours.
bool pathExists(const std::filesystem::path &p)
{
    return isRegularFile(p);
}

} // namespace

std::string PairLocation::baseName() const
{
    switch (kind) {
    case PairKind::Year: return "vtcal" + std::to_string(year);
    case PairKind::Annual: return "yearly";
    case PairKind::Monthly: return "monthly";
    }
    return {};
}

std::filesystem::path PairLocation::vdbPath() const
{
    return folder / (baseName() + ".vdb");
}

std::filesystem::path PairLocation::idxPath() const
{
    return folder / (baseName() + ".idx");
}

std::size_t PairLocation::recordSize() const
{
    return kind == PairKind::Monthly ? MonthlyOccasionRecord::kSize : OccasionRecord::kSize;
}

std::size_t PairLocation::entrySize() const
{
    return kind == PairKind::Monthly ? MonthlyIndexEntry::kSize : OccasionIndexEntry::kSize;
}

namespace {

// Whole records and whole entries by the files' sizes; a missing file, or
// anything but a regular file, has none.
std::pair<std::uint64_t, std::uint64_t> wholeCounts(const PairLocation &pair)
{
    struct stat vdb {
    }, idx{};
    // A folder under a file's name has a size too, but holds no records.
    const std::uint64_t records = ::stat(pair.vdbPath().c_str(), &vdb) == 0 && S_ISREG(vdb.st_mode)
                                      ? vdb.st_size / pair.recordSize()
                                      : 0;
    const std::uint64_t entries = ::stat(pair.idxPath().c_str(), &idx) == 0 && S_ISREG(idx.st_mode)
                                      ? idx.st_size / pair.entrySize()
                                      : 0;
    return {records, entries};
}

// An append writes the record first and its index entry second, so a writer
// that dies in between leaves a record without an entry (or with half of
// one). The index is only ever derived from the records, so it is rebuilt
// from them when it has fewer entries than there are records. An index with
// more entries than records (a record file cut short from outside) is left
// to the next writer (dropEntriesPastRecords): readers see the damage and
// decide what to show.
std::string indexFromRecords(const PairLocation &pair, std::string_view records)
{
    std::string index;
    for (const RecordAt r : recordsOf(records, pair.recordSize())) {
        const auto at = static_cast<std::int32_t>(r.offset);
        index += pair.kind == PairKind::Monthly
                     ? encodeToBytes(indexEntryFor(decodeMonthlyOccasionRecord(r.data()), at))
                     : encodeToBytes(indexEntryFor(decodeOccasionRecord(r.data()), at));
    }
    return index;
}

void rebuildIndexIfShort(const PairLocation &pair)
{
    const auto [records, entries] = wholeCounts(pair);
    if (records <= entries)
        return;
    const auto bytes = readRecordFile(pair.vdbPath(), pair.recordSize());
    if (!bytes)
        return;
    // Nothing is lost when this fails: the next reader or writer tries again.
    (void)writeFileAtomically(pair.idxPath(), indexFromRecords(pair, *bytes));
}

std::int32_t recordOffsetOf(const PairLocation &, const char *entry)
{
    // Every writer and every scan looks at each entry here: only the offset
    // is read, not the whole entry.
    return indexEntryRecordOffset(entry);
}

// Entries that point past the last whole record were left by a record file
// cut short outside the program. The next append puts its record where such
// an entry points, which would give that record a second, stale entry; so a
// writer drops them first. Kept entries keep their order.
void dropEntriesPastRecords(const PairLocation &pair)
{
    const auto records = wholeCounts(pair).first;
    const std::int64_t end = static_cast<std::int64_t>(records * pair.recordSize());
    // Looked for a piece at a time first: every writer and every scan comes
    // here, and the index seldom holds such an entry.
    bool damaged = false;
    const bool read = forEachRecordPiece(pair.idxPath(), pair.entrySize(),
                                         [&](std::string_view entries, std::uint64_t) {
                                             for (const RecordAt e : recordsOf(entries, pair.entrySize()))
                                                 damaged = damaged ||
                                                           static_cast<std::int64_t>(recordOffsetOf(pair, e.data())) +
                                                                   static_cast<std::int64_t>(pair.recordSize()) >
                                                               end;
                                         });
    if (!read || !damaged)
        return;
    const auto index = readRecordFile(pair.idxPath(), pair.entrySize());
    if (!index)
        return;
    std::string kept;
    for (const RecordAt e : recordsOf(*index, pair.entrySize())) {
        if (static_cast<std::int64_t>(recordOffsetOf(pair, e.data())) + static_cast<std::int64_t>(pair.recordSize()) <=
            end)
            kept += e.bytes;
    }
    if (kept.size() != index->size())
        (void)writeFileAtomically(pair.idxPath(), kept); // tried again by the next writer when it fails
}

} // namespace

bool needsRecovery(const PairLocation &pair)
{
    if (pathExists(withSuffix(pair.idxPath(), ".new")))
        return true;
    const auto [records, entries] = wholeCounts(pair);
    return records > entries;
}

void recoverPair(const PairLocation &pair)
{
    const auto vdbNew = withSuffix(pair.vdbPath(), ".new");
    const auto idxNew = withSuffix(pair.idxPath(), ".new");
    if (pathExists(idxNew)) {
        // Past the commit point: the new pair is complete. The index goes in
        // only after its records did, or it would describe the old ones; on a
        // failure both new files stay for the next reader or writer.
        if (pathExists(vdbNew) && !renameDurably(vdbNew, pair.vdbPath()))
            return;
        if (!renameDurably(idxNew, pair.idxPath()))
            return;
    } else if (pathExists(vdbNew)) {
        // Before it: the old pair stands.
        ::unlink(vdbNew.c_str());
    }
    rebuildIndexIfShort(pair);
}

FolderLock lockForReading(const PairLocation &pair)
{
    {
        FolderLock shared(pair.folder, FolderLock::Mode::Shared);
        if (!needsRecovery(pair))
            return shared;
    }
    // A writer died between its commit point and the end of its renames, or
    // between the two writes of an append. Finishing the job needs the
    // exclusive lock; flock cannot upgrade in place, so the shared one is let
    // go first.
    FolderLock exclusive(pair.folder, FolderLock::Mode::Exclusive);
    if (exclusive.held())
        recoverPair(pair);
    return exclusive;
}

std::optional<PairBytes> readPairAsRecovered(const PairLocation &pair)
{
    const auto vdbNew = withSuffix(pair.vdbPath(), ".new");
    const auto idxNew = withSuffix(pair.idxPath(), ".new");
    const bool committed = pathExists(idxNew);
    auto records = readRecordFile(committed && pathExists(vdbNew) ? vdbNew : pair.vdbPath(), pair.recordSize());
    auto index = readRecordFile(committed ? idxNew : pair.idxPath(), pair.entrySize());
    if (!records || !index)
        return std::nullopt;
    if (records->size() / pair.recordSize() > index->size() / pair.entrySize())
        *index = indexFromRecords(pair, *records);
    return PairBytes{std::move(*records), std::move(*index)};
}

std::optional<PairBytes> readPair(const PairLocation &pair, PairRead how)
{
    if (how == PairRead::ReadOnly) {
        const FolderLock lock(pair.folder, FolderLock::Mode::Shared, FolderLock::LockFile::UseExistingOnly);
        return readPairAsRecovered(pair);
    }
    const FolderLock lock = lockForReading(pair);
    return readPairHoldingLock(pair);
}

std::optional<PairBytes> readPairHoldingLock(const PairLocation &pair)
{
    auto records = readRecordFile(pair.vdbPath(), pair.recordSize());
    auto index = readRecordFile(pair.idxPath(), pair.entrySize());
    if (!records || !index)
        return std::nullopt;
    return PairBytes{std::move(*records), std::move(*index)};
}

PairWriteGuard::PairWriteGuard(const PairLocation &pair, Work work) : m_lock(pair.folder, FolderLock::Mode::Exclusive)
{
    if (m_lock.held()) {
        recoverPair(pair);
        if (work == Work::Any)
            dropEntriesPastRecords(pair);
    }
}

ReplaceResult replacePair(const PairLocation &pair, std::string_view records, std::string_view index)
{
    const auto vdbNew = withSuffix(pair.vdbPath(), ".new");
    const auto idxNew = withSuffix(pair.idxPath(), ".new");
    // Writers of a pair hold the folder's lock, so temporary files found now
    // were left by a writer that died; they only take up space.
    for (const auto &target : {vdbNew, idxNew, pair.idxPath()})
        removeStaleTemporaries(target);
    AtomicFileWriter vdb(vdbNew);
    AtomicFileWriter idx(idxNew);
    if (!vdb.isOpen() || !idx.isOpen())
        return ReplaceResult::TempFailed;
    if (!vdb.write(records) || !idx.write(index) || !vdb.commitAs(vdbNew))
        return ReplaceResult::WriteFailed;
    if (!idx.commitAs(idxNew)) {
        ::unlink(vdbNew.c_str());
        return ReplaceResult::WriteFailed;
    }
    // Committed: from here on the new pair is the pair, whatever happens.
    recoverPair(pair);
    return ReplaceResult::Ok;
}

} // namespace vt
