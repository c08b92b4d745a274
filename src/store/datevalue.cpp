/*
 * Converts between calendar fields, the stored OLE double and whole seconds counted from
 * 1899-12-30. Reading a stored date goes through linearSeconds, which checks status and range and
 * rounds to the second; the field readers and the differences build on its result. On that scale
 * earlier moments are simply negative, so the double's sign rule is dealt with only in
 * makeDateValue and linearSeconds. Failures come back as nullopt or as a DateValue marked
 * kDateInvalid.
 */
#include "store/datevalue.h"

#include <cmath>

#include "platform/localtime.h"

namespace vt {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Day number of 1899-12-30 counted from 1970-01-01.
const std::int64_t kOleEpochDays = daysFromCivil(1899, 12, 30);
// The representable range: 0000-01-01 00:00:00 up to the end of 9999-12-31.
const std::int64_t kFirstDay = daysFromCivil(0, 1, 1) - kOleEpochDays;
// Exclusive: the day after the last valid one. Both bounds use kOleEpochDays, which must stay
// defined above them because these constants initialise in order of definition.
const std::int64_t kEndDay = daysFromCivil(10000, 1, 1) - kOleEpochDays;

bool fieldsValid(const DateFields &f)
{
    // The month is tested before the day, so daysInMonth is asked only about months 1 to 12.
    return f.year >= 0 && f.year <= 9999 && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
           f.day <= daysInMonth(f.year, f.month) && f.hour >= 0 && f.hour <= 23 && f.minute >= 0 && f.minute <= 59 &&
           f.second >= 0 && f.second <= 59;
}

} // namespace

DateValue makeDateValue(const DateFields &f)
{
    // The 0.0 of a refused date is also the double of 1899-12-30, so only the status tells them
    // apart.
    if (!fieldsValid(f))
        return DateValue{0.0, kDateInvalid};
    const std::int64_t days = daysFromCivil(f.year, f.month, f.day) - kOleEpochDays;
    const double frac = static_cast<double>(f.hour * 3600 + f.minute * 60 + f.second) / 86400.0;
    // Before the epoch the whole part runs backwards but the fraction is still
    // the time of day: 1899-12-29 06:00 is -1.25.
    const double v = days >= 0 ? static_cast<double>(days) + frac : static_cast<double>(days) - frac;
    return DateValue{v, kDateValid};
}

DateValue makeDateValue(int year, int month, int day, int hour, int minute, int second)
{
    return makeDateValue(DateFields{year, month, day, hour, minute, second});
}

std::optional<std::int64_t> linearSeconds(const DateValue &v)
{
    // Every record's dates come through here, so the rounding is done by
    // hand, exactly as trunc and llround would do it. The first test also
    // turns away NaN and the infinities.
    if (!v.valid() || !(v.date > static_cast<double>(kFirstDay - 1) && v.date < static_cast<double>(kEndDay + 1)))
        return std::nullopt;
    // The test above bounds the value, without which this conversion could be undefined. Its
    // margin of one day admits times on the first day, whose doubles lie below kFirstDay: 18:00
    // there is kFirstDay - 0.75.
    const double whole = static_cast<double>(static_cast<std::int64_t>(v.date)); // toward zero
    if (whole < static_cast<double>(kFirstDay) || whole >= static_cast<double>(kEndDay))
        return std::nullopt;
    // For -1.25 the whole part is -1 and x is 21600, so the result is -86400 + 21600 = -64800, 18
    // hours before the zero point.
    const double x = std::fabs(v.date - whole) * static_cast<double>(kSecondsPerDay);
    const auto down = static_cast<std::int64_t>(x);
    // Halves away from zero, as llround; x - down is exact.
    const std::int64_t secs = down + (x - static_cast<double>(down) >= 0.5 ? 1 : 0);
    const auto linear = static_cast<std::int64_t>(whole) * kSecondsPerDay + secs;
    // Rounding can carry the last half second of 9999-12-31 into the next day, which is out of
    // range.
    if (linear < kFirstDay * kSecondsPerDay || linear >= kEndDay * kSecondsPerDay)
        return std::nullopt;
    return linear;
}

