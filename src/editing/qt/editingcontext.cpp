/*
 * Carries settings between the configuration and the occasion dialogs, and converts text and time
 * formats for them. formEnv() hands a form the last used choices, and remember() puts new ones
 * back, so the next formEnv() call passes them on.
 */
#include "editing/qt/editingcontext.h"

#include "platform/qt/qtstrings.h"
#include "settings/configuration.h"
#include "store/categories.h"

namespace vt {

OccasionFormEnv EditingContext::formEnv(int shownYear) const
{
    OccasionFormEnv env;
    env.folders = FolderSet::fromConfig(config);
    env.shownYear = shownYear;
    // A pointer to the context's clock, which therefore has to outlive the form environment.
    env.clock = &clock;
    env.last = {config.record.LastCategory, config.record.LastTimeGiven == 1, config.record.LastSaveTo};
    env.language = config.record.Language;
    return env;
}

void EditingContext::remember(const LastUsed &last) const
{
    // Kept in memory; the configuration file is written when the program
    // saves its settings.
    config.record.LastCategory = static_cast<std::uint8_t>(last.category);
    config.record.LastTimeGiven = last.timeGiven ? 1 : 0;
    config.record.LastSaveTo = static_cast<std::uint8_t>(last.saveTo);
}

QString EditingContext::categoryName(char code, int folderIndex) const
{
    const FolderSet folders = FolderSet::fromConfig(config);
    return fromCp1252(CategoryName(code, folders.pathOf(folderIndex), registry));
}

QString qtTimeFormat(std::string_view windowsFormat)
{
    QString f = QString::fromLatin1(windowsFormat.data(), static_cast<int>(windowsFormat.size()));
    f.replace(QStringLiteral("tt"), QStringLiteral("AP"));
    return f;
}

std::optional<std::string> cp1252Exactly(const QString &text)
{
    // A character the code page lacks does not survive the trip there and back, so the comparison
    // finds it.
    std::string bytes = toCp1252(text);
    if (fromCp1252(bytes) != text)
        return std::nullopt;
    return bytes;
}

} // namespace vt
