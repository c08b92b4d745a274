#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/datevalue.h"

namespace vt {

// The "Time Between Dates" dialog (233) without its window. Dates are wall
// clock fields counted on a linear scale of whole seconds, so summer time
// never adds or takes an hour.
enum class SpanUnit { Seconds = 0, Minutes = 1, Hours = 2, Days = 3 };

// The text of the "Time span:" edit for Date #2 - Date #1: Days as a decimal
// fraction (1.5, -0.25); Seconds, Minutes and Hours as whole units, divided
// toward zero (-1.5 days is -36 hours). nullopt when a date cannot be read.
std::optional<std::string> spanText(const DateValue &date1, const DateValue &date2, SpanUnit unit);

// Date #2 for a span typed by the person: Date #1 plus that many units. Only
// whole numbers, with a leading "-" for a span backwards, move the date; an
// empty text, a lone "-", a fraction, anything else, or a result outside
// the dialog's years (`minYear`..`maxYear`) gives nullopt (nothing changes).
std::optional<DateValue> dateForSpan(const DateValue &date1, std::string_view text, SpanUnit unit, int minYear = 100,
                                     int maxYear = 9999);

} // namespace vt
