#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vt {

class Registry;

// One shared folder of a user's list (shares.vdb, 298-byte records).
struct SharedFolderRecord {
    static constexpr std::size_t kSize = 298;
    std::int16_t id = 0;
    std::string title; // at most 29 bytes
    std::string path;  // at most 259 bytes
    bool notify = false;
    bool canSave = false;
    bool unavailable = false; // in memory only: the path could not be reached

    friend bool operator==(const SharedFolderRecord &, const SharedFolderRecord &) = default;
};

void encodeRecord(const SharedFolderRecord &r, char *out);
SharedFolderRecord decodeSharedFolderRecord(const char *in);

namespace ShareMessage {
inline constexpr const char *NotFound = "The shared path could not be found. \r\n %s";
inline constexpr const char *Blank = "The path cannot be blank.";
inline constexpr const char *SameAsUser = "The user folder and the shared folders cannot point to the same path.";
inline constexpr const char *Duplicate = "You cannot have two shared folders pointing to the same path.";
inline constexpr const char *TempFailed = "Database temp file could not be created.";
inline constexpr const char *CouldNotOpen =
    "The calendar database could not be opened. Please make sure the file/path is not read-only.";
inline constexpr const char *RemoveQuestion =
    "Are you sure you want to remove this path?\r\n(This will not delete the contents of the shared folder.)";
inline constexpr const char *RemoveCaption = "Remove shared folder";
} // namespace ShareMessage

// The answer to "The shared path could not be found" (Retry/Cancel). A caller
// that cannot ask now (a timer-driven scan) answers Defer: the folder is left
// out this time and asked about again later.
enum class ReachAnswer { Retry, Cancel, Defer };
using ReachQuestion = std::function<ReachAnswer(const std::string &message)>;

// The old single shared path of the configuration ("ServerAddress").
struct LegacyShareSettings {
    bool migrate = false; // LegacyServerShare
    bool notify = true;   // LegacyShareOption1
    bool canSave = false; // LegacyShareOption2
};

struct ShareResult {
    bool ok = false;
    std::string message; // to show; empty when none (or the question was the answer)
};

// A user's ordered list of shared folders. Paths end in "/" in memory.
// Folder index 0 is the user folder, n >= 1 the nth item.
class SharedFolderList {
public:
    // Loads <folder>/shares.vdb. With a registry and legacy.migrate, first
    // turns an old "ServerAddress" value into a shared folder.
    void load(const std::filesystem::path &folder, Registry *registry = nullptr, const LegacyShareSettings &legacy = {},
              const ReachQuestion &ask = {});
    void reload() { load(m_folder); }

    const std::filesystem::path &folder() const { return m_folder; }
    int count() const { return static_cast<int>(m_items.size()); }
    const SharedFolderRecord *item(int i) const;
    const std::vector<SharedFolderRecord> &items() const { return m_items; }

    // n = 0: the user folder; n >= 1: item n - 1 once it is reachable, or the
    // empty path when it is unavailable, out of range or deferred.
    std::filesystem::path pathOf(int n, const ReachQuestion &ask);
    std::string displayNameOf(int i) const;
    int indexOfId(int id) const;

    ShareResult add(const std::string &path, const std::string &title, bool notify, bool canSave,
                    const ReachQuestion &ask);
    ShareResult edit(int id, const std::string &path, const std::string &title, bool notify, bool canSave,
                     const ReachQuestion &ask);
    ShareResult remove(int id);

    static constexpr const char *kFileName = "shares.vdb";

private:
    ShareResult validate(int editedId, const std::string &path, const ReachQuestion &ask) const;
    std::filesystem::path file() const { return m_folder / kFileName; }

    std::filesystem::path m_folder;
    std::vector<SharedFolderRecord> m_items;
};

// The paths of a shares.vdb as they are stored, for readers that need
// nothing else (the calbridge enumeration): each bounded by its field and
// made to end in "/".
std::vector<std::filesystem::path> readSharedFolderPaths(const std::filesystem::path &userFolder);

} // namespace vt
