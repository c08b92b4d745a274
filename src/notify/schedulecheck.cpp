/*
 * Picks the scheduled programs to start now and the next time to look again today. CheckSchedule
 * reads the records, passes over those already run, and writes the new lastRun before it reports
 * an entry as due. With unreadable records or an unconvertible clock time the result is empty.
 */
#include "notify/schedulecheck.h"

#include "platform/localtime.h"

namespace vt {

// A last run on 12/31/2023 checked on 1/1/2024 passes the month and day test, and the year then
// makes the result false.
bool ranToday(const DateValue &lastRun, const LocalFields &now)
{
    const auto last = readDateValue(lastRun);
    if (!last)
        return false;
    if (last->month < now.month || (last->month == now.month && last->day < now.day))
        return false;
    return !(last->year < now.year);
}

ScheduleCheck CheckSchedule(const std::filesystem::path &programFolder, const Clock &clock)
{
    ScheduleCheck out;
    const auto records = readScheduledPrograms(programFolder);
    const auto now = epochToLocal(clock.now());
    if (!records || !now)
        return out;
    for (std::size_t i = 0; i < records->size(); ++i) {
        const auto &r = (*records)[i];
        if (ranToday(r.lastRun, *now) || (r.flags & ScheduleFlag::RunAtLoad))
            continue;
        if (!(r.flags & (ScheduleFlag::ByDayOfMonth | ScheduleFlag::ByWeekdays)) || !isDueOn(r, *now))
            continue;
        // With a run time of 14:30, 14:29 is too early and 14:30 is due; without one the entry is
        // due at any hour.
        const bool timeReached = !(r.flags & ScheduleFlag::HasRunTime) || now->hour > r.hour ||
                                 (now->hour == r.hour && now->minute >= r.minute);
        if (!timeReached) {
            const DateValue at = makeDateValue(now->year, now->month, now->day, r.hour, r.minute, 0);
            if (at.valid() && (!out.nextPending || *linearSeconds(at) < *linearSeconds(*out.nextPending)))
                out.nextPending = at;
            continue;
        }
        auto marked = r;
        marked.lastRun = dateValueFromEpoch(clock.now());
        // Started only once its mark is on disk; an entry another program
        // changed or removed meanwhile is left for the next check.
        if (rewriteScheduledProgram(programFolder, i, marked, &r))
            out.due.push_back(marked);
    }
    return out;
}

} // namespace vt
