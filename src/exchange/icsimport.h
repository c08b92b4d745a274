#pragma once

// The import of an iCalendar file into a user folder. The whole file is read
// and every event converted before anything is written; then each store gets
// the occasions it lacks in one step under the folder's lock, so importing a
// file twice adds nothing. The events are parsed one at a time
// (icsstream.h); only the converted occasions are kept until the end.

#include <filesystem>
#include <string>
#include <vector>

#include "exchange/vevent.h"

namespace vt {

class Clock;
class Registry;

struct IcsImportRequest {
    std::filesystem::path userFolder;
    std::string bytes; // the file's contents
    bool firstOnly = false;
    // When set, the text is read from this file in lines instead, so a large
    // file is never held in memory whole (`bytes` is not used).
    std::filesystem::path file;
};

struct IcsImportItem {
    std::string uid;     // UTF-8
    std::string summary; // UTF-8
    VEventRead::Status status = VEventRead::Status::Invalid;
    std::string problem;            // why it was not imported
    std::vector<std::string> notes; // what of it was not kept
    bool added = false;             // written now (not already in the folder)
};

struct IcsImportResult {
    // False when the file is no whole iCalendar file or a store could not be
    // written; `error` says which. Nothing is written for a file that is not
    // whole; a store that fails leaves the stores written before it changed.
    bool ok = false;
    std::string error;
    std::vector<IcsImportItem> items; // one per VEVENT, in file order
    int added = 0;
    int alreadyThere = 0;
    int notImported = 0; // unsupported, too long or unreadable
};

IcsImportResult importIcs(Registry &registry, const IcsImportRequest &request, const Clock &clock);

// The report of an import, in UTF-8: a line per event not imported or not
// kept whole, then the counts. `firstOnlyHint` names the command line's
// --first-only beside each event it would import.
std::string importReport(const IcsImportResult &result, bool firstOnlyHint = true);

// The largest file an import reads.
constexpr std::uint64_t kMaxIcsFileBytes = std::uint64_t(512) << 20;

} // namespace vt
