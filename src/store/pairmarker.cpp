#include "store/pairmarker.h"

#include <fcntl.h>

#include "store/bytecodec.h"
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

} // namespace vt
