#pragma once

#include <cstdint>
#include <optional>

#include "platform/localtime.h"

namespace vt {

// What the main frame's one-second tick learns from the clock: whether the
// date changed since the date it remembers, and whether the wall clock moved
// other than by the tick's own interval (the machine slept, or the clock was
// set). Whole dates are compared, so a start on the 5th and the next tick a
// month later on the 5th is still a new day.
class DayWatch {
public:
    // A tick that arrives this much later than expected (or earlier than the
    // previous one) means the wall clock jumped.
    static constexpr std::int64_t kJumpSlackSeconds = 5;

    explicit DayWatch(std::int64_t now);

    struct Tick {
        bool newDay = false;
        bool clockJumped = false;
        LocalFields now;
        // The remembered date before this tick (only meaningful with newDay
        // and a remembered date).
        std::optional<LocalFields> previousDate;
    };

    // `interval` is how far the clock should have moved since the last tick.
    // A new day becomes the remembered date.
    Tick tick(std::int64_t now, std::int64_t interval);

    // Resuming forgets the date, so the next tick takes the day-change path.
    void forgetDate() { m_date.reset(); }
    const std::optional<LocalFields> &rememberedDate() const { return m_date; }

private:
    std::optional<LocalFields> m_date;
    std::int64_t m_lastTick;
};

bool sameDate(const LocalFields &a, const LocalFields &b);

} // namespace vt
