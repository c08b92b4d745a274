#pragma once

// What the notification scan announces at a moment, for the command line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "store/datevalue.h"

namespace vt {

class Registry;

struct DueItem {
    std::string caption; // as the notification window shows it (bytes)
    std::string text;    // bytes
    DateFields date;     // the day the occasion falls on (see listDue)
    bool hasTime = false;
    bool advance = false;
};

struct DueRequest {
    std::filesystem::path userFolder;
    std::string userName;    // picks the configuration file
    std::int64_t moment = 0; // seconds since the epoch
    // Run the scan on the user folder itself, so that what it announces is
    // marked as the calendar marks it. Without it the scan runs over a
    // private copy of the folder's data files and changes nothing.
    bool mark = false;
};

struct DueResult {
    bool ok = false;
    std::string error; // why nothing could be listed
    std::vector<DueItem> items;
};

// Runs one full scan at `moment` with the user's scan settings (the display
// switch taken as on, no sound) and lists what it announces, in order. The
// date of an item: a one-time occasion's own date; an annual occasion's date
// in the year (month) it falls in next; the day of `moment` for events and
// nth-weekday occasions; the due moment for a snoozed entry; `moment` for a
// recurring or shared-folder occasion.
DueResult listDue(Registry &registry, const DueRequest &request);

} // namespace vt
