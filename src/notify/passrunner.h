#pragma once

// Runs scan passes on threads of their own and hands their results back to
// the thread that owns the runner.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "notify/notificationscan.h"

namespace vt {

// A pass's result as it comes back, with the key and ticket it was started
// under.
struct FinishedPass {
    std::string key;
    std::uint64_t ticket = 0;
    ShareCheckResult result; // a full-scan pass fills only `pass`
};

// Each job runs on its own thread and owns everything it reads (its inputs
// are values), so a job that never returns (a read from a server gone away)
// holds up nothing but itself. At most one job per key runs at a time.
// Results wait in the runner until the owner takes them; `wake` is called
// on the job's thread after each result is stored, to tell the owner (it
// must only post, never touch the owner's state).
class PassRunner {
public:
    using Job = std::function<ShareCheckResult()>;

    explicit PassRunner(std::function<void()> wake);
    // Jobs still running are left to end on their own; their results and
    // their wake calls are dropped.
    ~PassRunner();
    PassRunner(const PassRunner &) = delete;
    PassRunner &operator=(const PassRunner &) = delete;

    // False (and nothing started) while a job of the same key runs.
    bool start(const std::string &key, std::uint64_t ticket, Job job);
    bool running(const std::string &key) const;
    std::vector<FinishedPass> takeFinished();
    // Waits until no job of `key` runs, at most `limit`; true when none does.
    bool waitFor(const std::string &key, std::chrono::milliseconds limit);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace vt
