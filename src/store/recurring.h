#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/localtimewindow.h"
#include "store/folderlock.h"
#include "store/occasiondb.h"
#include "store/timestamp32.h"

namespace vt {

// A recurring occasion of recur.vdb: a plain sequence of 204-byte records of
// a folder, without an index. Every moment is a TimeStamp32 read through local
// calendar fields.
struct RecurringRecord {
    static constexpr std::size_t kSize = 204;
    std::int32_t id = 0;       // 1 or more, unique within the file
    TimeStamp32 start = 0;     // its local date is the first day of the series
    TimeStamp32 end = 0;       // with hasEnd, nothing occurs after it
    TimeStamp32 timeOfDay = 0; // only its local hour, minute and second count
    TimeStamp32 lastNotified = 0;
    std::string message;          // at most 159 bytes are stored
    std::int16_t ruleType = 0;    // RecurRule
    std::int16_t unit = 0;        // RecurUnit, for RecurRule::Every
    std::int16_t every = 0;       // N of RecurRule::Every, 1-99
    std::int16_t weekOfMonth = 0; // 1-4, for RecurRule::NthWeekday
    std::int16_t weekday = 0;     // 1 = Sunday ... 7, for RecurRule::NthWeekday
    std::int16_t years = 0;       // the year count typed in the editor, 0 = none
    std::int16_t notify = 0;      // the notify field: 0 off, n = n - 1 units ahead
    std::int16_t advanceUnit = 0; // AdvanceUnit: 0 days, 1 hours, 2 minutes
    std::int16_t hasEnd = 0;      // 1 = `end` applies
    std::int16_t hasTime = 0;     // 1 = has a time of day, 0 = all day
    char category = 0;

