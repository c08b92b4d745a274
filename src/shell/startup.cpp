/*
 * Brings the configuration up at start and writes it back at exit. The start settles the current
 * user first, because the folder and the configuration loaded at the end belong to that user.
 * Registry failures are logged and do not stop the sequence.
 */
#include "shell/startup.h"

#include "platform/log.h"
#include "platform/version.h"
#include "settings/registrylayout.h"
#include "settings/username.h"

namespace vt {

void startUpConfiguration(ConfigState &state, const ConfigEnvironment &env, const std::filesystem::path &programFolder)
{
    state.programFolder = programFolder;
    // Settings that cannot be written leave the program running on its
    // defaults; the registry file says why when it is looked at.
    if (!env.registry.create(RegRoot::User, kProductKey))
        logDiagnostic("could not create the user settings key");

    if (auto key = env.registry.open(RegRoot::Machine, kProductKey, RegKey::Access::Full)) {
        // The version is tried only if the path was written; either failure gives the one message.
        if (!key->setString(RegLayout::ProgramPath, programFolder.string()) ||
            !key->setString(RegLayout::Version, kVersionText))
            logDiagnostic("could not record the program folder and version in the settings");
    }

    // Stays empty when the user key below cannot be opened; the default name is set only when the
    // key opens without a valid last user.
    state.currentUser.clear();
    if (auto key = env.registry.open(RegRoot::User, kProductKey, RegKey::Access::Read)) {
        const auto last = key->queryString(RegLayout::LastUser);
        if (last && isValidUserName(*last)) {
            state.currentUser = *last;
        } else {
            state.currentUser = kDefaultUserName;
            if (!env.registry.create(RegRoot::Machine, userKeyPath(kDefaultUserName)))
                logDiagnostic("could not create the settings key of the default user");
        }
    }

    ResolveUserFolder(state, env);
    LoadConfiguration(state, env);
}

void shutDownConfiguration(ConfigState &state, const ConfigEnvironment &env)
{
    // Counted before the save, so that the saved record includes this run.
    ++state.record.UsageCounter;
    SaveConfiguration(state, env);
}

} // namespace vt
