#pragma once

#include <string>

namespace vt {

// Plays a sound file without waiting for it. A missing file or sound device
// is silent: never an error, never a wait.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void playFile(const std::string &path) = 0;
};

// The file to play for a configured sound: the configured one when it is a
// readable regular file, else the program's own alert sound when that one
// is, else none (empty). A FIFO or a folder under the name is never played:
// the sound library would open it without O_NONBLOCK.
std::string playableSoundFile(const std::string &configured, const std::string &fallback);

class SilentSoundPlayer final : public SoundPlayer {
public:
    void playFile(const std::string &) override {}
};

} // namespace vt
