#pragma once

#include <string>
#include <string_view>

namespace vt {

// The date and time formats of the displays, by the two settings that choose
// them: day-first date order (DateOrder 1; 0 is month first) and the 24-hour
// clock. Formats with "%" go to formatDateTime (timeformat.h); "XXXX" stands
// literally where an annual occasion has no year. The picker formats are the
// picture formats of the date and time edit controls (M, d: no leading zero;
// MM, dd: two digits; yyyy: the year; H, h: 24- and 12-hour hour; mm: minute;
// tt: AM or PM).

// The occasion editor's date picker (no year).
std::string_view datePickerFormat(bool dayFirst);
// The recurring editor's date picker (with year).
std::string_view datePickerFormatWithYear(bool dayFirst);
// A dated result in the find list.
std::string_view findDatedFormat(bool dayFirst);
// An annual result in the find list.
std::string_view findAnnualFormat(bool dayFirst);
// The creation date at the end of text and HTML output.
std::string_view creationDateFormat(bool dayFirst);

// The time pickers of the editors.
std::string_view timePickerFormat(bool use24Hour);
// A time of day in the find list, in output and on the day tiles.
std::string_view timeTextFormat(bool use24Hour);
// A time of day written with timeTextFormat.
std::string formatTimeOfDay(bool use24Hour, int hour, int minute);

// The title of the remove-occasions dialog: "Remove Occasions - March 7, 2005"
// or "Remove Occasions - 7 March 2005".
std::string removeOccasionsTitle(bool dayFirst, std::string_view monthName, int day, int year);

} // namespace vt
