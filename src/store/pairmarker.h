#pragma once

#include <cstdint>
#include <string_view>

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

private:
    MarkResult mark(PairKind kind, std::int64_t offset, std::string_view expected, std::size_t fieldAt,
                    std::string_view value);

    const PairWriteGuard &m_guard;
    PairLocation m_pair;
    UniqueFd m_fd;
};

} // namespace vt
