/*
 * Reads the system clock as whole seconds, through one shared instance built on first use.
 */
#include "platform/clock.h"

#include <chrono>

namespace vt {

std::int64_t SystemClock::now() const
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

const Clock &systemClock()
{
    static const SystemClock clock;
    return clock;
}

} // namespace vt
