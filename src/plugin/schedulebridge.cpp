/*
 * Validates what an outside program asks of the scheduled programs, locates the program folder and
 * hands over to the functions that change the stored list. An add is checked completely before the
 * folder is looked up, so a refused request changes nothing.
 */
#include "plugin/schedulebridge.h"

#include <filesystem>
#include <optional>
#include <string>

#include "plugin/occasionbridge.h"
#include "settings/scheduledprograms.h"

namespace vt {
namespace {

constexpr std::int32_t kAllWeekdays = 0x7F;
constexpr std::int32_t kLastDayOfMonth = 31;

bool inRange(std::int32_t v, std::int32_t low, std::int32_t high)
{
    return v >= low && v <= high;
}

// Never a folder relative to the calling program's working directory.
std::optional<std::filesystem::path> programFolder(Registry &registry)
{
    std::filesystem::path folder(bridgeProgramPath(registry));
    if (folder.empty() || folder.is_relative())
        return std::nullopt;
    return folder;
}

} // namespace

bool bridgeAddAutoRun(Registry &registry, const AutoRunRequest &request, const Clock &clock)
{
    // The higher bits are dropped before the flags are tested, so the bit that picks the meaning
    // of the day is the one that gets stored.
    const auto flags = static_cast<std::uint8_t>(request.flags & 0xFF);
    const bool byWeekdays = (flags & ScheduleFlag::ByWeekdays) != 0;
    if (request.path.empty() || request.path.size() >= kScheduleTextWidth ||
        request.parameters.size() >= kScheduleTextWidth)
        return false;
    // These checks must precede the casts to bytes below: an hour of 256 would otherwise be stored
    // as 0.
    if (!inRange(request.hour, 0, 23) || !inRange(request.minute, 0, 59) ||
        !inRange(request.windowState, WindowState::Normal, WindowState::Hidden) ||
        !inRange(request.day, 0, byWeekdays ? kAllWeekdays : kLastDayOfMonth))
        return false;
    const auto folder = programFolder(registry);
    if (!folder)
        return false;

    ScheduledProgramRecord r;
    r.programPath = std::string(request.path);
    r.parameters = std::string(request.parameters);
    r.flags = flags;
    r.windowState = static_cast<std::uint8_t>(request.windowState);
    r.hour = static_cast<std::uint8_t>(request.hour);
    r.minute = static_cast<std::uint8_t>(request.minute);
    // The one day value fills one of two fields; the other keeps its default.
    if (byWeekdays)
        r.weekdays = static_cast<std::uint8_t>(request.day);
    else
        r.dayOfMonth = static_cast<std::uint8_t>(request.day);
    // Comes after the other fields are filled in, because the start value is worked out from the
    // record.
    r.lastRun = initialLastRunForLibrary(r, clock);
    return appendScheduledProgram(*folder, r);
}

bool bridgeDeleteAutoRun(Registry &registry, std::string_view path)
{
    const auto folder = programFolder(registry);
    return folder && deleteScheduledProgramsByPath(*folder, std::string(path));
}

} // namespace vt
