/*
 * Reads a user's configuration file without writing, falling back to the calendar's defaults.
 */
#include "cli/usersettings.h"

#include "platform/dataroot.h"
#include "platform/fileio.h"
#include "platform/localtime.h"
#include "settings/configuration.h"
#include "settings/systemlook.h"

namespace vt {

ConfigFileContents readUserSettings(Registry &registry, const Clock &clock, const std::string &userName)
{
    const SystemLook look;
    const ConfigEnvironment env{registry, clock, look, InstallPaths::detect(), {}};
    // No path, an unreadable file and a failed parse all fall through to the defaults at the end,
    // so the caller gets usable settings and no error.
    if (const auto file = configFilePath(dataRoot(), userName)) {
        if (const auto bytes = readWholeFile(*file, kConfigFileSize * 4)) {
            // These values are handed to the parser along with the bytes, taken from the clock,
            // the install paths and the system look.
            const ConfigUpgradeValues upgrade{dateValueFromEpoch(clock.now()), defaultWallpaperPath(env.paths),
                                              look.inactiveCaptionTextColor()};
            if (auto parsed = parseConfigFile(*bytes, upgrade))
                return std::move(*parsed);
        }
    }
    return ConfigFileContents{defaultConfigRecord(env), CommonHolidayFlags{}};
}

} // namespace vt
