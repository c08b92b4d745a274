#pragma once

#include <filesystem>

namespace vt {

// The writable folder that stands for the program folder of the Windows
// program: configuration files, AutoRun.vdb, the default user's occasion
// files, the registry database and the mailbox socket live here.
//   $VANTOREL_HOME, else $XDG_DATA_HOME/vantorel-calendar,
//   else $HOME/.local/share/vantorel-calendar.
// Read from the environment on every call, so a test can point it elsewhere.
// Always absolute: a relative $VANTOREL_HOME is taken from the working
// directory at the first call and written back to the environment as the
// absolute folder, so changing directory later does not move the data root.
std::filesystem::path dataRoot();

// dataRoot(), created (mode 0700) when missing. Returns an empty path when the
// folder cannot be created.
std::filesystem::path ensureDataRoot();

} // namespace vt
