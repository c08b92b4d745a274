#pragma once

// Everything that happens on one day, from the user folder and each shared
// folder, with where each occasion comes from.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vt {

class Registry;

struct DayItem {
    std::optional<int> hour; // with minute; none for an occasion without a time
    int minute = 0;
    std::string text;             // stored bytes (Windows-1252)
    std::optional<char> category; // none for daily and weekly events, which have no category
    std::string categoryName;     // stored bytes
    // "dated", "annual", "monthly", "recurring", "daily" or "weekly".
    const char *source = "dated";
    // Empty for the user folder, else the shared folder's shown name (bytes).
    std::string folder;
};

// The day's occasions: per folder (the user folder, then the shared folders
// in list order) the one-time occasions, the annual ones, those of a day of
// every month, the nth-weekday ones, the recurring occurrences, and for the
// user folder its active daily and weekly events; then ordered by time, the
// occasions without a time first, each folder's order kept among equal times.
// Shared folders are only read. `year`, `month`, `day` must be a real date.
std::vector<DayItem> listDay(Registry &registry, const std::filesystem::path &userFolder, int year, int month, int day);

} // namespace vt
