#include "settings/settingscommit.h"

#include "platform/log.h"
#include "platform/messagebox.h"
#include "settings/registrylayout.h"
#include "settings/username.h"
#include "settings/users.h"
#include "store/categories.h"

namespace vt {
namespace {

// The folder typed on the Users page (or the one resolved at start) as the
// user's "Path": blanks and one trailing separator go. A blank or the root
// is stored empty, which names no folder of the user's own, so the user gets
// the default folder under the data root instead of keeping an old "Path".
void storeUserPath(const ConfigState &state, const ConfigEnvironment &env)
{
    if (!isValidUserName(state.currentUser))
        return;
    std::string path = userPathToStore(state.userFolder);
    if (path.find_first_not_of("/\\") == std::string::npos)
        path.clear();
    auto key = env.registry.create(RegRoot::Machine, userKeyPath(state.currentUser));
    if (!key || !key->setString(RegLayout::UserPath, path))
        logDiagnostic("could not store the user's folder");
}

} // namespace

void storeCategoryNames(Registry &registry, const std::array<CategoryNameChange, 3> &names)
{
    for (const CategoryNameChange &change : names) {
        const auto stored = userCategoryName(registry, change.code);
        if (change.name.empty()) {
            if (!stored)
                continue;
            auto key = registry.open(RegRoot::Machine, occasionsKeyPath());
            if (!key || !key->deleteValue(std::string(1, change.code)))
                showMessage(CategoryMessage::NoNamePermission);
            continue;
        }
        if (change.name == stored.value_or(builtInCategoryName(change.code)))
            continue;
        const DbResult result = nameBuiltInCategory(registry, change.code, change.name);
        if (!result.ok && !result.message.empty())
            showMessage(result.message);
    }
}

bool commitSettings(ConfigState &running, SettingsChanges changes, const ConfigEnvironment &env)
{
    ConfigState next = std::move(changes.state);
    next.record.SharedLastNotified = dateValueFromEpoch(env.clock.now());
    if (!SaveConfiguration(next, env))
        return false;

    storeUserPath(next, env);
    if (!ResolveUserFolder(next, env) && next.currentUser != kDefaultUserName)
        logDiagnostic("the user's folder could not be resolved");
    if (changes.categoryNames)
        storeCategoryNames(env.registry, *changes.categoryNames);
    if (changes.desktopNotifications &&
        !env.registry.setDWord(RegRoot::User, kProductKey, RegLayout::DesktopNotifications,
                               *changes.desktopNotifications ? 1 : 0))
        logDiagnostic("could not store the desktop notification switch");

    const LegacyShareSettings legacy{next.record.LegacyServerShare == 1, next.record.LegacyShareOption1 != 0,
                                     next.record.LegacyShareOption2 != 0};
    next.sharedFolders.load(next.occasionFolder(), &env.registry, legacy, env.askReach);
    running = std::move(next);
    return true;
}

} // namespace vt
