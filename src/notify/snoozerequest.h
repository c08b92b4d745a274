#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "notify/notificationentry.h"
#include "notify/snoozestore.h"

namespace vt {

// The texts of a snooze that cannot be done.
namespace SnoozeMessage {
inline constexpr const char *NotANumber = "Please enter an integer.";
inline constexpr const char *InvalidTime = "The time specified is invalid";
inline constexpr const char *CannotStore = "Snooze cannot be used at this time.";
} // namespace SnoozeMessage

enum class SnoozeUnit { Minutes = 0, Hours = 1 };

// The amount field holds three digits; more cannot be typed, and a due time
// far beyond that would not survive the store's date range.
constexpr int kMaxSnoozeAmount = 999;

// The typed amount read as a whole number: surrounding blanks and a sign are
// allowed, nothing else. nullopt when it is no whole number that fits an int.
std::optional<int> parseSnoozeAmount(std::string_view typed);

// The amount, once it is a number, checked for use: empty when it may be
// used, otherwise the text to show.
std::string checkSnoozeAmount(int amount);

// The record that brings `e` back `amount` minutes or hours after `now`
// (seconds since the epoch): the moment is counted in elapsed seconds and
// stored as the local date and time it falls on.
SnoozeRecord snoozeRecordFor(const NotificationEntry &e, int amount, SnoozeUnit unit, std::int64_t now);

// Stores the snooze of `e` in snooze.vdb of `userFolder`. On success the
// entry may not be snoozed again (count 0). `message` is empty on success,
// otherwise the text to show; nothing is stored then and `e` is unchanged.
struct SnoozeResult {
    bool stored = false;
    std::string message;
};
[[nodiscard]] SnoozeResult snoozeEntryFor(const std::filesystem::path &userFolder, NotificationEntry &e, int amount,
                                          SnoozeUnit unit, std::int64_t now);

// The moment (seconds since the epoch) a stored due time stands for. A
// local time that the autumn change makes happen twice is taken as its
// later occurrence, and one that the spring change skips as the moment the
// clock would have shown it without the jump: a snooze then never comes back
// before the time chosen has passed. nullopt for an invalid date.
std::optional<std::int64_t> snoozeDueMoment(const DateValue &due);

// Whether a stored snooze has fallen due at `now`.
bool snoozeIsDue(const DateValue &due, std::int64_t now);

} // namespace vt
