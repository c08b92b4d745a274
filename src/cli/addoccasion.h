#pragma once

// The occasion `vtcal add` saves, built from its arguments the way the
// occasion dialog builds a record.

#include <optional>
#include <string>

#include "platform/clock.h"
#include "store/records.h"

namespace vt {

struct CliArgs;

struct NewOccasion {
    OccasionRecord record;
    bool annual = false; // goes to the annual pair (every year, or every month on its day)
};

// DATE [TIME] TEXT with --category, --yearly or --monthly, --advance N(m|h|d)
// and --years N. nullopt with `error` set for arguments that make no
// occasion (a usage error). `clock` gives the first notification mark.
std::optional<NewOccasion> buildNewOccasion(const CliArgs &args, const Clock &clock, std::string &error);

// "YYYY-MM-DD" and "HH:MM", strictly; nullopt for anything else or a day
// the month lacks.
struct CliDate {
    int year = 0;
    int month = 0;
    int day = 0;
};
std::optional<CliDate> parseCliDate(const std::string &text);
struct CliTime {
    int hour = 0;
    int minute = 0;
};
std::optional<CliTime> parseCliTime(const std::string &text);
// "YYYY-MM", strictly.
struct CliMonth {
    int year = 0;
    int month = 0;
};
std::optional<CliMonth> parseCliMonth(const std::string &text);

} // namespace vt
