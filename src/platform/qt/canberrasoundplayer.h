#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/sound.h"

namespace vt {

// Plays through libcanberra, the desktop's event-sound library. All calls to
// it happen on one worker thread, because connecting to a sound server can
// take long or fail; the caller only queues the file name.
class CanberraSoundPlayer final : public SoundPlayer {
public:
    // `fallback`: the program's own alert sound, played when the file asked
    // for is missing or unreadable.
    explicit CanberraSoundPlayer(std::string fallback = {});
    ~CanberraSoundPlayer() override;
    CanberraSoundPlayer(const CanberraSoundPlayer &) = delete;
    CanberraSoundPlayer &operator=(const CanberraSoundPlayer &) = delete;

    void playFile(const std::string &path) override;

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::string> m_queue;
    bool m_stop = false;
    std::string m_fallback;
    std::thread m_worker;
};

} // namespace vt
