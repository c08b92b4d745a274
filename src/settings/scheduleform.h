#pragma once

// The "Schedule Settings" dialog without its window: the values it shows for
// a new or an existing entry of AutoRun.vdb, their checks with the dialog's
// messages, the record they make, and the scheduled list's edits.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "settings/scheduledprograms.h"

namespace vt {

namespace ScheduleMessage {
inline constexpr const char *CouldNotSave = "Could not save program!";
inline constexpr const char *NoPath = "You must specify a program path.";
inline constexpr const char *BadHour = "Please specify a valid hour.";
inline constexpr const char *BadMinute = "Please specify a valid minute.";
inline constexpr const char *DayRange = "Please enter an integer between 1 and 31.";
inline constexpr const char *NoWeekday = "Please select at least one day of the week to run.";
inline constexpr const char *WindowStateWarning = "Some programs do not work correctly on different window states.";
inline constexpr const char *StartNow = "Would you like to start the program now?";
inline constexpr const char *TestComplete = "Test Complete";
inline constexpr const char *StartFailed =
    "The program could not be started. Please check the program path and its parameters.";
inline constexpr const char *CouldNotDelete = "The program could not be deleted.";
inline constexpr const char *ChangedElsewhere =
    "The scheduled program was changed by another program. The list has been read again; please try once more.";
} // namespace ScheduleMessage

// What the dialog's controls hold. Hours are as shown: 0..23 with the
// 24-hour clock, else 1..12 with `pm`.
struct ScheduleForm {
    int entry = 0; // 0 for a new entry, else its record number (from 1)
    std::string programPath;
    std::string parameters;
    int windowState = 0;
    bool runAtLoad = false;  // "Start the program when Vantorel Calendar loads"
    bool byWeekdays = false; // "Run on the selected days of the week to run"
    bool hasRunTime = false; // "Run time:"
    int dayOfMonth = 1;
    int hour = 0;
    int minute = 0;
    bool pm = false;
    std::uint8_t weekdays = 0x7F;
    bool use24Hour = false;
};

ScheduleForm newScheduleForm(const Clock &clock, bool use24Hour);
ScheduleForm scheduleFormFor(const ScheduledProgramRecord &r, int entry, bool use24Hour);

struct ScheduleProblem {
    enum class Field { Path, Day, Hour, Minute, Weekdays };
    Field field = Field::Path;
    std::string message;
};
// The first problem of the form in the dialog's order, or nullopt.
std::optional<ScheduleProblem> checkScheduleForm(const ScheduleForm &form);

// The record the form saves: texts trimmed, the hour in 24-hour form, and
// lastRun from the clock (initialLastRunForDialog).
ScheduledProgramRecord buildScheduleRecord(const ScheduleForm &form, const Clock &clock);

// Saves a checked form's record: appended for a new entry, else written over
// its own record only while that still holds `listed`.
enum class ScheduleSave { Saved, CouldNotSave, Changed };
ScheduleSave saveScheduleRecord(const std::filesystem::path &programFolder, const ScheduleForm &form,
                                const ScheduledProgramRecord &record, const ScheduledProgramRecord *listed);

// The selection kept when the list is filled again: the same index, or the
// last item when the list became shorter; -1 for none.
int keptSelection(int previous, int count);

} // namespace vt
