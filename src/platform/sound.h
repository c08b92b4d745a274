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

class SilentSoundPlayer final : public SoundPlayer {
public:
    void playFile(const std::string &) override {}
};

} // namespace vt