    friend bool operator==(const RecurringRecord &, const RecurringRecord &) = default;
};

namespace RecurRule {
constexpr int Every = 0;      // every N days, weeks or months
constexpr int NthWeekday = 1; // the nth weekday of every month
constexpr int Annually = 2;
} // namespace RecurRule

namespace RecurUnit {
constexpr int Days = 0;
constexpr int Weeks = 1;
constexpr int Months = 2;
} // namespace RecurUnit

void encodeRecord(const RecurringRecord &r, char *out);
RecurringRecord decodeRecurringRecord(const char *in);

// Fills weekday and weekOfMonth from the start date, whatever the rule: the
// start's weekday (1 = Sunday) and ceil(day / 7), a start on day 29-31
// counting as week 1. False when `start` cannot be read.
bool fillWeekFields(RecurringRecord &r);

// When the advance notice of the occurrence at `occurrence` (seconds since
// the epoch) falls: notify - 1 days, hours or minutes before it by
// advanceUnit (an unknown unit counts days); the occurrence itself when
// notify is 0 or 1. Days are calendar days, the notice keeping the
// occurrence's time on the clock across a change of summer time; hours and
// minutes are real time. nullopt when the local time cannot be worked out.
std::optional<std::int64_t> recurringNoticeMoment(const RecurringRecord &r, std::int64_t occurrence);

// The first occurrence of the record after `from`, or nullopt for none. A
// pure function of the record, `from` and the local time zone:
//  - a start (at timeOfDay) a minute or more after `from` is the answer,
//    whatever the rule and the end;
//  - otherwise an end before `from` means none;
//  - Every N Days / Weeks counts local calendar days from the start date,
//    so summer time never shifts an occurrence by a day; Days never answers
//    the day of `from` itself; Weeks answers it when its time is still ahead;
//  - Every N Months goes N - (months since start mod N) months on, on the
//    start's day of month (a day the month lacks runs into the next month);
//  - NthWeekday answers this month's nth weekday when it is still ahead of
//    `from`, else next month's;
//  - Annually answers the start's month and day in `from`'s year when still
//    ahead, else in the next year (February 29 becomes March 1);
//  - an unknown rule occurs every day at its time of day.
// Every answer lies after `from`. An end before the answer, an answer outside
// the TimeStamp32 range, every = 0 or above 99, an unknown unit, week or
// weekday mean none, so a caller that walks the occurrences always stops.
// With a LocalTimeWindow the local times are worked out through it (the
// same answers, faster for many calls over one stretch of time).
std::optional<TimeStamp32> NextOccurrence(const RecurringRecord &r, TimeStamp32 from,
                                          const LocalTimeWindow *zone = nullptr);

// NextOccurrence for one record asked many times: the local start and time
// of day are worked out once. next(from, fromLocal) takes the local time of
// `from` from a caller that has it already.
class RecurringSeries {
public:
    RecurringSeries(const RecurringRecord &record, const LocalTimeWindow *zone = nullptr);
    std::optional<TimeStamp32> next(TimeStamp32 from) const;
    std::optional<TimeStamp32> next(TimeStamp32 from, const LocalFields &fromLocal) const;
    // firstOccurrenceAfter for this record.
    std::optional<TimeStamp32> firstOccurrenceAfter(TimeStamp32 after) const;

private:
    const RecurringRecord &m_record;
    const LocalTimeWindow *m_zone;
    bool m_ok = false; // false: the record has no occurrences
    LocalFields m_start, m_time;
    std::int64_t m_startAt = 0;
};

// The first occurrence strictly after `after`, whatever the rule: unlike
// NextOccurrence it never passes over an occurrence on the day of `after`
// (the Days rule) or later in its month (the Months rule). It starts one
// whole period of the rule before `after` and walks forward. Used wherever
// "the occurrence not yet announced" is meant.
std::optional<TimeStamp32> firstOccurrenceAfter(const RecurringRecord &r, TimeStamp32 after,
                                                const LocalTimeWindow *zone = nullptr);

// Every occurrence of the record on one local calendar day, in time order
// (empty for a day that does not exist), found with firstOccurrenceAfter:
// NextOccurrence asked from just before the day would pass over the Months
// rule's occurrence in a month of its series.
std::vector<TimeStamp32> occurrencesOnDay(const RecurringRecord &r, int year, int month, int day);

namespace RecurMessage {
inline constexpr const char *EntryGone = "The entry could not be found. It may have been deleted.";
inline constexpr const char *EntryNotFound = "The entry could not be found";
inline constexpr const char *TempFileFailed = "Database temp file could not be created.";
} // namespace RecurMessage

inline constexpr const char *kRecurFileName = "recur.vdb";

struct RecurringEntry {
    std::int64_t offset = -1;
    RecurringRecord record;
};

// Every record of the folder's recur.vdb in file order; a missing or
// unreadable file gives none.
std::vector<RecurringEntry> readRecurring(const std::filesystem::path &folder);

// Adds a record (editedId 0) or rewrites the record with id editedId. A new
// record gets the id after the last record's; lastNotified becomes now and
// weekday / weekOfMonth are filled from the start date. `savedId` receives
// the id written.
DbResult saveRecurring(const std::filesystem::path &folder, RecurringRecord record, std::int32_t editedId,
                       const Clock &clock, FolderAccess access = FolderAccess::Writable,
                       std::int32_t *savedId = nullptr);

// The first record with the id.
struct RecurringLookup {
    DbResult result;
    RecurringEntry entry;
};
RecurringLookup findRecurring(const std::filesystem::path &folder, std::int32_t id);

// Removes every record with the id; count = records removed.
DbResult deleteRecurring(const std::filesystem::path &folder, std::int32_t id);

// Sets lastNotified of the record at `offset`, when that record still has
// `id`; only those 4 bytes change.
[[nodiscard]] bool markRecurringNotified(const std::filesystem::path &folder, std::int64_t offset, std::int32_t id,
                                         TimeStamp32 moment);

// The same for many records of one folder, as one scan marks them: the
// folder's exclusive lock is taken and the file opened at the first mark and
// kept until the marker goes, so the marks of a pass cost one lock and one
// open. Each mark is still checked against the record's id.
class RecurringMarker {
public:
    explicit RecurringMarker(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    [[nodiscard]] bool mark(std::int64_t offset, std::int32_t id, TimeStamp32 moment);

    // Marks several records under the same lock and open file, those near
    // each other with one read and one write of the span from the first to
    // the last: each record is checked against its id as the span reads
    // now, and only those that still hold their id get the mark; the bytes
    // between are written back as read. Returns, in the order given,
    // whether each was marked.
    struct Mark {
        std::int64_t offset = 0;
        std::int32_t id = 0;
    };
    std::vector<bool> markAll(const std::vector<Mark> &marks, TimeStamp32 moment);

private:
    bool ready();

    std::filesystem::path m_folder;
    std::optional<FolderLock> m_lock;
    UniqueFd m_fd;
};

} // namespace vt
