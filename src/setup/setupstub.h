#pragma once

// The setup stub, the first program of the distribution folder: it writes the
// program's registry key from "vantorelcal.reg" lying beside it into the
// machine branch of the registry store, then starts the installer "zsetup"
// from the same folder and ends without waiting for it. It shows and reports
// nothing; every failure simply skips its step.

#include <cstddef>
#include <filesystem>

namespace vt {

inline constexpr const char *kSetupRegFileName = "vantorelcal.reg";
inline constexpr const char *kInstallerName = "zsetup";

// The folder of the running executable, so the stub finds its files however
// it was started; the current folder when that cannot be told.
std::filesystem::path executableFolder();

// Reads <folder>/vantorelcal.reg and writes its key into the registry store
// of the data root. Returns the number of values written.
std::size_t importSetupRegFile(const std::filesystem::path &folder);

// Starts the program with no arguments, directly (no shell) and without
// waiting for it. False when it could not be started.
bool startDetached(const std::filesystem::path &program);

// Both steps for the stub's folder.
void runSetupStub();

} // namespace vt
