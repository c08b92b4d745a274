#include "platform/log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vt {

void logDiagnostic(std::string_view line)
{
    if (std::getenv("VT_DEBUG") == nullptr)
        return;
    // One write per line, so lines of several processes sharing a terminal
    // do not interleave mid-line.
    std::string out = "vantorel: ";
    out.append(line);
    out.push_back('\n');
    std::fwrite(out.data(), 1, out.size(), stderr);
}

} // namespace vt
