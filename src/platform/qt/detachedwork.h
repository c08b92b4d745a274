#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace vt {

// Runs file work for a window on a thread of its own and hands the result
// back on the window's thread. The thread is detached: a read that never
// returns (a folder on a server that went away) holds up neither the window
// nor the end of the program, only itself. Once the owner is gone, results
// are dropped. A member of the owner; the work must own what it reads (take
// values, not references into the owner).
class DetachedWork {
public:
    explicit DetachedWork(QObject *owner) : m_state(std::make_shared<State>()) { m_state->owner = owner; }
    ~DetachedWork()
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->owner = nullptr;
    }
    DetachedWork(const DetachedWork &) = delete;
    DetachedWork &operator=(const DetachedWork &) = delete;

    template <typename Result>
    void run(std::function<Result()> work, std::function<void(Result)> done)
    {
        std::thread([state = m_state, work = std::move(work), done = std::move(done)]() mutable {
            Result result = work();
            const std::lock_guard lock(state->mutex);
            if (!state->owner)
                return;
            // Queued to the owner's thread; Qt drops it if the owner is
            // destroyed before it runs.
            QMetaObject::invokeMethod(
                state->owner,
                [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); },
                Qt::QueuedConnection);
        }).detach();
    }

private:
    struct State {
        std::mutex mutex;
        QObject *owner = nullptr;
    };
    std::shared_ptr<State> m_state;
};

} // namespace vt
