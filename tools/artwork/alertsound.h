#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vt::artwork {

// alert.wav, the default notification sound: three rising notes of a major
// chord, each a sine with two soft overtones, a quick attack and a long
// decay; 44.1 kHz, mono, 16-bit PCM, about 1.2 seconds.
std::string alertSoundWav();

// A RIFF/WAVE file around 16-bit mono PCM samples.
std::string encodeWav(const std::vector<std::int16_t> &samples, int sampleRate);

} // namespace vt::artwork
