#pragma once

#include <cstdint>
#include <optional>

namespace vt {

// Broken-down local time as the C run time sees it. Months and days count from
// 1; weekday is 0 = Sunday ... 6 = Saturday (filled on the way out only).
struct LocalFields {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;
    friend bool operator==(const LocalFields &, const LocalFields &) = default;
};

// Local calendar fields to seconds since 1970-01-01 UTC through mktime with
// tm_isdst = -1, so the run time decides about summer time. Out-of-range fields
// are normalised the way mktime does it (day 32 of January is 1 February); the
// normalised fields are written back to `fields` when given.
std::optional<std::int64_t> localToEpoch(const LocalFields &in, LocalFields *normalised = nullptr);

// Seconds since the epoch to local calendar fields (localtime_r).
std::optional<LocalFields> epochToLocal(std::int64_t seconds);

// Days from 1970-01-01 of a proleptic Gregorian date, and back. Pure
// arithmetic, valid for any year a 64-bit day count holds.
std::int64_t daysFromCivil(std::int64_t year, int month, int day);
void civilFromDays(std::int64_t days, std::int64_t &year, int &month, int &day);

bool isLeapYear(std::int64_t year);
int daysInMonth(std::int64_t year, int month);

// Day of week of a proleptic Gregorian date, 0 = Sunday.
int weekdayOf(std::int64_t year, int month, int day);

// Pins the process time zone (setenv TZ + tzset); for tests and tools.
void setTimeZone(const char *tz);

} // namespace vt
