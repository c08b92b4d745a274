#pragma once

#include <string>
#include <string_view>

#include "platform/localtime.h"
#include "store/datevalue.h"

namespace vt {

// strftime-style formatting as the Microsoft C run time does it, so that the
// stored format strings show the same text on every system:
//  - the "#" flag drops leading zeros from numbers (%#d, %#m, %#H, %#I, ...),
//    and makes %c and %x the long forms ("Monday, March 7, 2005");
//  - names are the English ones and %p is "AM" or "PM", whatever the process
//    locale;
//  - %c is "%m/%d/%y %H:%M:%S", %x "%m/%d/%y", %X "%H:%M:%S".
// An unknown conversion is copied as it stands. The weekday and the day of the
// year are computed from the date; the weekday field of the input is ignored.
std::string formatDateTime(std::string_view format, const LocalFields &time);
std::string formatDateTime(std::string_view format, const DateFields &time);

} // namespace vt
