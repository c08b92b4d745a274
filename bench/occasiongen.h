#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vt::bench {

// One generated occasion, in terms both this program and other reminder
// tools can express.
struct GeneratedOccasion {
    enum class Kind { AnnualBirthday, OneTime, MonthlyByDay, EveryNDays };
    Kind kind;
    int year, month, day, hour, minute; // the date (first date for EveryNDays)
    int everyDays = 0;
    std::string message;
};

// `count` occasions from a fixed seed: 60 % annual birthdays, 20 % one-time
// occasions in `year`, 10 % monthly on a day of the month, 10 % every N days.
std::vector<GeneratedOccasion> generateOccasions(std::size_t count, int year, std::uint32_t seed = 20051205);

// Writes them into a user folder the way the program stores them (yearly,
// vtcal<year>, recur.vdb), each as if saved at `savedAt` (seconds since the
// epoch), so occasions already past count as notified. With `notifiedUntil`
// every record is instead marked as announced at that moment, as in a program
// that has been running and announcing all along. Throws std::runtime_error
// when a file cannot be written.
void writeOccasionFolder(const std::filesystem::path &folder, const std::vector<GeneratedOccasion> &occasions, int year,
                         std::int64_t savedAt, std::optional<std::int64_t> notifiedUntil = std::nullopt);

// The same occasions as a reminder file of the `remind` program: birthdays
// every year, one-time occasions on their date, monthly ones on their day of
// every month, and every N days from their first date; each with its message.
std::string remindFile(const std::vector<GeneratedOccasion> &occasions);

} // namespace vt::bench
