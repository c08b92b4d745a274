/*
 * Checks that playing a sound returns at once, whether or not there is a file or a sound device. A
 * small WAV file is built in memory, written to a temporary folder and requested several times. No
 * test can hear the result, so only the time is measured.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "platform/qt/canberrasoundplayer.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// A short silent WAV file: header and 0.1 s of 8-bit mono samples.
std::string silentWav()
{
    const std::uint32_t samples = 800;
    auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The RIFF size is 36 header bytes plus 800 samples, 836. Unsigned 8-bit samples are silent at
    // 0x80, not at 0.
    return "RIFF" + u32(36 + samples) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(8000) + u16(1) +
           u16(8) + "data" + u32(samples) + std::string(samples, '\x80');
}

TEST(CanberraSoundPlayer, NeverWaitsNorFailsWithoutADeviceOrFile)
{
    test::TempDataRoot root;
    const auto wav = root.path() / "alert.wav";
    test::writeFile(wav, silentWav());
    // Taken before the player is built, so its start-up counts too.
    const auto start = std::chrono::steady_clock::now();
    {
        CanberraSoundPlayer player;
        player.playFile((root.path() / "missing.wav").string());
        player.playFile("");
        for (int i = 0; i < 5; ++i)
            player.playFile(wav.string());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << "the caller never waits";
    } // the worker ends with the player
    SUCCEED();
}

} // namespace
} // namespace vt
