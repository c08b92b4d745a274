// Things that are not regular files, put under a data file's name, and a
// watchdog that turns a call blocked on one into a failure instead of a hung
// test run.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace vt::test {

enum class SpecialKind { Fifo, Socket, NullDevice, ZeroDevice, Folder };

inline constexpr SpecialKind kSpecialKinds[] = {SpecialKind::Fifo, SpecialKind::Socket, SpecialKind::NullDevice,
                                                SpecialKind::ZeroDevice, SpecialKind::Folder};

const char *specialKindName(SpecialKind kind);

// Creates `kind` at `path` (the devices as symbolic links to /dev/null and
// /dev/zero; the socket is bound and left without a listener). Throws when
// it cannot.
void makeSpecialFile(const std::filesystem::path &path, SpecialKind kind);

// Whether `path` still is what makeSpecialFile made there.
bool isStillSpecial(const std::filesystem::path &path, SpecialKind kind);

// Runs `body` in a child process that is killed when it has not finished
// within `seconds` (a hang, not a measure of speed). Returns what `body`
// returned (empty: all well), or a text saying how the child ended.
std::string runInWatchedChild(const std::function<std::string()> &body, unsigned seconds = 60);

} // namespace vt::test
