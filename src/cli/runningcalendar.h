#pragma once

namespace vt {

// Asks a running calendar to reload its occasions after a subcommand changed
// the files. No calendar running is no error: it reads the files when it starts.
void askRunningCalendarToReload();

} // namespace vt
