/*
 * Checks each tick against the previous time and the remembered local date.
 */
#include "notify/daywatch.h"

namespace vt {

bool sameDate(const LocalFields &a, const LocalFields &b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

DayWatch::DayWatch(std::int64_t now) : m_date(epochToLocal(now)), m_lastTick(now) {}

DayWatch::Tick DayWatch::tick(std::int64_t now, std::int64_t interval)
{
    Tick t;
    const std::int64_t expected = m_lastTick + interval;
    // With a last tick at 100 and interval 1, times 95 to 106 pass as normal.
    t.clockJumped = now > expected + kJumpSlackSeconds || now < m_lastTick - kJumpSlackSeconds;
    m_lastTick = now;
    const auto local = epochToLocal(now);
    // The remembered date stays, so the next convertible time still reports the change.
    if (!local)
        return t;
    t.now = *local;
    if (!m_date || !sameDate(*m_date, *local)) {
        t.newDay = true;
        t.previousDate = m_date;
        m_date = *local;
    }
    return t;
}

} // namespace vt
