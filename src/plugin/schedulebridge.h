#pragma once

#include <cstdint>
#include <string_view>

#include "platform/clock.h"
#include "platform/registry.h"

namespace vt {

// A scheduled program as an outside program describes it (the arguments of
// KalAddAutoRun); the meaning of each field is that of ScheduledProgramRecord.
struct AutoRunRequest {
    std::string_view path;
    std::string_view parameters;
    std::int32_t flags = 0;       // its low byte is stored
    std::int32_t windowState = 0; // 0-3
    // The weekdays mask (0-127) with ScheduleFlag::ByWeekdays, else the day
    // of the month (0-31).
    std::int32_t day = 0;
    std::int32_t hour = 0;   // 0-23
    std::int32_t minute = 0; // 0-59
};

// Appends the entry to AutoRun.vdb of the program folder. lastRun follows
// initialLastRunForLibrary, so an entry whose time has passed today waits for
// its next day. Refuses a path that is empty or, like the parameters, does not
// fit its 260-byte field with its terminating zero, and fields out of range.
bool bridgeAddAutoRun(Registry &registry, const AutoRunRequest &request, const Clock &clock);

// Removes every entry whose program path equals `path` without regard to
// case, replacing the file as a whole. False when there is no file.
bool bridgeDeleteAutoRun(Registry &registry, std::string_view path);

} // namespace vt
