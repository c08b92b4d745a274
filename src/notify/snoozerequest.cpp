#include "notify/snoozerequest.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/localtime.h"

namespace vt {
namespace {

// Linear seconds of 1970-01-01 00:00 (the linear scale starts at 1899-12-30).
constexpr std::int64_t kEpochLinear = 25569LL * 86400;

// How far the local clock is ahead of UTC at `t`.
std::optional<std::int64_t> utcOffsetAt(std::int64_t t)
{
    const auto wall = linearSeconds(dateValueFromEpoch(t));
    if (!wall)
        return std::nullopt;
    return *wall - kEpochLinear - t;
}

} // namespace

std::optional<int> parseSnoozeAmount(std::string_view typed)
{
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!typed.empty() && blank(typed.front()))
        typed.remove_prefix(1);
    while (!typed.empty() && blank(typed.back()))
        typed.remove_suffix(1);
    // from_chars takes a minus sign but not a plus.
    if (typed.size() > 1 && typed.front() == '+' && std::isdigit(static_cast<unsigned char>(typed[1])))
        typed.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
    if (error != std::errc() || end != typed.data() + typed.size())
        return std::nullopt;
    return value;
}

std::string checkSnoozeAmount(int amount)
{
    if (amount <= 0 || amount > kMaxSnoozeAmount)
        return SnoozeMessage::InvalidTime;
    return {};
}

SnoozeRecord snoozeRecordFor(const NotificationEntry &e, int amount, SnoozeUnit unit, std::int64_t now)
{
    const std::int64_t seconds = static_cast<std::int64_t>(amount) * (unit == SnoozeUnit::Hours ? 3600 : 60);
    return SnoozeRecord{dateValueFromEpoch(now + seconds), e.text, e.caption, static_cast<std::int16_t>(e.count)};
}

SnoozeResult snoozeEntryFor(const std::filesystem::path &userFolder, NotificationEntry &e, int amount, SnoozeUnit unit,
                            std::int64_t now)
{
    if (auto message = checkSnoozeAmount(amount); !message.empty())
        return {false, std::move(message)};
    const SnoozeRecord record = snoozeRecordFor(e, amount, unit, now);
    // A due time the date store cannot hold would never come back.
    if (!snoozeDueMoment(record.due))
        return {false, SnoozeMessage::InvalidTime};
    if (!appendSnooze(userFolder, record))
        return {false, SnoozeMessage::CannotStore};
    e.count = 0;
    return {true, {}};
}

std::optional<std::int64_t> snoozeDueMoment(const DateValue &due)
{
    const auto wall = linearSeconds(due);
    if (!wall)
        return std::nullopt;
    // The local time read as if it were UTC; the moment is that minus the
    // offset in force then. Near a change of summer time the offsets of a
    // day before and a day after are the two candidates.
    const std::int64_t naive = *wall - kEpochLinear;
    std::optional<std::int64_t> matching;
    std::optional<std::int64_t> latest;
    for (const std::int64_t probe : {naive - 86400, naive + 86400}) {
        const auto offset = utcOffsetAt(probe);
        if (!offset)
            continue;
        const std::int64_t candidate = naive - *offset;
        latest = std::max(latest.value_or(candidate), candidate);
        const auto back = utcOffsetAt(candidate);
        if (back && *back == *offset)
            matching = std::max(matching.value_or(candidate), candidate);
    }
    // No candidate reads back: the local time was skipped by the spring
    // change, and the offset from before the change gives the later moment.
    return matching ? matching : latest;
}

bool snoozeIsDue(const DateValue &due, std::int64_t now)
{
    const auto moment = snoozeDueMoment(due);
    return moment && *moment <= now;
}

} // namespace vt
