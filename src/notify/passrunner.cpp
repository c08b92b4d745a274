/*
 * Runs each job on a detached thread and queues its result until the owner collects it. The runner
 * and its threads share one state block, and its mutex guards the running keys, the results and
 * the wake callback. A job itself runs outside that lock, so a stuck one blocks no caller.
 */
#include "notify/passrunner.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace vt {

// Shared with the job threads: a job may outlive the runner.
struct PassRunner::State {
    std::mutex mutex;
    std::condition_variable done;
    std::set<std::string> running;
    std::vector<FinishedPass> finished;
    std::function<void()> wake; // emptied when the runner goes
};

PassRunner::PassRunner(std::function<void()> wake) : m_state(std::make_shared<State>())
{
    m_state->wake = std::move(wake);
}

PassRunner::~PassRunner()
{
    // Waits out a wake call in progress, which holds this mutex.
    const std::lock_guard lock(m_state->mutex);
    m_state->wake = nullptr;
}

bool PassRunner::start(const std::string &key, std::uint64_t ticket, Job job)
{
    {
        const std::lock_guard lock(m_state->mutex);
        if (!m_state->running.insert(key).second)
            return false;
    }
    // Captures the shared state rather than `this`, which may be gone when the job ends.
    std::thread([state = m_state, key, ticket, job = std::move(job)] {
        ShareCheckResult result = job();
        const std::lock_guard lock(state->mutex);
        // Freed under the same lock that stores the result, so whoever sees the key idle can
        // already take it.
        state->running.erase(key);
        if (state->wake) {
            state->finished.push_back({key, ticket, std::move(result)});
            // Under the lock, so the runner cannot go while the owner is told.
            state->wake();
        }
        state->done.notify_all();
    }).detach();
    return true;
}

bool PassRunner::running(const std::string &key) const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->running.count(key) != 0;
}

std::vector<FinishedPass> PassRunner::takeFinished()
{
    const std::lock_guard lock(m_state->mutex);
    return std::exchange(m_state->finished, {});
}

bool PassRunner::waitFor(const std::string &key, std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_state->mutex);
    // A key that was never started counts as idle and returns true at once.
    return m_state->done.wait_for(lock, limit, [&] { return m_state->running.count(key) == 0; });
}

} // namespace vt
