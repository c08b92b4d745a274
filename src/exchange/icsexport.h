#pragma once

// A whole iCalendar file of a user's occasions: every store of the user
// folder and, when asked, of each shared folder.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vt {

class Registry;

struct IcsExportRequest {
    std::filesystem::path userFolder;
    bool withShared = false;
    std::int64_t stamp = 0; // DTSTAMP of every event, seconds since the epoch
};

struct IcsExportResult {
    std::string text; // "BEGIN:VCALENDAR" ... "END:VCALENDAR", CR LF lines
    int count = 0;    // VEVENTs written
    // Records that could not be written (a damaged date) and files that could
    // not be read, one line each, in UTF-8.
    std::vector<std::string> problems;
};

// The registry gives the names of the built-in categories (the user may have
// renamed them). Shared folders are only read.
IcsExportResult exportIcs(Registry &registry, const IcsExportRequest &request);

// The right part of the UIDs of a folder's occasions: "user" for the user
// folder, "shared-" and a digest of its path for a shared folder, so that the
// same occasion in two folders has two UIDs.
std::string folderTag(const std::filesystem::path &sharedFolder);
inline constexpr const char *kUserFolderTag = "user";

} // namespace vt
