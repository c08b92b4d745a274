#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vt {

// "Remove Occasion(s)" of the Occasion Options page: every occasion of one
// year of the user's folder (the vtcal<year> pair), or of one month of it.
// Both work under the folder's write lock, so calbridge and the scan never see
// half of it, and tell the caller whether files changed (then the running
// program is to reload).

namespace RemovalMessage {
inline constexpr const char *YearRange = "The year must be between 1000 and 9999.";
inline constexpr const char *ConfirmYear = "Are you sure you want to delete the entire year of %d?";
inline constexpr const char *NoYearToRemove = "The are no occasions to remove for the selected year.";
inline constexpr const char *YearRemoved = "The year, %d, has been removed";
inline constexpr const char *TempFailed = "Database temp file could not be created.";
inline constexpr const char *NoDatabase = "There is no database from the selected year.";
inline constexpr const char *CouldNotAlter =
    "The calendar database could not be altered. Please make sure the file/path is not read-only.";
inline constexpr const char *NoneRemoved = "There are no occasions to remove from %s %d";
inline constexpr const char *OneRemoved = "1 occasion has been removed from %s %d";
inline constexpr const char *SomeRemoved = "%d occasions have been removed from %s %d";
} // namespace RemovalMessage

struct RemovalOutcome {
    std::string message; // what to tell the user
    bool changed = false;
    int removed = 0;
};

// The year's refusal message, or nullopt when 1000..9999.
std::optional<std::string> checkRemovalYear(int year);
// The question asked before a whole year goes.
std::string confirmYearRemovalText(int year);

RemovalOutcome removeYearOccasions(const std::filesystem::path &folder, int year);
// month 1..12; the month's name in the message is in `language`.
RemovalOutcome removeMonthOccasions(const std::filesystem::path &folder, int year, int month, int language);

} // namespace vt
