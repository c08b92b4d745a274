#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "store/events.h"
#include "store/occasiondb.h"

namespace vt {

// Removing one listed record from a plain record file (no index), under the
// folder's exclusive lock and through a temporary file and a rename.
//
// A list shows a record as it was read; by the time the person deletes it,
// another writer may have compacted the file or stamped the record as
// notified. The record at the listed offset is removed only while its bytes
// are still the listed ones (the `ignored` span aside); otherwise the first
// record with those bytes anywhere in the file is removed; otherwise nothing
// is, so a deletion never takes a neighbour in the record's place.
struct IgnoredSpan {
    std::size_t offset = 0;
    std::size_t width = 0;
};
enum class RemovalResult { Removed, NotFound, Failed };
RemovalResult removeListedRecord(const std::filesystem::path &file, std::size_t recordSize, std::int64_t offset,
                                 std::string_view listedBytes, IgnoredSpan ignored = {});

// The text shown when a listed record is no longer there to delete.
inline constexpr const char *kCouldNotDelete = "The occasion could not be deleted.";

// A daily or weekly event as listed (its file, offset and the 188 bytes read).
// The last-fired stamp is not compared: the scan writes it at any time.
DbResult deleteEvent(const std::filesystem::path &folder, EventFile file, std::int64_t offset,
                     std::string_view listedBytes);

// A recurring occasion as listed; its last-notified stamp is not compared.
DbResult deleteListedRecurring(const std::filesystem::path &folder, std::int64_t offset, std::string_view listedBytes);

} // namespace vt
