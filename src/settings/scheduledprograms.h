#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/localtime.h"
#include "store/datevalue.h"

namespace vt {

// One scheduled program of AutoRun.vdb (544-byte records, program folder).
struct ScheduledProgramRecord {
    static constexpr std::size_t kSize = 544;
    std::uint8_t weekdays = 0; // 0x40 Sunday ... 0x01 Saturday
    std::uint8_t dayOfMonth = 0;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t flags = 0;
    DateValue lastRun;
    std::uint8_t windowState = 0; // 0 Normal, 1 Maximized, 2 Minimized, 3 Hidden
    std::string programPath;      // at most 259 bytes
    std::string parameters;       // at most 259 bytes

    friend bool operator==(const ScheduledProgramRecord &, const ScheduledProgramRecord &) = default;
};

namespace ScheduleFlag {
constexpr std::uint8_t RunAtLoad = 1;
constexpr std::uint8_t HasRunTime = 2;
constexpr std::uint8_t ByDayOfMonth = 4;
constexpr std::uint8_t ByWeekdays = 8;
} // namespace ScheduleFlag

namespace WindowState {
constexpr std::uint8_t Normal = 0, Maximized = 1, Minimized = 2, Hidden = 3;
} // namespace WindowState

constexpr std::size_t kScheduleTextWidth = 260;

void encodeRecord(const ScheduledProgramRecord &r, char *out);
ScheduledProgramRecord decodeScheduledProgramRecord(const char *in);

// The bit of a weekday (0 = Sunday) in the weekdays mask.
std::uint8_t weekdayBit(int weekday);

// 1901-01-01 01:01:00: the entry has not run yet.
DateValue notRunYet();

// Whether the entry runs on the day of `today` (by day of month, or by
// weekday bit).
bool isDueOn(const ScheduledProgramRecord &r, const LocalFields &today);

// lastRun for an entry saved in the schedule dialog: now when it has no run
// time, or when it is due today and its time has passed; else notRunYet().
DateValue initialLastRunForDialog(const ScheduledProgramRecord &r, const Clock &clock);
// lastRun for an entry added through calbridge, which does not look at the
// day: now when it has no run time or its time of day has passed; else the
// all-zero DateValue (1899-12-30), which counts as a day long past.
DateValue initialLastRunForLibrary(const ScheduledProgramRecord &r, const Clock &clock);

// AutoRun.vdb in the program folder, named without regard to case: an
// existing file of any spelling is used, else "AutoRun.vdb".
std::filesystem::path scheduledProgramsFile(const std::filesystem::path &programFolder);

// Every whole record; nullopt when the file exists but cannot be read, empty
// when it is missing.
std::optional<std::vector<ScheduledProgramRecord>> readScheduledPrograms(const std::filesystem::path &programFolder);

// Appends at a whole-record boundary.
bool appendScheduledProgram(const std::filesystem::path &programFolder, const ScheduledProgramRecord &r);
// Rewrites record `index` (0-based) in place, nothing else. With `expected`,
// only while that record still equals it: another program may have removed
// entries since it was read, and a stale index must not hit another entry.
bool rewriteScheduledProgram(const std::filesystem::path &programFolder, std::size_t index,
                             const ScheduledProgramRecord &r, const ScheduledProgramRecord *expected = nullptr);
// Removes record `index` (0-based); the file is replaced whole. With
// `expected`, only while that record still equals it.
bool deleteScheduledProgram(const std::filesystem::path &programFolder, std::size_t index,
                            const ScheduledProgramRecord *expected = nullptr);
// Removes every record whose program path equals `path` without regard to
// (ASCII) case. False when the file is missing or cannot be read or replaced.
bool deleteScheduledProgramsByPath(const std::filesystem::path &programFolder, const std::string &path);

} // namespace vt
