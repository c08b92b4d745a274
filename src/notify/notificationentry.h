#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "notify/entrysource.h"
#include "store/datevalue.h"

namespace vt {

// What an announced item is.
namespace NotifyKind {
constexpr int Text = 0;      // a shared-folder occasion, or an occasion already removed
constexpr int Occasion = 1;  // a dated or annual occasion record
constexpr int Event = 2;     // a daily or weekly event
constexpr int Snoozed = 3;   // an entry back from snooze
constexpr int Monthly = 4;   // an nth-weekday occasion
constexpr int Recurring = 5; // a recurring occasion
} // namespace NotifyKind

// Flags of a record announcement.
namespace AnnounceFlag {
constexpr int AdvanceNotice = 1;
constexpr int AnnualCount = 2;
} // namespace AnnounceFlag

// One announced item of the notification window.
struct NotificationEntry {
    std::string text;
    std::string caption; // without the snooze suffix
    DateValue time;
    int kind = NotifyKind::Text;
    // 0 = may not be snoozed again, 1 = fresh, n > 1 = back from snooze n - 1 times.
    int count = 1;
    // An advance notice, announced before the occasion's own time.
    bool advance = false;
    // The name of the occasion's category; empty where the entry has none
    // (events, entries back from snooze).
    std::string categoryName;
    // The file pair, event file or recurring occasion the entry came from,
    // in its folder (Remove works there); empty for text entries.
    EntrySource source;

    friend bool operator==(const NotificationEntry &, const NotificationEntry &) = default;
};

// The caption line as shown: with "  (Snooze)" once back from snooze, and
// "  n x (Snooze)" after that.
std::string shownCaption(const NotificationEntry &e);

// Whether the entry may be snoozed: not a text entry, not snoozed already.
bool maySnooze(const NotificationEntry &e);

// The entries of the notification window in order of arrival, one of them
// current. The window is a thin view over this.
class NotificationList {
public:
    // Appends and makes the new entry current.
    void add(NotificationEntry e);
    void clear();

    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }
    const NotificationEntry *current() const;
    NotificationEntry *current();
    std::size_t currentIndex() const { return m_current; }

    bool hasPrevious() const;
    bool hasNext() const;
    void previous();
    void next();
    // Makes the entry at `index` current; false when there is none.
    bool select(std::size_t index);

    bool canSnooze() const;
    bool canRemove() const;
    // Whether any entry could still be snoozed.
    bool anySnoozable() const;

private:
    std::vector<NotificationEntry> m_entries;
    std::size_t m_current = 0;
};

} // namespace vt
