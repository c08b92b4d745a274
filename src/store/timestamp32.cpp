/*
 * Turns local calendar fields into 32-bit second counts and back. Both ways of making a stamp from
 * fields end in timeStamp32FromEpoch, whose range test decides what fits.
 */
#include "store/timestamp32.h"

#include <limits>

namespace vt {

std::optional<TimeStamp32> timeStamp32FromEpoch(std::int64_t seconds)
{
    // Compared while still 64 bits wide: 2147483648 gives nullopt here, where the cast alone would
    // wrap it to a negative stamp.
    if (seconds < std::numeric_limits<TimeStamp32>::min() || seconds > std::numeric_limits<TimeStamp32>::max())
        return std::nullopt;
    return static_cast<TimeStamp32>(seconds);
}

std::optional<TimeStamp32> makeTimeStamp32(const LocalFields &f)
{
    // The month test stands before daysInMonth, so that call only sees months 1 to 12.
    if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > daysInMonth(f.year, f.month) || f.hour < 0 || f.hour > 23 ||
        f.minute < 0 || f.minute > 59 || f.second < 0 || f.second > 59)
        return std::nullopt;
    // Years far outside the 32-bit range never reach mktime.
    if (f.year < 1900 || f.year > 2038)
        return std::nullopt;
    const auto t = localToEpoch(f);
    if (!t)
        return std::nullopt;
    // The year test lets all of 2038 through; this call refuses what follows 19 January.
    return timeStamp32FromEpoch(*t);
}

std::optional<TimeStamp32> makeTimeStamp32(int year, int month, int day, int hour, int minute, int second)
{
    return makeTimeStamp32(LocalFields{year, month, day, hour, minute, second, 0});
}

std::optional<LocalFields> readTimeStamp32(TimeStamp32 stamp)
{
    return epochToLocal(stamp);
}

TimeStamp32 neverNotifiedStamp()
{
    // 1990 is inside the range in every zone.
    return makeTimeStamp32(1990, 1, 1).value_or(631152000);
}

} // namespace vt
