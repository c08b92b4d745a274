/*
 * Splits a fuzzer input into parameter bytes and file chunks and turns the chunks into real files
 * in a temporary folder. The constructor makes the split; freshFolder empties the folder of the
 * one Workspace and has writeFiles fill it with what files() collects from the chunks. Since all
 * inputs share that folder, each call of freshFolder wipes the files of the one before. The chunks
 * are kept as a view, so the caller's buffer must outlive the FuzzInput.
 */
#include "fuzzinput.h"

#include <fstream>
#include <unistd.h>

namespace vt::fuzz {

FuzzInput::FuzzInput(const std::uint8_t *data, std::size_t size, std::size_t paramBytes)
{
    const std::size_t n = size < paramBytes ? size : paramBytes;
    m_params.assign(data, data + n);
    m_chunks = std::string_view(reinterpret_cast<const char *>(data) + n, size - n);
}

std::int64_t FuzzInput::momentNear2005(std::size_t i) const
{
    // Worked out once, at the first call, in the time zone set by then, so setTimeZone must come
    // before it.
    static const std::int64_t monday = localToEpoch(LocalFields{2005, 12, 5, 10, 0, 0, 0}).value_or(0);
    // The remainder keeps the sign: 34560001 gives one second after the Monday and -34560001 one
    // second before it.
    return monday + i32(i) % (400 * 86400);
}

std::vector<std::string> FuzzInput::files(std::span<const char *const> names) const
{
    std::vector<std::string> out(names.size());
    std::string_view rest = m_chunks;
    // Fewer than 3 bytes cannot hold a chunk's header and are dropped; an empty list of names
    // would make the modulo divide by zero.
    while (rest.size() >= 3 && !names.empty()) {
        const auto which = static_cast<unsigned char>(rest[0]) % names.size();
        const std::size_t length = static_cast<unsigned char>(rest[1]) | static_cast<unsigned char>(rest[2]) << 8;
        rest.remove_prefix(3);
        const std::size_t take = length < rest.size() ? length : rest.size();
        out[which].append(rest.substr(0, take));
        rest.remove_prefix(take);
    }
    return out;
}

void FuzzInput::writeFiles(const std::filesystem::path &folder, std::span<const char *const> names) const
{
    const auto contents = files(names);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // No file at all rather than an empty one, so targets also meet missing files.
        if (contents[i].empty())
            continue;
        std::ofstream out(folder / names[i], std::ios::binary | std::ios::trunc);
        out.write(contents[i].data(), static_cast<std::streamsize>(contents[i].size()));
    }
}

const std::filesystem::path &FuzzInput::freshFolder(std::span<const char *const> names) const
{
    const auto &folder = Workspace::get().freshFolder();
    writeFiles(folder, names);
    return folder;
}

Workspace &Workspace::get()
{
    static Workspace w;
    return w;
}

Workspace::Workspace()
{
    std::error_code ec;
    const std::filesystem::path base = ::access("/dev/shm", W_OK) == 0 ? std::filesystem::path("/dev/shm")
                                                                       : std::filesystem::temp_directory_path(ec);
    // mkdtemp replaces the six X in place, so it needs a writable string.
    std::string templ = (base / "vtcal-fuzz-XXXXXX").string();
    if (!::mkdtemp(templ.data()))
        std::abort();
    m_root = templ;
    m_folder = m_root / "user";
    std::filesystem::create_directories(m_folder);
    std::atexit([] {
        std::error_code e;
        std::filesystem::remove_all(Workspace::get().m_root, e);
    });
}

const std::filesystem::path &Workspace::freshFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
    std::filesystem::create_directories(m_folder, ec);
    return m_folder;
}

const char *zoneFor(std::uint8_t pick)
{
    static const char *const zones[] = {
        "UTC0",
        "CET-1CEST,M3.5.0,M10.5.0/3",
        "EST5EDT,M3.2.0,M11.1.0",
        "AEST-10AEDT,M10.1.0,M4.1.0/3",
        "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0",
        "<-04>4<-03>,M9.1.6/24,M4.1.6/24",
    };
    return zones[pick % (sizeof zones / sizeof *zones)];
}

std::string padded(std::string_view bytes, std::size_t size)
{
    std::string out(bytes.substr(0, size));
    out.resize(size, '\0');
    return out;
}

} // namespace vt::fuzz
