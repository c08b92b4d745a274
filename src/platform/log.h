// One line of diagnostics for the person running the program from a
// terminal. Silent unless VT_DEBUG is set in the environment, so a normal run
// never writes to stderr.
#pragma once

#include <string_view>

namespace vt {

void logDiagnostic(std::string_view line);

} // namespace vt
