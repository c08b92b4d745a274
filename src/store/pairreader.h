#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fileio.h"
#include "store/folderlock.h"
#include "store/occasionpair.h"

namespace vt {

// A record/index pair read a piece at a time: the index in pieces of whole
// entries, then only the records a reader picked from it, by positioned
// reads. It sees the pair readPair() would return (the same lock, the same
// repair or in-memory recovery, the same cut to whole records and entries),
// without holding either file whole in memory. The folder's shared lock is
// held for the reader's life, so a writer never changes the pair under it.
class PairReader {
public:
    PairReader(const PairLocation &pair, PairRead how);

    // False where readPair() gives nullopt: a file exists but cannot be read.
    bool ok() const { return m_ok; }

    // Calls `visit` with the index's whole entries, a piece at a time, and
    // the offset of the piece's first entry in the index. False when a read
    // fails part way.
    bool forEachIndexPiece(const std::function<void(std::string_view entries, std::uint64_t at)> &visit);

    // The same for the record file, for readers that look at every record.
    bool forEachRecordPiece(const std::function<void(std::string_view records, std::uint64_t at)> &visit);

    // The bytes of the record file's whole records.
    std::uint64_t recordBytes() const { return m_recordBytes; }

    // Calls `visit` with each record whose offset is in `offsets` (ascending,
    // no repeats) and that lies whole in the file; records close together
    // are read together. False when a read fails part way.
    bool readRecords(const std::vector<std::int64_t> &offsets,
                     const std::function<void(std::int64_t offset, std::string_view record)> &visit);

private:
    bool readPiece(const UniqueFd &fd, const std::string *memory, std::uint64_t at, std::size_t size);

    PairLocation m_pair;
    FolderLock m_lock;
    bool m_ok = false;
    UniqueFd m_vdb, m_idx;
    std::uint64_t m_recordBytes = 0, m_indexBytes = 0;
    // A shared folder whose pair needs a repair is read whole, as the repair
    // would leave it, and served from here.
    std::optional<PairBytes> m_recovered;
    std::string m_buffer;
};

} // namespace vt
