#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "settings/scheduledprograms.h"

namespace vt {

// The scheduled-program check that follows every full scan: entries due
// today whose time has come are marked as run today (their lastRun written
// back first, so an entry runs at most once a day) and returned for
// starting; the earliest time of an entry still to come today is reported
// for the next check.
struct ScheduleCheck {
    std::vector<ScheduledProgramRecord> due;
    std::optional<DateValue> nextPending;
};

ScheduleCheck CheckSchedule(const std::filesystem::path &programFolder, const Clock &clock);

// Whether an entry has already run on the day of `now`. The comparison is
// the one the file has always been read with: by month and day first, the
// year only when those do not tell.
bool ranToday(const DateValue &lastRun, const LocalFields &now);

} // namespace vt
