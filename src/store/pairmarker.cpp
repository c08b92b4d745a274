#include "store/pairmarker.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "store/bytecodec.h"
#include "store/markruns.h"
#include "store/recordfile.h"
#include "store/records.h"

namespace vt {

const char *describe(MarkResult result)
{
    switch (result) {
    case MarkResult::Marked: return "marked";
    case MarkResult::Changed: return "the record changed since it was read";
    case MarkResult::Unavailable: return "the file cannot be written";
    case MarkResult::WriteFailed: return "the write failed";
    }
    return "unknown";
}

PairMarker::PairMarker(const PairWriteGuard &guard, const PairLocation &pair) : m_guard(guard), m_pair(pair)
{
    if (guard.held())
        m_fd = openFile(pair.vdbPath(), O_RDWR);
}

MarkResult PairMarker::markOccasionNotified(std::int64_t offset, std::string_view expected, const DateValue &moment)
{
    char value[kDateValueSize];
    encodeDateValue(moment, value);
    return mark(PairKind::Year, offset, expected, kOccasionLastNotifiedAt, std::string_view(value, sizeof value));
}

MarkResult PairMarker::markMonthlyNotified(std::int64_t offset, std::string_view expected, TimeStamp32 moment)
{
    char value[4];
    ByteWriter(value, sizeof value).i32(0, moment);
    return mark(PairKind::Monthly, offset, expected, kMonthlyLastNotifiedAt, std::string_view(value, sizeof value));
}

MarkResult PairMarker::mark(PairKind kind, std::int64_t offset, std::string_view expected, std::size_t fieldAt,
                            std::string_view value)
{
    // Dated and annual pairs share one layout; the monthly one differs.
    const bool monthly = m_pair.kind == PairKind::Monthly;
    if (monthly != (kind == PairKind::Monthly) || !m_guard.held() || !m_fd)
        return MarkResult::Unavailable;
    const std::size_t size = m_pair.recordSize();
    if (expected.size() != size)
        return MarkResult::Changed;
    // No whole record at the offset reads short: the file was cut, and the
    // record is not the one decided on.
    if (offset < 0 || offset % static_cast<std::int64_t>(size) != 0)
        return MarkResult::Changed;
    const auto current = readAt(m_fd.get(), offset, size);
    if (!current)
        return MarkResult::WriteFailed;
    if (current->size() != size || *current != expected)
        return MarkResult::Changed;
    return writeAllAt(m_fd.get(), value, offset + static_cast<std::int64_t>(fieldAt)) ? MarkResult::Marked
                                                                                      : MarkResult::WriteFailed;
}

bool PairMarker::forEachPiece(const std::function<void(std::string_view records, std::uint64_t at)> &visit)
{
    m_piece.clear();
    UniqueFd readOnly;
    int fd = m_fd.get();
    if (!m_fd) {
        // Not ours to mark (no lock, or a file we may not write): still read.
        readOnly = openFile(m_pair.vdbPath(), O_RDONLY);
        if (!readOnly)
            return !isRegularFile(m_pair.vdbPath());
        fd = readOnly.get();
    }
    const auto size = fileSize(fd);
    if (!size)
        return false;
    const std::size_t record = m_pair.recordSize();
    // Large enough to make the reads and the mark writes few, small enough to
    // keep the memory flat however large the file grows.
    const std::size_t piece = (128 * 1024 / record) * record;
    const std::uint64_t whole = static_cast<std::uint64_t>(*size) - static_cast<std::uint64_t>(*size) % record;
    m_piece.resize(piece);
    for (std::uint64_t at = 0; at < whole;) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(piece, whole - at));
        std::size_t got = 0;
        while (got < want) {
            const ssize_t n = ::pread(fd, m_piece.data() + got, want - got, static_cast<off_t>(at + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                m_piece.clear();
                return false;
            }
            if (n == 0)
                break; // cut short while we read (a writer outside the lock): what is there stands
            got += static_cast<std::size_t>(n);
        }
        const std::size_t usable = got - got % record;
        m_piece.resize(usable);
        m_pieceAt = at;
        if (usable > 0)
            visit(std::string_view(m_piece), at);
        if (got < want)
            break;
        at += got;
        m_piece.resize(piece);
    }
    m_piece.clear();
    return true;
}

std::vector<MarkResult> PairMarker::markInPiece(std::span<const PieceMark> marks)
{
    std::vector<MarkResult> results(marks.size(), MarkResult::Changed);
    if (marks.empty())
        return results;
    if (m_pair.kind == PairKind::Monthly || !m_guard.held() || !m_fd) {
        std::fill(results.begin(), results.end(), MarkResult::Unavailable);
        return results;
    }
    const auto size = static_cast<std::int64_t>(m_pair.recordSize());
    const auto begin = static_cast<std::int64_t>(m_pieceAt);
    const auto end = begin + static_cast<std::int64_t>(m_piece.size());
    const auto inPiece = [&](std::int64_t offset) {
        return offset >= begin && offset + size <= end && offset % size == 0;
    };
    // A mark that names no whole record of the piece stays Changed.
    const auto offsetOf = [&](std::size_t i) { return marks[i].offset; };
    const auto order = marksInFileOrder(marks.size(), offsetOf, [&](std::size_t i) { return inPiece(marks[i].offset); });
    forEachNearRun(std::span<const std::size_t>(order), offsetOf,
                   [&](std::span<const std::size_t> run) { markCluster(marks, run, results); });
    return results;
}

void PairMarker::markCluster(std::span<const PieceMark> marks, std::span<const std::size_t> cluster,
                             std::vector<MarkResult> &results)
{
    const auto size = static_cast<std::int64_t>(m_pair.recordSize());
    const auto begin = static_cast<std::int64_t>(m_pieceAt);
    const std::int64_t first = marks[cluster.front()].offset;
    const std::int64_t last = marks[cluster.back()].offset;
    // The span as the file holds it now: a writer that does not keep to the
    // lock may have changed a record since the piece was read, and such a
    // record is left as it now is.
    auto span = readAt(m_fd.get(), first, static_cast<std::size_t>(last - first + size));
    if (!span) {
        for (const auto i : cluster)
            results[i] = MarkResult::WriteFailed;
        return;
    }
    // Only the fields from the first mark to the last go back to the file.
    std::int64_t writeFrom = -1, writeEnd = -1;
    for (const auto i : cluster) {
        const auto at = marks[i].offset - first;
        if (at + size > static_cast<std::int64_t>(span->size()))
            continue; // cut short since the piece was read
        const auto now = std::string_view(*span).substr(static_cast<std::size_t>(at), static_cast<std::size_t>(size));
        const auto read = std::string_view(m_piece).substr(static_cast<std::size_t>(marks[i].offset - begin),
                                                           static_cast<std::size_t>(size));
        if (now != read)
            continue;
        const auto field = at + static_cast<std::int64_t>(kOccasionLastNotifiedAt);
        encodeDateValue(marks[i].moment, span->data() + field);
        results[i] = MarkResult::Marked;
        if (writeFrom < 0)
            writeFrom = field;
        writeEnd = field + static_cast<std::int64_t>(kDateValueSize);
    }
    if (writeFrom < 0)
        return;
    const auto bytes = std::string_view(*span).substr(static_cast<std::size_t>(writeFrom),
                                                      static_cast<std::size_t>(writeEnd - writeFrom));
    if (!writeAllAt(m_fd.get(), bytes, first + writeFrom)) {
        for (const auto i : cluster) {
            if (results[i] == MarkResult::Marked)
                results[i] = MarkResult::WriteFailed;
        }
    }
}

} // namespace vt
