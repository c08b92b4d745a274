#pragma once

#include <climits>
#include <cstdint>
#include <optional>

namespace vt {

// The 12-byte date of the occasion records: an OLE Automation date (days since
// 1899-12-30 00:00 as a double, time of day in the fraction; before that day
// the whole part counts backwards while the fraction stays the time of day)
// and a status word, 0 = valid.
struct DateValue {
    double date = 0.0;
    std::int32_t status = 1;

    bool valid() const { return status == 0; }
    // Exact equality of the stored form (double and status), as the index
    // searches compare.
    friend bool operator==(const DateValue &, const DateValue &) = default;
};

constexpr std::int32_t kDateValid = 0;
constexpr std::int32_t kDateInvalid = 1;

struct DateFields {
    int year = 0;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend bool operator==(const DateFields &, const DateFields &) = default;
};

// Builds from proleptic Gregorian fields, years 0 to 9999. Invalid fields give
// a DateValue whose status is kDateInvalid.
DateValue makeDateValue(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
DateValue makeDateValue(const DateFields &f);

// The six fields back; nullopt for an invalid status, a non-finite double or
// a value outside years 0 to 9999. The second is rounded to the nearest whole
// second, so every value built from whole seconds reads back exactly.
std::optional<DateFields> readDateValue(const DateValue &v);

// Seconds since midnight of the same fields (hour * 3600 + minute * 60 +
// second), without working out the day, for readers that want only the time
// or the flags; nullopt exactly where readDateValue gives nullopt.
std::optional<int> readTimeOfDay(const DateValue &v);

// Seconds on a linear scale (0 = 1899-12-30 00:00:00). Compare and subtract
// dates through this, never through the raw double, whose order is not the
// order of time before 1899-12-30.
std::optional<std::int64_t> linearSeconds(const DateValue &v);
DateValue dateValueFromLinearSeconds(std::int64_t seconds);
// linearSeconds(makeDateValue(f)) without building the double: nullopt for
// fields makeDateValue would refuse.
std::optional<std::int64_t> linearSecondsOf(const DateFields &f);

// readDateValue for a reader that splits many dates falling on few distinct
// days (a scan of 100,000 records meets a few hundred): the days it has
// split are remembered, and `linear` gets the date's linearSeconds.
class DateSplitter {
public:
    std::optional<DateFields> read(const DateValue &v, std::int64_t &linear);

private:
    struct Day {
        std::int64_t number = INT64_MIN;
        int year = 0, month = 0, day = 0;
    };
    Day m_days[512];
};

// a - b in days; the caller takes the whole-day part by truncation toward zero.
std::optional<double> daysBetween(const DateValue &a, const DateValue &b);
// The whole days of a - b, truncated toward zero.
std::optional<std::int64_t> wholeDaysBetween(const DateValue &a, const DateValue &b);

// The date and time of a moment (seconds since the epoch) in local time.
DateValue dateValueFromEpoch(std::int64_t epochSeconds);

// Reference values.
DateValue neverNotified(); // 1990-01-01 00:00:00 = 32874.0
DateValue farFuture();     // 9000-01-01 00:00:00

// Flag bits carried in the seconds of every stored occasion date.
namespace DateFlag {
constexpr int HasTime = 1;
constexpr int MonthlyByDay = 2;
constexpr int MonthlyByWeekday = 4;
constexpr int AdvanceInHours = 8;
constexpr int AdvanceInMinutes = 16;
constexpr int Monthly = MonthlyByDay | MonthlyByWeekday;
constexpr int All = 31;
} // namespace DateFlag

// Month number that stands for the monthly (nth weekday) occasions where a
// month selects occasions.
constexpr int kMonthlyPage = 13;

} // namespace vt
