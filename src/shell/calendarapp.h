#pragma once

namespace vt {

// The whole program: the data root as the program folder, the installer's
// switches, one running instance, start-up in its order, the resident
// frame's loop, and the exit that counts the run and saves the
// configuration. Returns the process's exit code: 1 when another instance
// took over.
int runCalendar(int argc, char *argv[]);

} // namespace vt
