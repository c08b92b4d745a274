#include "shell/startup.h"

#include "platform/version.h"
#include "settings/registrylayout.h"
#include "settings/username.h"

namespace vt {

void startUpConfiguration(ConfigState &state, const ConfigEnvironment &env,
                          const std::filesystem::path &programFolder)
{
    state.programFolder = programFolder;
    env.registry.create(RegRoot::User, kProductKey);

    if (auto key = env.registry.open(RegRoot::Machine, kProductKey, RegKey::Access::Full)) {
        key->setString(RegLayout::ProgramPath, programFolder.string());
        key->setString(RegLayout::Version, kVersionText);
    }

    state.currentUser.clear();
    if (auto key = env.registry.open(RegRoot::User, kProductKey, RegKey::Access::Read)) {
        const auto last = key->queryString(RegLayout::LastUser);
        if (last && isValidUserName(*last)) {
            state.currentUser = *last;
        } else {
            state.currentUser = kDefaultUserName;
            env.registry.create(RegRoot::Machine, userKeyPath(kDefaultUserName));
        }
    }

    ResolveUserFolder(state, env);
    LoadConfiguration(state, env);
}

void shutDownConfiguration(ConfigState &state, const ConfigEnvironment &env)
{
    ++state.record.UsageCounter;
    SaveConfiguration(state, env);
}

} // namespace vt
