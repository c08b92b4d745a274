#pragma once

// The folders an outside program may name, and the saving of occasions into
// them. calbridge.cpp only turns the C arguments into these calls.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/registry.h"
#include "store/datevalue.h"
#include "store/records.h"

namespace vt {

// Bits of the flags argument of the saving functions.
namespace SaveFlag {
constexpr int NoTime = 1;      // SaveFlagNoTime
constexpr int TellProgram = 2; // SaveFlagTellProgram
constexpr int AdvanceUnits = 8 | 16;
} // namespace SaveFlag

// "Program Path" of the machine branch, or the data root while none is
// registered (an outside program may come before the calendar's first start).
std::string bridgeProgramPath(Registry &registry);

// The data folder of a user (nullopt: the default user), without a final
// separator: its "Path" value, else the program path (plus "/" and the name
// for a named user), which is then stored as "Path". nullopt for a name that
// is not a valid user name.
std::optional<std::string> bridgeUserPath(Registry &registry, std::optional<std::string_view> user);

struct BridgeOccasion {
    DateValue date;
    std::string_view message; // at most 159 bytes are stored
    std::int32_t notify = 0;
    std::int32_t category = 0;
    std::int32_t flags = 0;
};

// The date as stored: the minute of `date` with the seconds carrying the
// DateFlags that `flags` asks for.
DateValue bridgeStoredDate(const DateValue &date, std::int32_t flags);

// Appends the occasion to vtcal<year> of the user's folder (made when
// missing) and, with SaveFlag::TellProgram, sends the reload message to a
// running calendar. False for an empty message, an invalid date, a bad user
// name or files that cannot be written.
bool bridgeSaveOccasion(Registry &registry, const BridgeOccasion &occasion, std::optional<std::string_view> user,
                        const Clock &clock);

// Appends a record built by the caller to the user's folder (made when
// missing): to the annual pair when `annual`, else to vtcal<year of its
// date>. With `tellProgram`, sends the reload message to a running calendar.
// False for a bad user name, an unusable folder or files that cannot be
// written.
bool bridgeAppendOccasion(Registry &registry, const OccasionRecord &record, bool annual,
                          std::optional<std::string_view> user, bool tellProgram);

} // namespace vt
