#pragma once

#include <array>
#include <optional>

#include "settings/configuration.h"
#include "settings/occasionoptions.h"

namespace vt {

// Everything the settings sheet commits at Save, gathered from its pages
// after every page passed its checks.
struct SettingsChanges {
    // The shown user's state (the current user's, or the one chosen on the
    // Users page) with every page applied: the record, the holiday flags, the
    // user and the folder typed for that user.
    ConfigState state;
    // The names typed for the editable built-in categories.
    std::optional<std::array<CategoryNameChange, 3>> categoryNames;
    // "Desktop Notifications" (user branch, product key).
    std::optional<bool> desktopNotifications;
};

// Commits the settings: the configuration file of the shown user is written
// first, and only when that worked does anything else change: the user's
// "Path" (one trailing separator removed), the user folder, the category
// names, the desktop notification switch, the shared folders, and last
// `running` as a whole, with SharedLastNotified at now. False when the file
// could not be written (the message has been shown): `running`, the
// registry's names and the user's folder are as they were.
bool commitSettings(ConfigState &running, SettingsChanges changes, const ConfigEnvironment &env);

// Stores the typed names: a changed name is stored, an emptied one removes
// the user's name so the built-in name shows again. A name that cannot be
// stored shows the category message; the others are still stored.
void storeCategoryNames(Registry &registry, const std::array<CategoryNameChange, 3> &names);

} // namespace vt
