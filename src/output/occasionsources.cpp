/*
 * Resolves folder numbers to paths and category names for a run. loadOccasionSources fills the
 * list that folderOf and the name cache then index. The cache refers to that list and to the
 * registry, so both must outlive it.
 */
#include "output/occasionsources.h"

#include <system_error>

#include "settings/sharedfolders.h"
#include "store/categories.h"

namespace vt {

std::filesystem::path OccasionSources::folderOf(int index) const
{
    if (index == 0)
        return userFolder;
    // Shares count from 1, so share n sits at index n - 1.
    if (index < 1 || index > static_cast<int>(shares.size()))
        return {};
    return shares[index - 1].path;
}

OccasionSources loadOccasionSources(const std::filesystem::path &userFolder)
{
    OccasionSources out;
    out.userFolder = userFolder;
    SharedFolderList list;
    list.load(userFolder);
    for (int i = 0; i < list.count(); ++i) {
        std::filesystem::path path = list.item(i)->path;
        std::error_code ec;
        // Clearing the path instead of dropping the share keeps the later shares' numbers
        // unchanged.
        if (!path.is_absolute() || !std::filesystem::is_directory(path, ec))
            path.clear();
        out.shares.push_back({std::move(path), list.displayNameOf(i)});
    }
    return out;
}

const std::string &CategoryNameCache::name(int folderIndex, char code)
{
    const auto key = std::make_pair(folderIndex, code);
    auto it = m_names.find(key);
    if (it == m_names.end())
        it = m_names.emplace(key, CategoryName(code, m_sources.folderOf(folderIndex), m_registry)).first;
    return it->second;
}

} // namespace vt
