#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "notify/notificationentry.h"
#include "notify/snoozestore.h"
#include "store/events.h"
#include "store/records.h"
#include "store/recurring.h"

namespace vt {

// How an occasion record is announced.
struct OccasionAnnouncement {
    // An advance notice (before the occasion's own time). An announcement at
    // the occasion's time never carries advance text.
    bool advance = false;
    // Show the age of an annual birthday, the years of another annual
    // occasion, when its year holds a year count.
    bool annualCount = false;
    // The record came from the annual file (its year is no real year).
    bool fromAnnualFile = false;
    // When the occasion falls this time (for an annual occasion, the year or
    // month it falls in); the days of an advance notice and the year count are
    // counted to it. Left invalid, the record's date in the current year
    // (month) for the annual file stands in.
    DateValue occasionTime;
};

// The entry of a dated, annual or monthly occasion record: its text, its
// category name with the advance and count texts, its date. `pair` is the
// pair the record was read from.
NotificationEntry occasionEntry(const OccasionRecord &r, const PairLocation &pair, const std::string &categoryName,
                                const OccasionAnnouncement &how, std::int64_t now);
NotificationEntry eventEntry(const EventRecord &r, const std::filesystem::path &folder, EventFile file);
NotificationEntry snoozeEntry(const SnoozeRecord &r, const std::filesystem::path &folder);
NotificationEntry recurringEntry(const RecurringRecord &r, const std::filesystem::path &folder,
                                 const std::string &categoryName, bool advance, std::int64_t now);
NotificationEntry textEntry(const std::string &text, const std::string &caption, std::int64_t now);
// The text entry of a shared folder's occasion: its category name is the caption.
NotificationEntry sharedEntry(const std::string &text, const std::string &categoryName, std::int64_t now);
// The same for an advance notice: the caption gets " - in advance".
NotificationEntry sharedAdvanceEntry(const std::string &text, const std::string &categoryName, std::int64_t now);

// The caption texts.
std::string advanceCaption(const std::string &caption, int amount, const char *unit);

} // namespace vt
