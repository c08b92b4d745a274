#pragma once

#include <filesystem>

#include "settings/configuration.h"

namespace vt {

// What the program does with the registry when it starts, before any window
// shows: records where the program is ("Program Path" = the data root,
// "Version"), takes the current user from "Last User" (the default user when
// the value is missing, empty or not a valid user name), resolves that user's
// folder and loads the user's configuration into `state`.
//
// The machine branch's product key is only opened here, never created (the
// setup writes it); the user branch's product key is created when missing, as
// the application's profile storage does.
void startUpConfiguration(ConfigState &state, const ConfigEnvironment &env, const std::filesystem::path &programFolder);

// At exit, after the main window is gone: counts the run and saves the
// configuration (which also stores "Last User" and the start-with-session
// choice).
void shutDownConfiguration(ConfigState &state, const ConfigEnvironment &env);

} // namespace vt
