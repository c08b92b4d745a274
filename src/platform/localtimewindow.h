#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/localtime.h"

namespace vt {

// Local time for the moments of one stretch of time, for loops that convert
// many moments (a month page's recurring occasions, a scan): the zone's UTC
// offsets in the stretch are looked up once, and each conversion is then
// arithmetic instead of a call into the C run time, which takes a lock and
// looks at TZ every time.
//
// The answers are those of epochToLocal and localToEpoch. A moment outside the
// stretch goes to the run time; so does a local time that the table cannot
// place exactly once (one skipped or repeated by a change of summer time), so
// the run time keeps deciding those. The offsets are sampled a day apart and
// each change is found to the second, which assumes a zone changes its offset
// at most once in 24 hours. The table holds while TZ stays as it was.
class LocalTimeWindow {
public:
    // An empty window: every call goes to the run time.
    LocalTimeWindow() = default;
    LocalTimeWindow(std::int64_t from, std::int64_t to);

    std::optional<LocalFields> toLocal(std::int64_t seconds) const;
    std::optional<std::int64_t> toEpoch(const LocalFields &fields) const;

private:
    struct Span {
        std::int64_t begin = 0; // first moment with this offset
        std::int64_t end = 0;   // first moment after it
        std::int64_t offset = 0;
    };
    const Span *spanOf(std::int64_t seconds) const;

    std::vector<Span> m_spans; // in order, without gaps
};

// The local time conversions with a window when there is one.
inline std::optional<LocalFields> toLocal(const LocalTimeWindow *zone, std::int64_t seconds)
{
    return zone ? zone->toLocal(seconds) : epochToLocal(seconds);
}
inline std::optional<std::int64_t> toEpoch(const LocalTimeWindow *zone, const LocalFields &fields)
{
    return zone ? zone->toEpoch(fields) : localToEpoch(fields);
}

} // namespace vt
