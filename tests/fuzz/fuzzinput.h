// Shared parts of the fuzz targets: how an input becomes the files of a
// folder, and how a broken rule stops the run.
//
// The input of a folder target is a few parameter bytes followed by chunks
//   [file number, 1 byte][length, 2 bytes little-endian][that many bytes]
// Each chunk is written to the file of that number (modulo the target's list
// of names); chunks for the same file append, and a chunk cut short by the end
// of the input keeps what there is. The seed corpus (makeseeds.cpp) is
// written in this form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/localtime.h"

namespace vt::fuzz {

// A broken rule: reported and ended like a crash, so libFuzzer keeps the input.
#define VT_FUZZ_CHECK(cond)                                                                                            \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::fprintf(stderr, "%s:%d: rule broken: %s\n", __FILE__, __LINE__, #cond);                               \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

class FuzzInput {
public:
    FuzzInput(const std::uint8_t *data, std::size_t size, std::size_t paramBytes);

    std::uint8_t u8(std::size_t i) const { return i < m_params.size() ? m_params[i] : 0; }
    std::uint16_t u16(std::size_t i) const { return static_cast<std::uint16_t>(u8(i) | u8(i + 1) << 8); }
    std::uint32_t u32(std::size_t i) const { return u16(i) | static_cast<std::uint32_t>(u16(i + 2)) << 16; }
    std::int32_t i32(std::size_t i) const { return static_cast<std::int32_t>(u32(i)); }
    // A moment within 400 days either side of Monday 5 December 2005 10:00
    // local time, from the four parameter bytes at i.
    std::int64_t momentNear2005(std::size_t i) const;

    // The contents of each named file, "" for files the input does not have.
    std::vector<std::string> files(std::span<const char *const> names) const;
    // Writes them into `folder`, leaving out files without a chunk.
    void writeFiles(const std::filesystem::path &folder, std::span<const char *const> names) const;
    // The workspace folder, emptied and given the files.
    const std::filesystem::path &freshFolder(std::span<const char *const> names) const;

private:
    std::vector<std::uint8_t> m_params;
    std::string_view m_chunks;
};

// One working folder per process (in /dev/shm where there is one), emptied
// for every input, and a registry file beside it that lives as long as the
// process.
class Workspace {
public:
    static Workspace &get();
    // The folder, emptied.
    const std::filesystem::path &freshFolder();
    const std::filesystem::path &folder() const { return m_folder; }
    std::filesystem::path registryFile() const { return m_root / "registry.db"; }
    const std::filesystem::path &root() const { return m_root; }

private:
    Workspace();
    std::filesystem::path m_root;
    std::filesystem::path m_folder;
};

// A target that runs in one time zone (zoneFor) from its start.
#define VT_FUZZ_TIME_ZONE(pick)                                                                                        \
    extern "C" int LLVMFuzzerInitialize(int *, char ***)                                                               \
    {                                                                                                                  \
        vt::setTimeZone(vt::fuzz::zoneFor(pick));                                                                      \
        return 0;                                                                                                      \
    }

// Time zones the targets run in, picked by a parameter byte: plain, the
// usual summer times of both hemispheres, a half-hour summer time, and a
// change at midnight, where "midnight of a day" may not exist.
const char *zoneFor(std::uint8_t pick);

// The byte string as a fixed-size record, zero-padded or cut.
std::string padded(std::string_view bytes, std::size_t size);

} // namespace vt::fuzz
