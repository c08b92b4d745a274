#pragma once

#include <cstdint>

namespace vt {

// The source of "now" (seconds since 1970-01-01 UTC). Code that depends on the
// current time takes a Clock so that tests can set it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t now() const = 0;
};

class SystemClock final : public Clock {
public:
    std::int64_t now() const override;
};

// A clock that stands still until told otherwise.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t start = 0) : m_now(start) {}
    std::int64_t now() const override { return m_now; }
    void set(std::int64_t seconds) { m_now = seconds; }
    void advance(std::int64_t seconds) { m_now += seconds; }

private:
    std::int64_t m_now;
};

// The one system clock of the process (stateless).
const Clock &systemClock();

} // namespace vt
