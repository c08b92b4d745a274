#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "store/folderlock.h"

namespace vt {

// The three kinds of record/index pair kept in every occasion folder.
enum class PairKind {
    Year,    // vtcal<year>: occasions that happen once, in that year
    Annual,  // yearly: every year, and every month on a day of the month
    Monthly, // monthly: the nth weekday of every month
};

struct PairLocation {
    std::filesystem::path folder;
    PairKind kind = PairKind::Year;
    int year = 0; // only for PairKind::Year

    static PairLocation ofYear(std::filesystem::path folder, int year)
    {
        return {std::move(folder), PairKind::Year, year};
    }
    static PairLocation annual(std::filesystem::path folder) { return {std::move(folder), PairKind::Annual, 0}; }
    static PairLocation monthly(std::filesystem::path folder) { return {std::move(folder), PairKind::Monthly, 0}; }

    std::string baseName() const; // "vtcal2005", "yearly", "monthly"
    std::filesystem::path vdbPath() const;
    std::filesystem::path idxPath() const;
    std::size_t recordSize() const; // 188 or 176
    std::size_t entrySize() const;  // 20 or 16

    friend bool operator==(const PairLocation &, const PairLocation &) = default;
};

// Both files of a pair as read at one moment, each cut to its whole records
// or entries. A missing file reads as empty.
struct PairBytes {
    std::string records;
    std::string index;
};

// How a reader may treat the folder it reads a pair from.
enum class PairRead {
    // The user's own folder: a pair that a crashed writer left half done is
    // repaired on disk before it is read, and the lock file is made if the
    // folder has none.
    Repairing,
    // A shared folder, which belongs to someone else: nothing is created or
    // written there. A half-done pair is read as the repair would leave it,
    // for this read only, and the folder's lock is taken only through a lock
    // file that is already there.
    ReadOnly,
};

// Reads a pair under the folder's shared lock, first finishing a replacement
// that a crashed writer left half done (see PairRead). nullopt when a file
// exists but cannot be read.
[[nodiscard]] std::optional<PairBytes> readPair(const PairLocation &pair, PairRead how = PairRead::Repairing);
// The same without taking the lock, for a caller that already holds it (a
// second flock on the same folder from this process would wait for itself).
[[nodiscard]] std::optional<PairBytes> readPairHoldingLock(const PairLocation &pair);

// Takes the folder's shared lock for reading a pair, after finishing an
// interrupted replacement of it. readPair() uses it; so does any reader that
// picks single records out of the files.
FolderLock lockForReading(const PairLocation &pair);

// Whether a writer left the pair half done: a replacement past its commit
// point, or records without their index entries.
bool needsRecovery(const PairLocation &pair);

// What recoverPair() would leave, worked out from the files without changing
// them: past a replacement's commit point the new files are the pair, and an
// index with fewer entries than there are records is derived from the
// records. For readers of a folder they may not repair, holding its lock.
[[nodiscard]] std::optional<PairBytes> readPairAsRecovered(const PairLocation &pair);

// Writer side. A PairWriteGuard holds the folder's exclusive lock and has
// finished any interrupted replacement of the pair; writers keep it for the
// whole of their work.
class PairWriteGuard {
public:
    // What the writer will do. Entries pointing past the last record only
    // matter to a writer that appends or rewrites the pair (an append would
    // put its record where such an entry points); one that only marks
    // records in place leaves the index alone and is spared reading it all.
    enum class Work { Any, MarksInPlace };
    explicit PairWriteGuard(const PairLocation &pair, Work work = Work::Any);
    bool held() const { return m_lock.held(); }

private:
    FolderLock m_lock;
};

// Replaces both files of a pair with new contents, so that a crash or a failed
// write at any point leaves either the old pair or the new one, never a mix:
//  1. the new files are written as <base>.vdb.new and <base>.idx.new, each
//     through a temporary file that is flushed and renamed;
//  2. <base>.idx.new appearing is the commit point;
//  3. <base>.vdb.new and then <base>.idx.new are renamed over the originals.
// A reader or writer that finds <base>.idx.new finishes step 3 first. Must be
// called under a PairWriteGuard.
enum class [[nodiscard]] ReplaceResult{Ok, TempFailed, WriteFailed};
ReplaceResult replacePair(const PairLocation &pair, std::string_view records, std::string_view index);

// Finishes or rolls back an interrupted replacement, and gives records that
// an interrupted append left without an index entry their entries. Called
// under the exclusive lock by the guards, and by readers that find either.
void recoverPair(const PairLocation &pair);

} // namespace vt
