/*
 * Maps the date order and clock settings to format strings and builds two finished texts from
 * them. The returned views point at string literals, so callers may keep them for as long as they
 * like.
 */
#include "rules/formats.h"

#include "rules/timeformat.h"

namespace vt {

std::string_view datePickerFormat(bool dayFirst)
{
    return dayFirst ? "d/MM" : "M/dd";
}

std::string_view datePickerFormatWithYear(bool dayFirst)
{
    return dayFirst ? "d/MM/yyyy" : "M/dd/yyyy";
}

std::string_view findDatedFormat(bool dayFirst)
{
    // The "#" drops leading zeros: March 7, 2005 gives 7/3/2005 or 3/7/2005.
    return dayFirst ? "%#d/%#m/%Y" : "%#m/%#d/%Y";
}

std::string_view findAnnualFormat(bool dayFirst)
{
    return dayFirst ? "%#d/%#m/XXXX" : "%#m/%#d/XXXX";
}

std::string_view creationDateFormat(bool dayFirst)
{
    return dayFirst ? "%#d/%#m/%y" : "%#m/%#d/%y";
}

std::string_view timePickerFormat(bool use24Hour)
{
    return use24Hour ? "H:mm" : "h:mm tt";
}

std::string_view timeTextFormat(bool use24Hour)
{
    return use24Hour ? "%#H:%M" : "%#I:%M %p";
}

std::string formatTimeOfDay(bool use24Hour, int hour, int minute)
{
    // The date is only a filler, since the time formats print no part of it. 0:05 becomes "0:05"
    // or "12:05 AM".
    return formatDateTime(timeTextFormat(use24Hour), LocalFields{2000, 1, 1, hour, minute, 0, 0});
}

std::string removeOccasionsTitle(bool dayFirst, std::string_view monthName, int day, int year)
{
    const std::string month(monthName);
    const std::string d = std::to_string(day);
    const std::string y = std::to_string(year);
    return dayFirst ? "Remove Occasions - " + d + " " + month + " " + y
                    : "Remove Occasions - " + month + " " + d + ", " + y;
}

} // namespace vt
