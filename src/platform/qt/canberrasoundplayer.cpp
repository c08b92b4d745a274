/*
 * Plays sound files from a short queue on a worker thread. playFile settles on a file, queues it
 * and wakes run, which takes one path at a time and hands it to libcanberra outside the lock, so a
 * slow sound server does not hold up callers. m_mutex guards m_queue and m_stop; the destructor
 * sets m_stop, wakes the worker and joins it.
 */
#include "platform/qt/canberrasoundplayer.h"

#include <canberra.h>
#include <unistd.h>

#include "platform/fileio.h"
#include "platform/qt/logcategories.h"

namespace vt {

// The thread starts in the initializer list and run uses the mutex, the queue and m_stop at once,
// so m_worker has to stay the last member declared.
CanberraSoundPlayer::CanberraSoundPlayer(std::string fallback)
    : m_fallback(std::move(fallback)), m_worker([this] { run(); })
{
}

CanberraSoundPlayer::~CanberraSoundPlayer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

void CanberraSoundPlayer::playFile(const std::string &path)
{
    // libcanberra opens the file itself, without O_NONBLOCK: a FIFO there
    // would hold the worker, and the exit that joins it, for ever.
    const std::string file = playableSoundFile(path, m_fallback);
    if (file != path && !path.empty())
        qCDebug(lcSound) << "not a readable sound file:" << path.c_str();
    if (file.empty())
        return;
    {
        std::lock_guard lock(m_mutex);
        // A burst of announcements plays one sound, not a queue of them.
        if (m_queue.size() < 2)
            m_queue.push_back(file);
    }
    m_wake.notify_one();
}

void CanberraSoundPlayer::run()
{
    ca_context *ctx = nullptr;
    bool failed = false;
    for (;;) {
        std::string path;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            // Stopping wins over queued paths: those still waiting at exit are dropped.
            if (m_stop)
                break;
            path = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // The context is made for the first sound. A failure is remembered, so later paths are
        // taken off the queue without another attempt.
        if (!ctx && !failed) {
            failed = ca_context_create(&ctx) != CA_SUCCESS;
            if (failed)
                qCDebug(lcSound) << "no sound: the event-sound library could not start";
        }
        if (ctx) {
            const int rc = ca_context_play(ctx, 0, CA_PROP_MEDIA_FILENAME, path.c_str(), CA_PROP_EVENT_DESCRIPTION,
                                           "Vantorel Calendar notification", nullptr);
            if (rc != CA_SUCCESS)
                qCDebug(lcSound) << "could not play" << path.c_str() << ":" << ca_strerror(rc);
        }
    }
    if (ctx)
        ca_context_destroy(ctx);
}

} // namespace vt