DateValue dateValueFromLinearSeconds(std::int64_t seconds)
{
    // Plain division would put -64800 on day 0 with a negative time; rounding down gives day -1
    // with 21600 seconds left, which is 06:00.
    auto floorDiv = [](std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
    const std::int64_t days = floorDiv(seconds, kSecondsPerDay);
    const std::int64_t rest = seconds - days * kSecondsPerDay;
    std::int64_t y;
    int m, d;
    civilFromDays(days + kOleEpochDays, y, m, d);
    if (y < 0 || y > 9999)
        return DateValue{0.0, kDateInvalid};
    return makeDateValue(static_cast<int>(y), m, d, static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                         static_cast<int>(rest % 60));
}

std::optional<std::int64_t> linearSecondsOf(const DateFields &f)
{
    if (!fieldsValid(f))
        return std::nullopt;
    // The time of day is added on both sides of the zero point, since this scale has no sign rule
    // like the double's.
    return (daysFromCivil(f.year, f.month, f.day) - kOleEpochDays) * kSecondsPerDay + f.hour * 3600 + f.minute * 60 +
           f.second;
}

std::optional<DateFields> DateSplitter::read(const DateValue &v, std::int64_t &linear)
{
    const auto seconds = linearSeconds(v);
    if (!seconds)
        return std::nullopt;
    linear = *seconds;
    std::int64_t days = *seconds / kSecondsPerDay;
    std::int64_t rest = *seconds % kSecondsPerDay;
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    // Days 512 apart share a slot and replace each other, which costs only a new split. The
    // unsigned cast keeps a negative day's index in range: -1 lands in slot 511. Slots are written
    // here, so threads sharing a splitter need a lock.
    Day &known = m_days[static_cast<std::uint64_t>(days) % (sizeof m_days / sizeof m_days[0])];
    if (known.number != days) {
        std::int64_t y;
        civilFromDays(days + kOleEpochDays, y, known.month, known.day);
        known.year = static_cast<int>(y);
        known.number = days;
    }
    return DateFields{known.year,
                      known.month,
                      known.day,
                      static_cast<int>(rest / 3600),
                      static_cast<int>(rest / 60 % 60),
                      static_cast<int>(rest % 60)};
}

std::optional<DateFields> readDateValue(const DateValue &v)
{
    const auto linear = linearSeconds(v);
    if (!linear)
        return std::nullopt;
    std::int64_t days = *linear / kSecondsPerDay;
    std::int64_t rest = *linear % kSecondsPerDay;
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    std::int64_t y;
    int m, d;
    civilFromDays(days + kOleEpochDays, y, m, d);
    return DateFields{static_cast<int>(y),        m, d, static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                      static_cast<int>(rest % 60)};
}

std::optional<int> readTimeOfDay(const DateValue &v)
{
    const auto linear = linearSeconds(v);
    if (!linear)
        return std::nullopt;
    std::int64_t rest = *linear % kSecondsPerDay;
    if (rest < 0)
        rest += kSecondsPerDay;
    // This value modulo 60 gives the seconds that hold the DateFlag bits: 21609 is 06:00 with 9,
    // HasTime and AdvanceInHours.
    return static_cast<int>(rest);
}

std::optional<double> daysBetween(const DateValue &a, const DateValue &b)
{
    const auto la = linearSeconds(a);
    const auto lb = linearSeconds(b);
    if (!la || !lb)
        return std::nullopt;
    return static_cast<double>(*la - *lb) / static_cast<double>(kSecondsPerDay);
}

std::optional<std::int64_t> wholeDaysBetween(const DateValue &a, const DateValue &b)
{
    const auto la = linearSeconds(a);
    const auto lb = linearSeconds(b);
    if (!la || !lb)
        return std::nullopt;
    // A difference of 36 hours gives 1, of -36 hours -1, and less than a day either way 0.
    return (*la - *lb) / kSecondsPerDay; // C++ division truncates toward zero
}

DateValue dateValueFromEpoch(std::int64_t epochSeconds)
{
    const auto f = epochToLocal(epochSeconds);
    if (!f)
        return DateValue{0.0, kDateInvalid};
    return makeDateValue(f->year, f->month, f->day, f->hour, f->minute, f->second);
}

DateValue neverNotified()
{
    return makeDateValue(1990, 1, 1);
}

// Year 9000 lies within the accepted range, so this is an ordinary valid date that linearSeconds
// can compare.
DateValue farFuture()
{
    return makeDateValue(9000, 1, 1);
}

} // namespace vt
