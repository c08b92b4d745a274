#pragma once

#include <cstdint>
#include <optional>

#include "platform/localtime.h"

namespace vt {

// A signed 32-bit count of seconds since 1970-01-01 00:00:00 UTC, made from
// local calendar fields by the C run time (summer time decided by it). Used by
// the monthly and recurring records; its range ends in January 2038.
using TimeStamp32 = std::int32_t;

// Local fields to a TimeStamp32. Fields must be in their plain ranges (month
// 1-12, day 1 to the month's length, hour 0-23, minute and second 0-59);
// nullopt for bad fields or a moment that does not fit in 32 bits.
std::optional<TimeStamp32> makeTimeStamp32(const LocalFields &fields);
std::optional<TimeStamp32> makeTimeStamp32(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// Seconds since the epoch to a TimeStamp32, nullopt outside its range.
std::optional<TimeStamp32> timeStamp32FromEpoch(std::int64_t seconds);

// Back to local fields (weekday filled in).
std::optional<LocalFields> readTimeStamp32(TimeStamp32 stamp);

// 1990-01-01 00:00:00 local time: the "never notified" mark of the monthly records.
TimeStamp32 neverNotifiedStamp();

} // namespace vt
