/*
 * Deletes a record that a list showed earlier, finding it again by its bytes because the offset it
 * was read at may be out of date. The two delete functions choose the file, the record size and
 * the stamp bytes to pass over; removeListedRecord searches and erases inside the edit step of
 * updateRecordFile, and asDbResult turns the outcome into a count or a message. Search and erase
 * work on the same bytes under one lock, so no writer that takes the lock can move a record
 * between them.
 */
#include "store/recordremoval.h"

#include "store/recordfile.h"
#include "store/recurring.h"

namespace vt {
namespace {

bool sameRecord(std::string_view stored, std::string_view listed, IgnoredSpan ignored)
{
    if (stored.size() != listed.size())
        return false;
    // {12, 12} passes over bytes 12 to 23; the default {0, 0} gives an end of 0, so every byte
    // counts.
    const std::size_t end = ignored.offset + ignored.width;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (i >= ignored.offset && i < end)
            continue;
        if (stored[i] != listed[i])
            return false;
    }
    return true;
}

DbResult asDbResult(RemovalResult r)
{
    switch (r) {
    case RemovalResult::Removed: return DbResult::success(1);
    case RemovalResult::NotFound: return DbResult::failure(kCouldNotDelete);
    case RemovalResult::Failed: break;
    }
    return DbResult::failure(RecurMessage::TempFileFailed);
}

} // namespace

RemovalResult removeListedRecord(const std::filesystem::path &file, std::size_t recordSize, std::int64_t offset,
                                 std::string_view listedBytes, IgnoredSpan ignored)
{
    if (listedBytes.size() != recordSize)
        return RemovalResult::NotFound;
    bool found = false;
    const UpdateResult r = updateRecordFile(file, recordSize, true, [&](std::string &bytes) {
        const std::string_view all(bytes);
        if (holdsRecordAt(bytes.size(), offset, recordSize) &&
            sameRecord(all.substr(static_cast<std::size_t>(offset), recordSize), listedBytes, ignored)) {
            // `all` was taken before the erase and no longer matches `bytes` after it, so the edit
            // returns at once.
            bytes.erase(static_cast<std::size_t>(offset), recordSize);
            found = true;
            return true;
        }
        for (std::size_t off = 0; off + recordSize <= bytes.size(); off += recordSize) {
            if (sameRecord(all.substr(off, recordSize), listedBytes, ignored)) {
                bytes.erase(off, recordSize);
                found = true;
                return true;
            }
        }
        return false;
    });
    if (r == UpdateResult::Ok)
        return RemovalResult::Removed;
    if (r == UpdateResult::Unchanged || r == UpdateResult::Missing)
        return found ? RemovalResult::Removed : RemovalResult::NotFound;
    return RemovalResult::Failed;
}

DbResult deleteEvent(const std::filesystem::path &folder, EventFile file, std::int64_t offset,
                     std::string_view listedBytes)
{
    // Bytes 12..23: lastNotified, stamped by every firing.
    return asDbResult(
        removeListedRecord(eventFilePath(folder, file), EventRecord::kSize, offset, listedBytes, {12, 12}));
}

// Matches by content, where deleteRecurring matches by id: a record whose other bytes were edited
// since it was listed gives NotFound and stays.
DbResult deleteListedRecurring(const std::filesystem::path &folder, std::int64_t offset, std::string_view listedBytes)
{
    // Bytes 16..19: lastNotified.
    return asDbResult(
        removeListedRecord(folder / kRecurFileName, RecurringRecord::kSize, offset, listedBytes, {16, 4}));
}

} // namespace vt
