#include "store/pairreader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "store/recordfile.h"

namespace vt {
namespace {

// Pieces of at most this many bytes are read at once: enough to make the
// reads few, small enough to keep the memory flat as the files grow.
constexpr std::size_t kPieceBytes = 64 * 1024;
// Two picked records at most this far apart are read with one read.
constexpr std::int64_t kJoinGap = 8 * 1024;

FolderLock lockFor(const PairLocation &pair, PairRead how)
{
    if (how == PairRead::ReadOnly)
        return FolderLock(pair.folder, FolderLock::Mode::Shared, FolderLock::LockFile::UseExistingOnly);
    return lockForReading(pair);
}

// A pair file opened for reading, with its size cut to whole units; false
// when a regular file is there but cannot be opened (a missing file, or
// anything that is not a regular file, has no units).
bool openPart(const std::filesystem::path &path, std::size_t unit, UniqueFd &fd, std::uint64_t &bytes)
{
    fd = openFile(path, O_RDONLY);
    if (!fd)
        return !isRegularFile(path);
    const auto size = fileSize(fd.get());
    if (!size)
        return false;
    bytes = static_cast<std::uint64_t>(*size) - static_cast<std::uint64_t>(*size) % unit;
    return true;
}

bool preadAll(int fd, char *out, std::size_t size, std::uint64_t at)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, out + got, size - got, static_cast<off_t>(at + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false; // an error, or the file cut short while we read it
        got += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

PairReader::PairReader(const PairLocation &pair, PairRead how) : m_pair(pair), m_lock(lockFor(pair, how))
{
    if (how == PairRead::ReadOnly && needsRecovery(pair)) {
        // Rare: a writer died half way in someone else's folder. Read as the
        // repair would leave it, for this read only.
        m_recovered = readPairAsRecovered(pair);
        m_ok = m_recovered.has_value();
        if (m_ok) {
            m_recordBytes = m_recovered->records.size();
            m_indexBytes = m_recovered->index.size();
        }
        return;
    }
    m_ok = openPart(pair.vdbPath(), pair.recordSize(), m_vdb, m_recordBytes) &&
           openPart(pair.idxPath(), pair.entrySize(), m_idx, m_indexBytes);
}

bool PairReader::readPiece(const UniqueFd &fd, const std::string *memory, std::uint64_t at, std::size_t size)
{
    if (memory) {
        m_buffer.assign(*memory, static_cast<std::size_t>(at), size);
        return true;
    }
    m_buffer.resize(size);
    return fd && preadAll(fd.get(), m_buffer.data(), size, at);
}

bool PairReader::forEachIndexPiece(const std::function<void(std::string_view entries, std::uint64_t at)> &visit)
{
    if (!m_ok)
        return false;
    const std::size_t piece = kPieceBytes - kPieceBytes % m_pair.entrySize();
    for (std::uint64_t at = 0; at < m_indexBytes; at += piece) {
        const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(piece, m_indexBytes - at));
        if (!readPiece(m_idx, m_recovered ? &m_recovered->index : nullptr, at, size))
            return false;
        visit(m_buffer, at);
    }
    return true;
}

bool PairReader::forEachRecordPiece(const std::function<void(std::string_view records, std::uint64_t at)> &visit)
{
    if (!m_ok)
        return false;
    const std::size_t piece = kPieceBytes - kPieceBytes % m_pair.recordSize();
    for (std::uint64_t at = 0; at < m_recordBytes; at += piece) {
        const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(piece, m_recordBytes - at));
        if (!readPiece(m_vdb, m_recovered ? &m_recovered->records : nullptr, at, size))
            return false;
        visit(m_buffer, at);
    }
    return true;
}

bool PairReader::readRecords(const std::vector<std::int64_t> &offsets,
                             const std::function<void(std::int64_t offset, std::string_view record)> &visit)
{
    if (!m_ok)
        return false;
    const std::size_t size = m_pair.recordSize();
    const auto whole = [&](std::int64_t at) { return holdsRecordAt(m_recordBytes, at, size); };
    std::size_t i = 0;
    while (i < offsets.size()) {
        if (!whole(offsets[i])) {
            ++i;
            continue;
        }
        // A run of picked records close to each other, read at once.
        const std::int64_t first = offsets[i];
        std::size_t j = i + 1;
        std::int64_t last = first;
        while (j < offsets.size() && whole(offsets[j]) && offsets[j] - last <= kJoinGap &&
               offsets[j] + static_cast<std::int64_t>(size) - first <= static_cast<std::int64_t>(kPieceBytes)) {
            last = offsets[j];
            ++j;
        }
        const auto span = static_cast<std::size_t>(last - first) + size;
        if (!readPiece(m_vdb, m_recovered ? &m_recovered->records : nullptr, static_cast<std::uint64_t>(first), span))
            return false;
        for (std::size_t k = i; k < j; ++k) {
            if (!whole(offsets[k]))
                continue;
            visit(offsets[k], std::string_view(m_buffer).substr(static_cast<std::size_t>(offsets[k] - first), size));
        }
        i = j;
    }
    return true;
}

} // namespace vt
