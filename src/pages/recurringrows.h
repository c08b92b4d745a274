#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/localtime.h"
#include "store/datevalue.h"
#include "store/occasiondb.h"
#include "store/timestamp32.h"

namespace vt {

// The rows of the Recurring Events page: every repeating entry of the user
// folder and of each shared folder, with the texts of its three columns.
// Texts are Windows-1252 bytes.
enum class RecurringRowKind {
    DailyEvent,        // alerts.vdb
    WeeklyEvent,       // weekly.vdb
    MonthlyNthWeekday, // monthly.vdb
    AnnualOrByDay,     // yearly.vdb: every year, or every month on a day
    Recurring,         // recur.vdb
};

struct RecurringRow {
    RecurringRowKind kind = RecurringRowKind::DailyEvent;
    int folder = 0;             // 0 the user folder, n the nth shared folder
    std::int64_t offset = -1;   // the record's byte offset in its file
    std::int32_t id = 0;        // recurring occasions
    std::string listedBytes;    // the record as read, to delete exactly it
    std::string text;           // the entry's message
    char tag = 0;               // 'D' daily, 'W' weekly, else the category code
    DateValue date;             // annual and monthly-by-day occasions
    TimeStamp32 packedDate = 0; // monthly nth-weekday occasions
    std::string frequency;
    std::string nextDate;
    std::string category;

    // The kind numbers of the page's item record: edit kind 0 recurring
    // occasion dialog, 1 occasion dialog, 2 not editable here; sub-kind 2
    // daily event or annual/by-day, 1 weekly, 4 nth weekday, 8 recurring.
    int editKind() const;
    int subKind() const;
};

struct RecurringFolder {
    std::filesystem::path path; // empty: not reachable now, lists nothing
    bool canSave = true;        // the user folder always; a share by its switch
};

struct RecurringPageRequest {
    std::vector<RecurringFolder> folders; // [0] the user folder, [n] shared folder n
    std::int64_t now = 0;                 // seconds since the epoch
    int language = 0;
    bool use24Hour = false;
    // The category's name for an occasion of a folder (CategoryName).
    std::function<std::string(char code, const std::filesystem::path &folder)> categoryName;
};

// Every row, folder by folder, each folder's files in the order alerts.vdb,
// weekly.vdb, monthly.vdb, yearly.vdb, recur.vdb, records in file order. A
// file that cannot be read adds nothing.
std::vector<RecurringRow> listRecurringRows(const RecurringPageRequest &request);

// The next dates the page shows: the first occurrence after `now`, so an
// occurrence still ahead today (or later this month) is the one shown. A day
// a month lacks (the 31st, 29 February) moves on to the next month or year
// that has it. hour/minute are the occasion's time of day (00:00 for one
// without a time).
std::optional<DateFields> nextMonthlyByDay(const LocalFields &now, int day, int hour, int minute);
std::optional<DateFields> nextAnnual(const LocalFields &now, int month, int day, int hour, int minute);
// week 1..4, weekday 1 = Sunday .. 7.
std::optional<DateFields> nextNthWeekday(const LocalFields &now, int week, int weekday, int hour, int minute);

// What Edit (and a double click) may do with a row.
namespace RecurringPageMessage {
inline constexpr const char *SelectToEdit = "You must select an occasion to edit";
inline constexpr const char *NoSharedAccess = "You do not have access to edit a shared occasion";
inline constexpr const char *NotCompatible =
    "This entry is not compatible with this version. Please delete the entry and enter it again.";
} // namespace RecurringPageMessage

// Whether the row's folder may be changed: the user folder always, a shared
// folder only with "I can save occasions to the shared folder". Every kind
// of row is checked, before Edit and before Delete.
bool rowWritable(const RecurringRow &row, const std::vector<RecurringFolder> &folders);

// Removes exactly the row's record from its folder: the record listed (by
// offset while it still holds the listed bytes, else by content), through
// the folder lock and a rename.
DbResult deleteRecurringRow(const RecurringRow &row, const std::vector<RecurringFolder> &folders);

} // namespace vt
