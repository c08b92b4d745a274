#pragma once

// Find: the messages of the one-time occasions of a range of years, the
// annual and recurring occasions and the daily and weekly events, in the
// user folder and each shared folder, searched for a text.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/occasionsources.h"
#include "store/datevalue.h"

namespace vt {

class Registry;

// The search switches kept under "FindOccasions".
struct FindOptions {
    bool birthdays = true;
    bool anniversaries = true;
    bool special = true;
    bool meetings = true;
    bool others = true;
    bool yearly = true;
    bool daily = true; // events are searched unless switched off
    bool matchCase = false;
    bool wholeWord = false;
};

// What a result row remembers: enough to find its record again and to tell
// whether the record there is still the one that was found.
struct FindResult {
    enum class Kind { Dated = 1, Annual = 2, Recurring = 8, Event = 0 };
    Kind kind = Kind::Dated;
    int year = 0;        // the year of the vtcal<year> file; 0 otherwise
    int folderIndex = 0; // 0 = user folder, n = nth shared folder
    std::filesystem::path folder;
    std::int64_t offset = 0;      // the record's byte offset in its file
    std::int32_t recurringId = 0; // Recurring
    bool weekly = false;          // Event: weekly.vdb, else alerts.vdb
    DateValue date;               // Dated, Annual, Event
    char category = 0;            // not for events
    std::string message;          // as stored
    // The three texts of the row (Windows-1252): the message, the date by
    // the date order ("%#m/%#d/%Y", "...XXXX" for annual ones, the time for
    // events, empty for recurring ones) and the category's name or
    // "Daily/Weekly".
    std::string dateText;
    std::string occasionText;
};

struct FindRequest {
    OccasionSources sources;
    // The search text as typed, in UTF-8: one that Windows-1252 cannot hold
    // matches nothing (it would otherwise match a "?").
    std::string textUtf8;
    int firstYear = 0;
    int lastYear = 0;
    FindOptions options;
    bool dayFirst = false;  // DateOrder 1
    bool use24Hour = false; // Use24HourTime
};

// Progress: the status line, the records of the file at hand, and a way to
// stop. Every member may be empty.
struct FindProgress {
    std::function<void(const std::string &status)> status; // Windows-1252
    std::function<void(std::size_t done, std::size_t total)> file;
    std::function<bool()> cancelled;
};

// The search in its order: per year the user's vtcal<year>.vdb, then each
// shared folder's; yearly.vdb (with "Yearly") likewise; recur.vdb likewise;
// with "Daily" every weekly.vdb, then every alerts.vdb. A file or folder that
// cannot be read is passed over.
std::vector<FindResult> findOccasions(Registry &registry, const FindRequest &request,
                                      const FindProgress &progress = {});

// "%d occasion(s) found."
std::string findSummary(std::size_t count);

// The year boxes: digits only, at most four, not empty; "05" is 2005, "98"
// is 1998. Checked in this order, with the messages the dialog shows.
struct FindYears {
    bool ok = false;
    std::string message;
    int first = 0;
    int last = 0;
};
FindYears checkFindYears(std::string_view first, std::string_view last);

// Whether the record a result points at is still the one that was found
// (same date, category and message at that offset, or the same id with the
// same message for a recurring one); false when the file or record is gone.
bool findResultStillThere(const FindResult &result);

namespace FindMessage {
inline constexpr const char *NotANumber = "You must enter a number for the year.";
inline constexpr const char *YearsReversed = "The beginning year cannot be greater then the ending year.";
inline constexpr const char *NoneFound = "No occasions were found.";
inline constexpr const char *EventsNotViewable = "Daily/Weekly occasions are not available for viewing.";
inline constexpr const char *DailyWeekly = "Daily/Weekly";
// Shown when a result's record was changed or removed since the search.
inline constexpr const char *ResultGone =
    "The occasion could not be found. It may have been changed or deleted; please search again.";
} // namespace FindMessage

} // namespace vt
