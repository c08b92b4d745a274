// Records built the way the program writes them, for the crash cases, the
// fuzz seeds and targets and the multi-process test. Needs no gtest.
#pragma once

#include <string>

#include "store/customholidays.h"
#include "store/records.h"
#include "store/recurring.h"

namespace vt::test {

// A dated or annual occasion, never notified yet.
inline OccasionRecord sampleOccasion(const DateFields &date, char category, std::int16_t notify, std::string message)
{
    OccasionRecord r;
    r.date = makeDateValue(date);
    r.lastNotified = neverNotified();
    r.category = category;
    r.notify = notify;
    r.message = std::move(message);
    return r;
}

// A meeting on the nth weekday (1 = Sunday) of every month, saved in 2005.
inline MonthlyOccasionRecord sampleMonthly(int week, int weekday, int hour, int minute, std::string message)
{
    MonthlyOccasionRecord r;
    r.notify = 1;
    r.category = 'M';
    r.packedDate = makeTimeStamp32(2005, week, weekday, hour, minute, DateFlag::MonthlyByWeekday).value_or(0);
    r.lastNotified = neverNotifiedStamp();
    r.weekday = static_cast<std::int16_t>(weekday);
    r.weekOfMonth = static_cast<std::int16_t>(week);
    r.message = std::move(message);
    return r;
}

// A meeting every N days, weeks or months at 9:00 from Monday 7 March 2005.
inline RecurringRecord sampleRecurring(int unit, int every, std::string message)
{
    RecurringRecord r;
    r.start = makeTimeStamp32(2005, 3, 7).value_or(0);
    r.timeOfDay = makeTimeStamp32(2000, 1, 1, 9, 0, 0).value_or(0);
    r.ruleType = RecurRule::Every;
    r.unit = static_cast<std::int16_t>(unit);
    r.every = static_cast<std::int16_t>(every);
    r.notify = 1;
    r.hasTime = 1;
    r.category = 'M';
    r.message = std::move(message);
    return r;
}

// The bytes of a custom holiday record, as comhldys.vdb holds them.
inline std::string customHolidayBytes(const std::string &name, int month, int day, const std::string &image = "")
{
    return encodeToBytes(
        CustomHolidayRecord{name, image, static_cast<std::int16_t>(month), static_cast<std::int16_t>(day)});
}

} // namespace vt::test
