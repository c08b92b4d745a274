#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace vt {

// The switches the installer passes, and "--version". Each must be a whole
// argument, in any mix of case; when several are given the first of this
// list decides, so "--version" never starts anything else.
enum class StartSwitch { None, Version, RegServer, Service, UnregServer };

StartSwitch findStartSwitch(const std::vector<std::string> &arguments);

// "/unregserver": a running instance is asked to close (it saves its
// configuration on the way out) and is waited for, up to `limit`; only
// then are the program's own files of the data root deleted: *.vdb, *.idx,
// *.cfg, vtcal.htm and vtcal.txt. Nothing below the data root is touched.
struct UninstallResult {
    bool instanceStillRunning = false; // nothing was deleted
    std::vector<std::filesystem::path> deleted;
};

UninstallResult runUninstallCleanup(const std::filesystem::path &dataRoot,
                                    std::chrono::milliseconds limit = std::chrono::seconds(20));

// The deleting half alone.
std::vector<std::filesystem::path> deleteUninstallFiles(const std::filesystem::path &dataRoot);

} // namespace vt
