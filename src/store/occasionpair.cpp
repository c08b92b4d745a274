#include "store/occasionpair.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/fileio.h"
#include "store/recordfile.h"
#include "store/records.h"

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
    struct stat vdb {}, idx {};
    // A folder under a file's name has a size too, but holds no records.
    const std::uint64_t records =
        ::stat(pair.vdbPath().c_str(), &vdb) == 0 && S_ISREG(vdb.st_mode) ? vdb.st_size / pair.recordSize() : 0;
    const std::uint64_t entries =
        ::stat(pair.idxPath().c_str(), &idx) == 0 && S_ISREG(idx.st_mode) ? idx.st_size / pair.entrySize() : 0;
    return {records, entries};
}

// An append writes the record first and its index entry second, so a writer
// that dies in between leaves a record without an entry (or with half of
// one). The index is only ever derived from the records, so it is rebuilt
// from them when it has fewer entries than there are records. An index with
// more entries than records (a record file cut short from outside) is left
// as it is: readers see the damage and decide what to show.
void rebuildIndexIfShort(const PairLocation &pair)
{
    const auto [records, entries] = wholeCounts(pair);
    if (records <= entries)
        return;
    const auto bytes = readRecordFile(pair.vdbPath(), pair.recordSize());
    if (!bytes)
        return;
    std::string index;
    for (std::size_t off = 0; off + pair.recordSize() <= bytes->size(); off += pair.recordSize()) {
        const auto at = static_cast<std::int32_t>(off);
        index += pair.kind == PairKind::Monthly
                     ? encodeToBytes(indexEntryFor(decodeMonthlyOccasionRecord(bytes->data() + off), at))
                     : encodeToBytes(indexEntryFor(decodeOccasionRecord(bytes->data() + off), at));
    }
    writeFileAtomically(pair.idxPath(), index);
}

bool needsRecovery(const PairLocation &pair)
{
    if (pathExists(withSuffix(pair.idxPath(), ".new")))
        return true;
    const auto [records, entries] = wholeCounts(pair);
    return records > entries;
}

} // namespace

void recoverPair(const PairLocation &pair)
{
    const auto vdbNew = withSuffix(pair.vdbPath(), ".new");
    const auto idxNew = withSuffix(pair.idxPath(), ".new");
    if (pathExists(idxNew)) {
        // Past the commit point: the new pair is complete.
        if (pathExists(vdbNew))
            renameDurably(vdbNew, pair.vdbPath());
        renameDurably(idxNew, pair.idxPath());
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

std::optional<PairBytes> readPair(const PairLocation &pair)
{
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

PairWriteGuard::PairWriteGuard(const PairLocation &pair) : m_lock(pair.folder, FolderLock::Mode::Exclusive)
{
    if (m_lock.held())
        recoverPair(pair);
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
