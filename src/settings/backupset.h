#pragma once

// Backup and restore of a user's files: the backup set copied from one folder
// to another, each conflict settled by the caller's question (the "Confirm
// File" dialog).
//
// Every file is replaced as one step under the target folder's lock: a
// record/index pair through the store's pair replacement (never a new .vdb
// beside a stale .idx, never half of either for a reader), any other file
// through a temporary file and a rename. Only regular files are copied, and
// nothing is written through a symbolic link that stands at the target. No
// lock is held while the question waits for its answer.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vt {

namespace BackupMessage {
inline constexpr const char *NoUser = "ERROR: No user selected";
inline constexpr const char *NoWorkingDirectory = "The working directory could not be retrieved";
inline constexpr const char *InvalidPath = "The selected path is invalid.";
inline constexpr const char *SameFolder =
    "The files cannot be copied onto themselves. Please choose a folder other than the user folder.";
inline constexpr const char *BackupTitle = "Copy files to:";
inline constexpr const char *RestoreTitle = "Copy files from:";
inline constexpr const char *BackupCanceled = "Backup for '%s' was canceled.";
inline constexpr const char *BackupInvalid = "Invalid path to store the current user's files. (%s).";
inline constexpr const char *BackupUnsuccessful = "Backup for '%s' was unsuccessful.";
inline constexpr const char *BackupDone = "Backup was %ssuccessful.";
inline constexpr const char *RestoreCanceled = "Restore for '%s' was canceled.";
inline constexpr const char *RestoreInvalid = "Invalid path to retrieve the current user's files. (%s).";
inline constexpr const char *RestoreUnsuccessful = "Restore for '%s' was unsuccessful.";
inline constexpr const char *RestoreDone = "Restore was %ssuccessful.";
inline constexpr const char *Copying = "Copying %s ...";
inline constexpr const char *ConflictFile = "The directory already contains a file named '%s'.";
inline constexpr const char *ExistingFile = "Existing file: \r\n%.2f KB \r\nCreated: %s";
inline constexpr const char *NewFile = "New file: \r\n%.2f KB \r\nCreated: %s";
} // namespace BackupMessage

// One file of the backup set found in the source folder.
struct BackupItem {
    std::string fileName;
    bool appendOffered = false; // the dated and annual databases
};

// The backup set of `source` in its order ("vtcal*.vdb", "yearly.vdb",
// "monthly.vdb", "weekly.vdb", "alerts.vdb", "comm*.vdb", "bg*.vdb",
// "comhldys.vdb", "recur.vdb", "shares.vdb", "occ.cfg"), the files of one
// pattern by name. Only regular files (not links) count.
std::vector<BackupItem> backupSetOf(const std::filesystem::path &source);

// Size and creation time (seconds since the epoch; the last change where the
// file system keeps no creation time) of a file.
struct BackupFileFacts {
    std::uint64_t size = 0;
    std::int64_t created = 0;
};
std::optional<BackupFileFacts> backupFileFacts(const std::filesystem::path &file);

struct FileConflict {
    std::string fileName;
    BackupFileFacts existing; // at the target
    BackupFileFacts incoming; // from the source
    bool appendOffered = false;
};

enum class ConflictChoice { Overwrite, OverwriteAll, Append, Skip, Cancel };

struct CopyServices {
    // Asked for every file that is already at the target (until
    // OverwriteAll); empty answers Skip.
    std::function<ConflictChoice(const FileConflict &)> ask;
    // "Copying %s ..." for each file.
    std::function<void(const std::string &fileName)> copying;
    // The notification scan is held off while records are appended, and
    // left as it was found afterwards.
    std::function<bool()> isScanSuspended;
    std::function<void(bool)> setScanSuspended;
    // How many files the set holds, before the first is copied.
    std::function<void(int fileCount)> starting;
    // Asked before each file: true stops the copy there, as Cancel in the
    // question about an existing file does. Files already copied stay.
    std::function<bool()> cancelRequested;
};

struct CopyReport {
    bool cancelled = false;
    int copied = 0;   // files replaced or made at the target
    int appended = 0; // databases appended to
    int failed = 0;   // files that could not be copied or appended
    bool successful() const { return !cancelled && failed == 0; }
};

// Whether two folders are one (the same folder under two names included).
bool sameFolder(const std::filesystem::path &a, const std::filesystem::path &b);

// Copies the backup set from `source` to `target`. The caller has refused
// equal folders (sameFolder); a file that is the target itself is counted
// as failed.
CopyReport copyBackupSet(const std::filesystem::path &source, const std::filesystem::path &target,
                         const CopyServices &services);

// Backup or restore as the Users page runs it, after the folder was asked
// for. `userFolder` is the "User folder:" text, or empty for the program
// folder; `chosen` is the folder picked (nullopt: the browser was cancelled).
enum class Transfer { Backup, Restore };
struct TransferOutcome {
    std::string message; // a message box to show, or empty
    std::string status;  // the page's status line afterwards
    CopyReport report;
    bool ran = false; // the copy ran (the files may have changed)
};
TransferOutcome transferUserFiles(Transfer kind, const std::string &user, const std::string &userFolder,
                                  const std::filesystem::path &programFolder, const std::optional<std::string> &chosen,
                                  const CopyServices &services);

// The "Existing file:" and "New file:" texts of the Confirm File dialog.
std::string existingFileText(const BackupFileFacts &facts, int language);
std::string newFileText(const BackupFileFacts &facts, int language);

// printf with one %s.
std::string formatWith(const char *format, const std::string &value);

} // namespace vt
