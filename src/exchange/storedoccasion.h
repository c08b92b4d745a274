#pragma once

// One occasion of one folder as the store keeps it, whatever file it lives
// in: the unit that iCalendar export, import and sync exchange.

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "store/events.h"
#include "store/records.h"
#include "store/recurring.h"

namespace vt {

enum class OccasionKind {
    Dated,        // OccasionRecord of vtcal<year>: once
    Annual,       // OccasionRecord of yearly: every year
    MonthlyByDay, // OccasionRecord of yearly with DateFlag::MonthlyByDay
    NthWeekday,   // MonthlyOccasionRecord of monthly: the nth weekday of every month
    Recurring,    // RecurringRecord of recur.vdb
    DailyEvent,   // EventRecord of alerts.vdb
    WeeklyEvent,  // EventRecord of weekly.vdb
};

// The name of a kind as it appears in X-VANTOREL-KIND ("DATED", "ANNUAL",
// "MONTHLY-DAY", "MONTHLY-WEEKDAY", "RECURRING", "DAILY-EVENT",
// "WEEKLY-EVENT"), and back.
const char *kindName(OccasionKind kind);
bool kindFromName(std::string_view name, OccasionKind &kind);

struct StoredOccasion {
    OccasionKind kind = OccasionKind::Dated;
    // OccasionRecord for Dated, Annual and MonthlyByDay; MonthlyOccasionRecord
    // for NthWeekday; RecurringRecord for Recurring; EventRecord for events.
    std::variant<OccasionRecord, MonthlyOccasionRecord, RecurringRecord, EventRecord> record;

    // The category code; 0 for events, which have none.
    char category() const;
    // Sets the category code; events, which have none, stay as they are.
    void setCategory(char code);
    // The text, Windows-1252 bytes.
    const std::string &message() const;

    friend bool operator==(const StoredOccasion &, const StoredOccasion &) = default;
};

// Every occasion of a folder, in the order of the files and of the records in
// them: the one-time occasions year by year, the annual pair, the monthly
// pair, recur.vdb, alerts.vdb and weekly.vdb. A pair is read under the
// folder's shared lock; `readOnly` reads a shared folder without repairing
// or creating anything in it. A file that cannot be read contributes nothing
// and is named in `unreadable`.
struct FolderOccasions {
    std::vector<StoredOccasion> occasions;
    std::vector<std::string> unreadable;
};
FolderOccasions readFolderOccasions(const std::filesystem::path &folder, bool readOnly);

} // namespace vt
