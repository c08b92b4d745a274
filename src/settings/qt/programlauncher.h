#pragma once

#include <string>

#include "settings/scheduledprograms.h"

namespace vt {

// Starting other programs, never through a shell: an executable file is
// started detached with an argument list; any other existing file (a
// document, a page) is opened with the desktop's handler.
enum class StartResult { Started, NotFound, Failed };

// A registered command (tray "Programs" entries and tools): the whole text
// when it names an existing file, else split into program and arguments.
StartResult startCommand(const std::string &command, const std::string &workingDirectory = {});

// A scheduled program: its path, its parameters split into arguments, and
// its own folder as the working directory.
StartResult startScheduledProgram(const ScheduledProgramRecord &record);

} // namespace vt
