#pragma once

#include <string_view>

namespace vt {

// One line to stderr for whoever is chasing a fault, silent unless VT_DEBUG
// is set: a person using the program never sees these.
void logDiagnostic(std::string_view line);

} // namespace vt
