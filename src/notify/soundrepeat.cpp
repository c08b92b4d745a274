/*
 * Computes the sound repeat period and decides whether a repeat may sound.
 */
#include "notify/soundrepeat.h"

#include <limits>

namespace vt {

int soundRepeatIntervalMs(int minutes)
{
    constexpr int kMsPerMinute = 60000;
    // 2147483647 / 60000 gives 35791 minutes, whose product 2147460000 still fits an int.
    constexpr int kMaxMinutes = std::numeric_limits<int>::max() / kMsPerMinute;
    if (minutes <= 0)
        return 0;
    return (minutes < kMaxMinutes ? minutes : kMaxMinutes) * kMsPerMinute;
}

bool repeatPlaysSound(const NotificationSound &sound, bool suspended)
{
    return sound.repeatMinutes > 0 && sound.playSound && !suspended;
}

} // namespace vt
