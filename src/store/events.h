#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "store/datevalue.h"

namespace vt {

// Daily and weekly events: reminders bound to a time of day, kept in two
// files of a folder without index files. alerts.vdb holds the daily events,
// weekly.vdb the weekly ones. Both use the 188-byte occasion layout, read as:
//   0  date          year 1000, month 1, day = day code, hour and minute
//   12 lastNotified  last firing; never fired = 0000-01-01 00:00:00
//   24 active        int16, 1 = active (over the category and reserved bytes)
//   26 notify        unused
//   28 message       160 bytes, zero-filled
// Day code 1 is every day; 2-8 are weekly on Sunday ... Saturday; readers
// treat any other code as every day.
enum class EventFile { Daily, Weekly };

struct EventRecord {
    static constexpr std::size_t kSize = 188;
    DateValue date;
    DateValue lastNotified;
    std::int16_t active = 1;
    std::int16_t notify = 0;
    std::string message;

    // The day field of `date`; 0 when the date cannot be read.
    int dayCode() const;
    bool isActive() const { return active == 1; }
    bool isWeekly() const;
    // 1 = Sunday ... 7 = Saturday for a weekly event, 0 for a daily one.
    int weekday() const;
    // The time of day; 0:00 when the date cannot be read.
    int hour() const;
    int minute() const;

    friend bool operator==(const EventRecord &, const EventRecord &) = default;
};

constexpr int kDailyDayCode = 1;

// 0000-01-01 00:00:00, the last-notified value of an event that never fired.
DateValue eventNeverFired();

// A new event at a time of day: daily, or weekly on weekday 1 = Sunday ... 7.
EventRecord makeDailyEvent(int hour, int minute, std::string message);
EventRecord makeWeeklyEvent(int weekday, int hour, int minute, std::string message);

const char *eventFileName(EventFile file); // "alerts.vdb", "weekly.vdb"
std::filesystem::path eventFilePath(const std::filesystem::path &folder, EventFile file);
// The file a record with this day code belongs in.
EventFile eventFileFor(int dayCode);
// The date a firing writes back: a day code of 9 or more becomes that of every
// day, keeping the hour and minute; any other date stays as it is.
DateValue firedEventDate(const EventRecord &r);

void encodeRecord(const EventRecord &r, char *out);
EventRecord decodeEventRecord(const char *in);

struct EventEntry {
    EventFile file = EventFile::Daily;
    std::int64_t offset = 0;
    EventRecord record;
};

// Every event of a folder in file order, alerts.vdb before weekly.vdb. A
// missing or unreadable file contributes nothing.
std::vector<EventEntry> readEvents(const std::filesystem::path &folder);
std::vector<EventEntry> readEvents(const std::filesystem::path &folder, EventFile file);

// Sets lastNotified of the event at `offset` to the moment it fired; only
// those 12 bytes of the file change, except for an event with a day code of 9
// or more (read as every day), whose date is written back as a daily event's,
// 1000-01-01 at its hour and minute. False when the file cannot be written,
// holds no whole record at that offset, or the record there is no longer
// `expected` (an editor replaced the file since it was read), so a stamp
// never lands on another event.
[[nodiscard]] bool stampEvent(const std::filesystem::path &folder, EventFile file, std::int64_t offset,
                              const EventRecord &expected, const DateValue &firedAt);

} // namespace vt
