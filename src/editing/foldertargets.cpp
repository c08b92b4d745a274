/*
 * Maps folder indexes to paths and rights: 0 is the user folder, n is element n - 1 of the shared
 * list handed over at construction. The lookups by index go through shared(), whose null result
 * for a bad index becomes an empty path or a refusal.
 */
#include "editing/foldertargets.h"

#include "settings/configuration.h"

namespace vt {

FolderSet::FolderSet(std::filesystem::path userFolder, std::vector<SharedFolderRecord> shared)
    : m_user(std::move(userFolder)), m_shared(std::move(shared))
{
}

FolderSet FolderSet::fromConfig(const ConfigState &config)
{
    return FolderSet(config.occasionFolder(), config.sharedFolders.items());
}

const SharedFolderRecord *FolderSet::shared(int index) const
{
    if (index < 1 || index > sharedCount())
        return nullptr;
    return &m_shared[static_cast<std::size_t>(index - 1)];
}

std::filesystem::path FolderSet::pathOf(int index) const
{
    if (index == 0)
        return m_user;
    const SharedFolderRecord *s = shared(index);
    if (!s || s->unavailable || s->path.empty())
        return {};
    return s->path;
}

bool FolderSet::mayAlter(int index) const
{
    if (index == 0)
        return true;
    const SharedFolderRecord *s = shared(index);
    return s && s->canSave;
}

std::optional<int> FolderSet::indexOfId(int sharedId) const
{
    for (std::size_t i = 0; i < m_shared.size(); ++i) {
        if (m_shared[i].id == sharedId)
            return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

std::vector<FolderChoice> FolderSet::saveToChoices(const std::string &userLabel, bool newOccasion) const
{
    std::vector<FolderChoice> out;
    out.push_back({0, 0, userLabel, m_user, true});
    for (int i = 1; i <= sharedCount(); ++i) {
        const SharedFolderRecord &s = m_shared[static_cast<std::size_t>(i - 1)];
        if (s.path.empty() || (newOccasion && !s.canSave))
            continue;
        // The entry keeps its list index even when earlier folders were skipped, so a choice's
        // position in the result can differ from its index. An unavailable folder that has a path
        // is still listed, but with an empty path.
        out.push_back({i, s.id, s.title.empty() ? s.path : s.title, pathOf(i), s.canSave});
    }
    return out;
}

} // namespace vt
