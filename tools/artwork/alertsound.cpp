#include "alertsound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace vt::artwork {
namespace {

void put(std::string &s, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace

std::string encodeWav(const std::vector<std::int16_t> &samples, int sampleRate)
{
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string s;
    s += "RIFF";
    put(s, 36 + dataBytes, 4);
    s += "WAVEfmt ";
    put(s, 16, 4); // the PCM format block's size
    put(s, 1, 2);  // PCM
    put(s, 1, 2);  // one channel
    put(s, static_cast<std::uint32_t>(sampleRate), 4);
    put(s, static_cast<std::uint32_t>(sampleRate) * 2, 4); // bytes per second
    put(s, 2, 2);                                          // bytes per sample frame
    put(s, 16, 2);                                         // bits per sample
    s += "data";
    put(s, dataBytes, 4);
    for (const std::int16_t v : samples)
        put(s, static_cast<std::uint16_t>(v), 2);
    return s;
}

std::string alertSoundWav()
{
    constexpr int kRate = 44100;
    constexpr double kLength = 1.2;
    // E5, A5 and C#6, 120 ms apart: a light rising chime.
    struct Note {
        double frequency;
        double start;
    };
    constexpr Note kNotes[] = {{659.26, 0.0}, {880.0, 0.12}, {1108.73, 0.24}};

    const auto count = static_cast<std::size_t>(kRate * kLength);
    std::vector<double> mix(count, 0.0);
    for (const Note &note : kNotes) {
        for (std::size_t i = static_cast<std::size_t>(note.start * kRate); i < count; ++i) {
            const double t = double(i) / kRate - note.start;
            const double attack = std::min(1.0, t / 0.006);
            const double envelope = attack * std::exp(-t / 0.28);
            const double phase = 2 * std::numbers::pi * note.frequency * t;
            // The overtones fade faster than the fundamental, as a struck bar's do.
            mix[i] += envelope * (std::sin(phase) + 0.25 * std::exp(-t / 0.1) * std::sin(2 * phase) +
                                  0.08 * std::exp(-t / 0.05) * std::sin(3 * phase));
        }
    }
    double peak = 1e-9;
    for (const double v : mix)
        peak = std::max(peak, std::abs(v));
    std::vector<std::int16_t> samples;
    samples.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The last 60 ms fade to silence so the sound ends without a click.
        const double tail = std::min(1.0, double(count - i) / (0.06 * kRate));
        samples.push_back(static_cast<std::int16_t>(std::lround(mix[i] / peak * 0.6 * 32767 * tail)));
    }
    return encodeWav(samples, kRate);
}

} // namespace vt::artwork
