#include "platform/localtimewindow.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace vt {
namespace {

constexpr std::int64_t kDaySeconds = 86400;

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// The zone's offset from UTC at a moment, in seconds east.
std::optional<std::int64_t> offsetAt(std::int64_t seconds)
{
    if (seconds < std::numeric_limits<std::time_t>::min() || seconds > std::numeric_limits<std::time_t>::max())
        return std::nullopt;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return std::nullopt;
    // Worked out from the fields rather than tm_gmtoff: they are what
    // epochToLocal answers with.
    const std::int64_t local = daysFromCivil(tm.tm_year + 1900LL, tm.tm_mon + 1, tm.tm_mday) * kDaySeconds +
                               tm.tm_hour * 3600LL + tm.tm_min * 60LL + tm.tm_sec;
    return local - seconds;
}

// Local seconds on a linear scale (0 = 1970-01-01 00:00:00 local), with the
// fields carried the way mktime carries them (month 13 is January of the
// next year, day 32 of January is 1 February).
std::int64_t linearLocal(const LocalFields &f)
{
    const std::int64_t months = static_cast<std::int64_t>(f.year) * 12 + (f.month - 1);
    const std::int64_t year = floorDiv(months, 12);
    const int month = static_cast<int>(months - year * 12) + 1;
    // daysFromCivil is linear in the day, so a day past the month's end
    // lands in the next month.
    return (daysFromCivil(year, month, 1) + (f.day - 1)) * kDaySeconds + f.hour * 3600LL + f.minute * 60LL + f.second;
}

} // namespace

LocalTimeWindow::LocalTimeWindow(std::int64_t from, std::int64_t to)
{
    if (to < from)
        return;
    auto current = offsetAt(from);
    if (!current)
        return;
    Span span{from, from, *current};
    for (std::int64_t at = from; at < to;) {
        const std::int64_t next = std::min(to, at + kDaySeconds);
        const auto offset = offsetAt(next);
        if (!offset)
            break;
        if (*offset != span.offset) {
            // The change lies in (at, next]: found to the second.
            std::int64_t lo = at, hi = next;
            while (hi - lo > 1) {
                const std::int64_t mid = lo + (hi - lo) / 2;
                const auto o = offsetAt(mid);
                if (!o)
                    return;
                (*o == span.offset ? lo : hi) = mid;
            }
            span.end = hi;
            m_spans.push_back(span);
            span = Span{hi, hi, *offset};
        }
        at = next;
    }
    span.end = to + 1;
    m_spans.push_back(span);
}

const LocalTimeWindow::Span *LocalTimeWindow::spanOf(std::int64_t seconds) const
{
    if (m_spans.empty() || seconds < m_spans.front().begin || seconds >= m_spans.back().end)
        return nullptr;
    const auto it = std::upper_bound(m_spans.begin(), m_spans.end(), seconds,
                                     [](std::int64_t s, const Span &sp) { return s < sp.begin; });
    return &*(it - 1);
}

std::optional<LocalFields> LocalTimeWindow::toLocal(std::int64_t seconds) const
{
    const Span *span = spanOf(seconds);
    if (!span)
        return epochToLocal(seconds);
    const std::int64_t local = seconds + span->offset;
    const std::int64_t days = floorDiv(local, kDaySeconds);
    const std::int64_t inDay = local - days * kDaySeconds;
    LocalFields f;
    std::int64_t year = 0;
    civilFromDays(days, year, f.month, f.day);
    f.year = static_cast<int>(year);
    f.hour = static_cast<int>(inDay / 3600);
    f.minute = static_cast<int>(inDay / 60 % 60);
    f.second = static_cast<int>(inDay % 60);
    f.weekday = static_cast<int>(((days % 7) + 7 + 4) % 7); // 1970-01-01 was a Thursday
    return f;
}

std::optional<std::int64_t> LocalTimeWindow::toEpoch(const LocalFields &fields) const
{
    if (m_spans.empty() || fields.year < -100000 || fields.year > 100000)
        return localToEpoch(fields);
    const std::int64_t local = linearLocal(fields);
    // The moments that show this local time: one per span whose offset maps
    // it inside that span. Exactly one is the answer mktime gives too.
    std::optional<std::int64_t> found;
    int count = 0;
    for (const Span &span : m_spans) {
        const std::int64_t t = local - span.offset;
        if (t >= span.begin && t < span.end) {
            found = t;
            ++count;
        }
    }
    // None (skipped, or outside the window) or two (repeated): the run time
    // decides, as it always did.
    if (count != 1)
        return localToEpoch(fields);
    // A moment at the window's edge may have a twin just outside it.
    const std::int64_t t = *found;
    if (t - m_spans.front().begin < kDaySeconds || m_spans.back().end - t < kDaySeconds)
        return localToEpoch(fields);
    return t;
}

} // namespace vt
