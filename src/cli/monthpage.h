#pragma once

// The month page of the calendar window, for the command line: the same
// content loader the window uses, fed with the user's settings, and written
// out as text or as one JSON document.

#include <cstdint>
#include <filesystem>
#include <string>

#include "display/monthcontent.h"

namespace vt {

class Clock;
class Registry;

struct MonthPageRequest {
    std::filesystem::path userFolder;
    std::string userName; // picks the configuration file
    int year = 0;         // 1..9999
    int month = 1;
};

struct MonthPage {
    MonthContent content;
    int language = 0; // of the month and weekday names
};

// Loads the month with the switches of the user's configuration (its file in
// the data root, or the calendar's defaults when there is none or it cannot
// be read), the user's shared folders as the calendar lists them (one that
// cannot be reached keeps its number but is not read) and today from `clock`.
// Nothing is written.
MonthPage readMonthPage(Registry &registry, const Clock &clock, const MonthPageRequest &request);

// {"year":..,"month":..,"weekStartDay":..,"tiles":[..]}: every tile in tile
// order with "id", "date" ("YYYY-MM-DD" or null for an empty tile),
// "inMonth", "holiday" (the name shown, or null) and "lines" (display texts).
// Texts in UTF-8.
std::string monthPageJson(const MonthPage &page);

// A heading with the month's name, then one line per tile: id, date, the
// full date in the user's language, "(other month)" for a neighbour day and
// the holiday in brackets; each display line indented below. UTF-8.
std::string monthPageText(const MonthPage &page);

} // namespace vt
