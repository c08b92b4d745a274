#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fileio.h"
#include "store/datevalue.h"
#include "store/occasionpair.h"
#include "store/timestamp32.h"

namespace vt {

enum class [[nodiscard]] MarkResult{
    Marked,
    Changed,     // the record no longer holds what was read: nothing written
    Unavailable, // the lock is not held or the record file cannot be opened for writing
    WriteFailed,
};

// A short English reason for a diagnostic line.
const char *describe(MarkResult result);

// Marks occasions of one record/index pair notified in place, for a caller
// that decides what is due under the folder's exclusive lock: the guard it
// holds is the lock every mark of the pass is made under (a second flock of
// the same folder from this process would wait for itself). The marker must
// not outlive the guard.
//
// Only the last-notified field of a record is written, and only while the
// record still holds exactly the bytes the caller decided on. A record that
// a compaction or removal moved, or that another program changed, is left as
// it is rather than given a mark meant for another occasion.
class PairMarker {
public:
    PairMarker(const PairWriteGuard &guard, const PairLocation &pair);

    // A dated or annual pair.
    [[nodiscard]] MarkResult markOccasionNotified(std::int64_t offset, std::string_view expected,
                                                  const DateValue &moment);
    // The monthly pair.
    [[nodiscard]] MarkResult markMonthlyNotified(std::int64_t offset, std::string_view expected, TimeStamp32 moment);

    // A pass that walks a dated or annual record file reads it through the
    // marker's own file, a piece at a time, and from inside `visit` marks
    // what it found due in that piece: one read and one write per piece
    // rather than per mark. A file read without the lock, or that cannot be
    // written, has no marks (Unavailable).
    struct PieceMark {
        std::int64_t offset = 0; // of the record in the file
        DateValue moment;
    };
    // Calls `visit` with the file's whole records a piece at a time and the
    // offset of the piece's first record. False when the file cannot be read
    // (a file that is not there has no records).
    bool forEachPiece(const std::function<void(std::string_view records, std::uint64_t at)> &visit);
    // Writes the marks of the piece `visit` is being given. Marks of records
    // near each other go out together: one read and one write of the span
    // from the first such mark to the last, so a piece with many marks costs
    // few calls and one with a few scattered marks rewrites no more than
    // their fields. Each record is checked against the bytes the piece read;
    // one that a writer outside the lock changed since, or that is not a
    // whole record of the piece, is left as it is (Changed). The bytes
    // between the marks of a span are written back as the file holds them.
    // Returns a result for each mark, in order.
    [[nodiscard]] std::vector<MarkResult> markInPiece(std::span<const PieceMark> marks);

private:
    // The marks `cluster` (indexes into `marks`, in file order, all of the
    // piece) with one read and one write.
    void markCluster(std::span<const PieceMark> marks, std::span<const std::size_t> cluster,
                     std::vector<MarkResult> &results);
    MarkResult mark(PairKind kind, std::int64_t offset, std::string_view expected, std::size_t fieldAt,
                    std::string_view value);

    const PairWriteGuard &m_guard;
    PairLocation m_pair;
    UniqueFd m_fd;
    // The piece forEachPiece() read last, and where it starts in the file.
    std::string m_piece;
    std::uint64_t m_pieceAt = 0;
};

} // namespace vt
