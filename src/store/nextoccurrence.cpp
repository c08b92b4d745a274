#include "store/recurring.h"

#include <algorithm>
#include <limits>

#include "platform/localtimewindow.h"

namespace vt {
namespace {

std::int64_t floorMod(std::int64_t a, std::int64_t b)
{
    const std::int64_t r = a % b;
    return r < 0 ? r + b : r;
}

// A calendar day; the day may lie past the month's end, which the local-time
// conversion carries into the next month (February 29 of a common year is
// March 1).
struct Day {
    std::int64_t year;
    int month;
    int day;
};

Day dateOf(const LocalFields &f)
{
    return Day{f.year, f.month, f.day};
}

std::int64_t dayNumber(const Day &d)
{
    return daysFromCivil(d.year, d.month, d.day);
}

Day plusDays(const Day &d, std::int64_t n)
{
    Day out{};
    civilFromDays(dayNumber(d) + n, out.year, out.month, out.day);
    return out;
}

Day plusMonths(const Day &d, std::int64_t n)
{
    const std::int64_t index = d.year * 12 + (d.month - 1) + n;
    return Day{index / 12, static_cast<int>(index % 12) + 1, d.day};
}

// The moment of a day at the time of day of the record, in local time.
std::optional<std::int64_t> at(const Day &d, const LocalFields &time, const LocalTimeWindow *zone)
{
    if (d.year < 1900 || d.year > 2100)
        return std::nullopt;
    return toEpoch(zone, LocalFields{static_cast<int>(d.year), d.month, d.day, time.hour, time.minute, time.second, 0});
}

// The first of `candidates` that lies after `from`.
std::optional<std::int64_t> firstAfter(std::initializer_list<Day> candidates, const LocalFields &time,
                                       std::int64_t from, const LocalTimeWindow *zone)
{
    for (const Day &d : candidates) {
        const auto moment = at(d, time, zone);
        if (moment && *moment > from)
            return moment;
    }
    return std::nullopt;
}

// The nth given weekday (1 = Sunday) of a month.
Day nthWeekday(std::int64_t year, int month, int n, int weekday)
{
    const int firstWeekday = weekdayOf(year, month, 1);
    const int first = 1 + static_cast<int>(floorMod((weekday - 1) - firstWeekday, 7));
    return Day{year, month, first + 7 * (n - 1)};
}

std::optional<std::int64_t> everyN(const RecurringRecord &r, const LocalFields &start, const LocalFields &now,
                                   const LocalFields &time, std::int64_t from, const LocalTimeWindow *zone)
{
    if (r.every < 1 || r.every > 99)
        return std::nullopt;
    const std::int64_t n = r.every;
    const Day today = dateOf(now);
    // Whole calendar days between the local dates: the same in every zone,
    // with or without summer time.
    const std::int64_t days = dayNumber(today) - dayNumber(dateOf(start));
    switch (r.unit) {
    case RecurUnit::Days:
        // The day of `from` itself is never the answer.
        return at(plusDays(today, n - floorMod(days, n)), time, zone);
    case RecurUnit::Weeks: {
        const std::int64_t period = 7 * n;
        const std::int64_t rest = floorMod(days, period);
        if (rest != 0)
            return at(plusDays(today, period - rest), time, zone);
        return firstAfter({today, plusDays(today, period)}, time, from, zone);
    }
    case RecurUnit::Months: {
        const std::int64_t months = (12 * now.year + now.month) - (12 * start.year + start.month);
        // N months on when this is a month of the series, even if its
        // occurrence is still ahead.
        const Day month = plusMonths(today, n - floorMod(months, n));
        return at(Day{month.year, month.month, start.day}, time, zone);
    }
    default: return std::nullopt;
    }
}

std::optional<std::int64_t> nthWeekdayOfMonth(const RecurringRecord &r, const LocalFields &now, const LocalFields &time,
                                              std::int64_t from, const LocalTimeWindow *zone)
{
    if (r.weekOfMonth < 1 || r.weekOfMonth > 4 || r.weekday < 1 || r.weekday > 7)
        return std::nullopt;
    const Day next = plusMonths(Day{now.year, now.month, 1}, 1);
    return firstAfter({nthWeekday(now.year, now.month, r.weekOfMonth, r.weekday),
                       nthWeekday(next.year, next.month, r.weekOfMonth, r.weekday)},
                      time, from, zone);
}

} // namespace

RecurringSeries::RecurringSeries(const RecurringRecord &record, const LocalTimeWindow *zone)
    : m_record(record), m_zone(zone)
{
    if (record.ruleType == RecurRule::Every && record.every == 0)
        return;
    const auto start = toLocal(zone, record.start);
    const auto time = toLocal(zone, record.timeOfDay);
    if (!start || !time)
        return;
    const auto startAt = at(dateOf(*start), *time, zone);
    if (!startAt)
        return;
    m_start = *start;
    m_time = *time;
    m_startAt = *startAt;
    m_ok = true;
}

std::optional<TimeStamp32> RecurringSeries::next(TimeStamp32 from) const
{
    if (!m_ok)
        return std::nullopt;
    const auto now = toLocal(m_zone, from);
    return now ? next(from, *now) : std::nullopt;
}

std::optional<TimeStamp32> RecurringSeries::next(TimeStamp32 from, const LocalFields &fromLocal) const
{
    if (!m_ok)
        return std::nullopt;
    const RecurringRecord &r = m_record;
    const LocalTimeWindow *zone = m_zone;
    const LocalFields *start = &m_start;
    const LocalFields *time = &m_time;
    const LocalFields *now = &fromLocal;
    const std::int64_t startAt = m_startAt;

    // A series that has not begun a minute from now begins at its start, end
    // or no end.
    if ((std::int64_t(from) - startAt) / 60 < 0)
        return timeStamp32FromEpoch(startAt);

    if (r.hasEnd == 1 && r.end < from)
        return std::nullopt;

    std::optional<std::int64_t> next;
    switch (r.ruleType) {
    case RecurRule::Every: next = everyN(r, *start, *now, *time, from, zone); break;
    case RecurRule::NthWeekday: next = nthWeekdayOfMonth(r, *now, *time, from, zone); break;
    case RecurRule::Annually:
        next = firstAfter({Day{now->year, start->month, start->day}, Day{now->year + 1, start->month, start->day}},
                          *time, from, zone);
        break;
    default:
        // A rule this program does not know occurs at its time of day on the
        // day it is asked about, or the next day once that time has passed.
        next = firstAfter({dateOf(*now), plusDays(dateOf(*now), 1)}, *time, from, zone);
        break;
    }
    // Every answer lies after `from`, so walking the occurrences always ends.
    if (!next || *next <= from)
        return std::nullopt;
    if (r.hasEnd == 1 && r.end < *next)
        return std::nullopt;
    return timeStamp32FromEpoch(*next);
}

std::optional<TimeStamp32> NextOccurrence(const RecurringRecord &r, TimeStamp32 from, const LocalTimeWindow *zone)
{
    return RecurringSeries(r, zone).next(from);
}

std::optional<TimeStamp32> RecurringSeries::firstOccurrenceAfter(TimeStamp32 after) const
{
    if (!m_ok)
        return std::nullopt;
    const RecurringRecord &r = m_record;
    // Longest gap between two occurrences of the rule, plus a day.
    std::int64_t lookbackDays = 2;
    if (r.ruleType == RecurRule::Every && r.every >= 1 && r.every <= 99) {
        const std::int64_t perStep = r.unit == RecurUnit::Weeks ? 7 : r.unit == RecurUnit::Months ? 31 : 1;
        lookbackDays += r.every * perStep;
    } else if (r.ruleType == RecurRule::NthWeekday) {
        lookbackDays += 35;
    } else if (r.ruleType == RecurRule::Annually) {
        lookbackDays += 366;
    }
    const std::int64_t from = std::max<std::int64_t>(std::numeric_limits<TimeStamp32>::min(),
                                                     static_cast<std::int64_t>(after) - lookbackDays * 86400);
    auto o = next(static_cast<TimeStamp32>(from));
    // Each step moves strictly forward; the bound only guards odd records.
    for (int steps = 0; o && *o <= after && steps < 4000; ++steps)
        o = next(*o);
    if (o && *o <= after)
        return std::nullopt;
    return o;
}

std::optional<TimeStamp32> firstOccurrenceAfter(const RecurringRecord &r, TimeStamp32 after,
                                                const LocalTimeWindow *zone)
{
    return RecurringSeries(r, zone).firstOccurrenceAfter(after);
}

std::vector<TimeStamp32> occurrencesOnDay(const RecurringRecord &r, int year, int month, int day)
{
    std::vector<TimeStamp32> out;
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return out;
    const Day wanted{year, month, day};
    const auto midnight = at(wanted, LocalFields{}, nullptr);
    const auto lastSecondBefore = midnight ? timeStamp32FromEpoch(*midnight - 1) : std::nullopt;
    if (!lastSecondBefore)
        return out;
    // Every answer lies later than the one before, so this ends with the day.
    for (auto o = firstOccurrenceAfter(r, *lastSecondBefore); o; o = firstOccurrenceAfter(r, *o)) {
        const auto f = readTimeStamp32(*o);
        if (!f || dayNumber(dateOf(*f)) != dayNumber(wanted))
            break;
        out.push_back(*o);
    }
    return out;
}

} // namespace vt
