#pragma once

// The occasion folders an editor may read and write: the user's own folder
// (index 0) and the shared folders of the current user's list (index n for
// the nth one), as they were when the editor opened.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "settings/sharedfolders.h"

namespace vt {

struct ConfigState;

// One entry of a "Save to" list. Shared folders are chosen by their id, which
// stays with the folder while positions in the list move.
struct FolderChoice {
    int index = 0;    // 0 = the user folder, n = the nth shared folder
    int sharedId = 0; // the shared folder's id; 0 for the user folder
    std::string label;
    std::filesystem::path path;
    bool mayAlter = true;
};

class FolderSet {
public:
    FolderSet() = default;
    FolderSet(std::filesystem::path userFolder, std::vector<SharedFolderRecord> shared);
    static FolderSet fromConfig(const ConfigState &config);

    const std::filesystem::path &userFolder() const { return m_user; }
    int sharedCount() const { return static_cast<int>(m_shared.size()); }
    // The folder's path, empty for an index out of range or a shared folder
    // that cannot be reached or has no path.
    std::filesystem::path pathOf(int index) const;
    // The user folder always; a shared folder when its list says so.
    bool mayAlter(int index) const;
    // The index of the shared folder with the id, nullopt when none has it.
    std::optional<int> indexOfId(int sharedId) const;
    const SharedFolderRecord *shared(int index) const;

    // "Save to": the user folder under `userLabel`, then every shared folder
    // with a path; for a new occasion only those the user may alter.
    std::vector<FolderChoice> saveToChoices(const std::string &userLabel, bool newOccasion) const;

private:
    std::filesystem::path m_user;
    std::vector<SharedFolderRecord> m_shared;
};

} // namespace vt
