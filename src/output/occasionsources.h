#pragma once

// The folders find and output read: the user folder (index 0) and the user's
// shared folders (1, 2, ... in list order), with the category names of each
// looked up once per run.

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vt {

class Registry;

struct OccasionSources {
    struct Share {
        // Empty when the folder cannot be read now (not an absolute path, not
        // a folder): it keeps its number but is skipped, and never turns into
        // a file name relative to the working directory.
        std::filesystem::path path;
        std::string name; // shown name, Windows-1252 bytes
    };
    std::filesystem::path userFolder;
    std::vector<Share> shares;

    // 0 = the user folder, n = the nth shared folder; empty for none.
    std::filesystem::path folderOf(int index) const;
};

// The user folder and its shares.vdb list.
OccasionSources loadOccasionSources(const std::filesystem::path &userFolder);

// CategoryName of each (folder, code) pair, asked once: the registry and the
// folder's occcats.vdb are read the first time a pair is seen.
class CategoryNameCache {
public:
    CategoryNameCache(Registry &registry, const OccasionSources &sources) : m_registry(registry), m_sources(sources) {}
    const std::string &name(int folderIndex, char code);

private:
    Registry &m_registry;
    const OccasionSources &m_sources;
    std::map<std::pair<int, char>, std::string> m_names;
};

} // namespace vt
