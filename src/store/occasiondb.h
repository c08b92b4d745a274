#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/occasionpair.h"
#include "store/records.h"

namespace vt {

// The texts the user sees when an operation on a pair fails.
namespace DbMessage {
inline constexpr const char *CouldNotOpen =
    "The calendar database could not be opened. Please make sure the file/path is not read-only.";
inline constexpr const char *CouldNotEdit = "The current occasion could not be edited.";
inline constexpr const char *EditShortRead =
    "The current occasion could not be edited, the file may be calendar databaae may be corrupt.";
inline constexpr const char *InvalidDatabase = "The database selected is invalid";
inline constexpr const char *NoPermission = "You do not have permission to alter the shared folder.";
inline constexpr const char *CouldNotDelete = "The calendar database could not be deleted.";
inline constexpr const char *CouldNotAlter =
    "The calendar database could not be altered. Please make sure the file/path is not read-only.";
inline constexpr const char *TempFileFailed = "Database temp file could not be created. May have low disk space.";
inline constexpr const char *OccasionNotDeleted = "The occasion could not be deleted.";
} // namespace DbMessage

// The outcome of an operation: `message` is what to show the user, empty when
// the operation succeeded or failed silently. `count` is what the operation
// counts (records removed). A caller that changed files tells the running
// program to reload.
struct [[nodiscard]] DbResult {
    bool ok = false;
    std::string message;
    int count = 0;

    static DbResult success(int count = 0) { return DbResult{true, {}, count}; }
    // A failure that shows `message`; none for a silent one.
    static DbResult failure(const char *message = nullptr) { return DbResult{false, message ? message : "", 0}; }
};

// Whether the current user may change the folder (a shared folder can be
// read-only for this user).
enum class FolderAccess { Writable, ReadOnly };

// Where a record was found: byte offsets in the .vdb and .idx, -1 for none.
struct RecordPosition {
    std::int64_t recordOffset = -1;
    std::int64_t entryOffset = -1;
    bool found() const { return recordOffset >= 0; }
};

// 1, 2. Appends a record and its index entry. The record starts at a whole
// record boundary (a trailing partial record is written over) and files are
// never truncated. `position` receives where it went.
DbResult appendOccasion(const PairLocation &pair, const OccasionRecord &record, RecordPosition *position = nullptr);
DbResult appendMonthly(const std::filesystem::path &folder, const MonthlyOccasionRecord &record,
                       RecordPosition *position = nullptr);

// 3. The offset of the first index entry that points at `recordOffset`, or -1.
std::int64_t findIndexEntry(const PairLocation &pair, std::int64_t recordOffset);

// 4, 5. The first record whose index date (or packedDate) equals `date`
// exactly and whose message and category equal the given ones.
RecordPosition findByContent(const PairLocation &pair, const DateValue &date, std::string_view message, char category);
RecordPosition findMonthlyByContent(const std::filesystem::path &folder, TimeStamp32 packedDate,
                                    std::string_view message, char category);

// 6. Reads one record for editing. A monthly record comes back converted, with
// its weekday and week of the month beside it.
struct EditRecord {
    DbResult result;
    OccasionRecord record;
    int weekday = 0;
    int weekOfMonth = 0;
};
EditRecord readForEditing(const PairLocation &pair, std::int64_t recordOffset);

// 7. Rewrites a record in place, and its index entry when entryOffset is not
// -1. `original` is the record as the editor read it: when the record at
// `recordOffset` is no longer that record (another program compacted the
// pair meanwhile), the original is looked up by content and rewritten where it
// now is; when it is gone, the edited record is appended, so an edit is never
// written over another occasion and never lost. The record keeps its offset;
// the pair is replaced as one step (replacePair), so the record and its entry
// never disagree, whenever the writer stops.
DbResult rewriteInPlace(const PairLocation &pair, std::int64_t recordOffset, std::int64_t entryOffset,
                        const OccasionRecord &original, const OccasionRecord &updated);
DbResult rewriteMonthlyInPlace(const std::filesystem::path &folder, std::int64_t recordOffset, std::int64_t entryOffset,
                               const MonthlyOccasionRecord &original, const MonthlyOccasionRecord &updated);

// 8. Deletes the first record equal in date (packedDate), message and category.
DbResult deleteByContent(const PairLocation &pair, const DateValue &date, std::string_view message, char category,
                         FolderAccess access = FolderAccess::Writable);
DbResult deleteMonthlyByContent(const std::filesystem::path &folder, TimeStamp32 packedDate, std::string_view message,
                                char category, FolderAccess access = FolderAccess::Writable);

// Deletes the first record of a dated or annual pair that `match` accepts,
// rebuilding the index. For callers whose key is not the stored date (the
// notification window matches text and the day and time without the year).
enum class DeleteStatus { Removed, NotFound, CouldNotOpen, TempFailed, WriteFailed };
DeleteStatus deleteFirstOccasionWhere(const PairLocation &pair,
                                      const std::function<bool(const OccasionRecord &)> &match);

// 9. Deletes listed records of a year's pair and the annual pair by offset.
// Each item carries the date, message and category it was listed with; an item
// whose offset no longer holds that record is left alone. count = removed.
struct OffsetDeletion {
    PairKind kind = PairKind::Year; // Year or Annual
    std::int64_t recordOffset = 0;
    DateValue date;
    std::string message;
    char category = 0;
};
DbResult deleteByOffsets(const std::filesystem::path &folder, int year, const std::vector<OffsetDeletion> &items);

} // namespace vt
