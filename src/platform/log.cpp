#include "platform/log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vt {

void logDiagnostic(std::string_view line)
{
    const char *debug = std::getenv("VT_DEBUG");
    if (!debug || !*debug)
        return;
    // One write per line, so lines of several processes do not interleave.
    std::string out = "vantorel: ";
    out.append(line);
    out.push_back('\n');
    std::fwrite(out.data(), 1, out.size(), stderr);
}

} // namespace vt
