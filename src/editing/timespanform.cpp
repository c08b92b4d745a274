/*
 * Converts between a pair of dates and the text of their distance in a chosen unit, in both
 * directions. Both directions go through linearSeconds, so the arithmetic is plain subtraction or
 * addition of whole seconds. The two are not exact inverses: spanText can write a fraction of
 * days, which dateForSpan refuses. Neither keeps state, and each answers a date it cannot read
 * with nullopt.
 */
#include "editing/timespanform.h"

#include <charconv>
#include <cstdio>
#include <limits>

namespace vt {
namespace {

constexpr std::int64_t unitSeconds(SpanUnit unit)
{
    switch (unit) {
    case SpanUnit::Seconds: return 1;
    case SpanUnit::Minutes: return 60;
    case SpanUnit::Hours: return 3600;
    case SpanUnit::Days: break;
    }
    return 86400;
}

std::string daysText(std::int64_t seconds)
{
    // Whole seconds over 86400: the shortest decimal that reads back as the
    // same double, without an exponent for any span the pickers allow.
    char buf[64];
    // 129600 seconds become 1.5 and -21600 become -0.25.
    const double days = static_cast<double>(seconds) / 86400.0;
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, days, std::chars_format::fixed);
    if (ec != std::errc())
        return std::to_string(seconds / 86400);
    return std::string(buf, ptr);
}

} // namespace

std::optional<std::string> spanText(const DateValue &date1, const DateValue &date2, SpanUnit unit)
{
    const auto a = linearSeconds(date1);
    const auto b = linearSeconds(date2);
    if (!a || !b)
        return std::nullopt;
    const std::int64_t span = *b - *a;
    if (unit == SpanUnit::Days)
        return daysText(span);
    return std::to_string(span / unitSeconds(unit)); // C++ division truncates toward zero
}

std::optional<DateValue> dateForSpan(const DateValue &date1, std::string_view text, SpanUnit unit, int minYear,
                                     int maxYear)
{
    std::string_view digits = text;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative)
        digits.remove_prefix(1);
    if (digits.empty())
        return std::nullopt;
    // from_chars takes a minus sign of its own, so without this loop "--5" would pass as the
    // negative of -5.
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    std::int64_t count = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (ec != std::errc() || ptr != digits.data() + digits.size())
        return std::nullopt;
    const std::int64_t per = unitSeconds(unit);
    // Ten thousand years is far below what overflows; anything beyond is out of range anyway.
    constexpr std::int64_t kLimit = 400'000'000'000LL;
    // Dividing the limit rather than multiplying the count keeps the test itself from overflowing;
    // for Days the largest count let through is 4629629.
    if (count > kLimit / per)
        return std::nullopt;
    const auto base = linearSeconds(date1);
    if (!base)
        return std::nullopt;
    const std::int64_t moved = *base + (negative ? -count : count) * per;
    const DateValue result = dateValueFromLinearSeconds(moved);
    // The years are checked on the fields read back from the moved date, since a count within the
    // limit can still leave minYear..maxYear.
    const auto fields = readDateValue(result);
    if (!fields || fields->year < minYear || fields->year > maxYear)
        return std::nullopt;
    return result;
}

} // namespace vt
