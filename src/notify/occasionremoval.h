#pragma once

#include <optional>
#include <string>

#include "notify/notificationentry.h"
#include "store/occasionpair.h"

namespace vt {

// What "Remove occasion from database" deletes for an entry: the first
// record of `pair` whose text is `text` (exactly, case and all) and whose
// month, day, hour and minute are those of `when`. The year is not compared:
// the annual file keeps no real year.
struct RemovalTarget {
    PairLocation pair;
    std::string text;
    DateFields when;
    friend bool operator==(const RemovalTarget &, const RemovalTarget &) = default;
};

// The record Remove would delete. Only a one-time or annual occasion entry
// (kind Occasion from a year's or the annual pair) has one; nullopt for every
// other entry, and for an entry whose date cannot be read.
std::optional<RemovalTarget> removalTargetOf(const NotificationEntry &e);

// Deletes the record chosen by removalTargetOf(e). On success the entry
// becomes a text entry (neither removable nor snoozable). `message` is empty
// on success, otherwise the text to show; the entry then keeps its kind. A
// record that is no longer there (the file changed meanwhile) is reported as
// not deleted, never as done.
struct RemovalResult {
    bool removed = false;
    std::string message;
};
[[nodiscard]] RemovalResult removeOccasionOf(NotificationEntry &e);

} // namespace vt
