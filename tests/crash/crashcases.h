// The save paths the crash-injection test interrupts. Each case builds the
// files as they are before the save, performs the save once (in the helper
// program, which the test ends at every file-changing call in turn), and
// loads the files back through the program's own readers.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vt::crash {

struct CrashCase {
    const char *name;
    // The files before the save, in the data root `root`.
    void (*setup)(const std::filesystem::path &root);
    // The save; false when it reports a failure.
    bool (*save)(const std::filesystem::path &root);
    // Each file (or record/index pair) the save changes, as its readers load
    // it; every inconsistency met on the way goes into `problems`.
    std::vector<std::string> (*load)(const std::filesystem::path &root, std::vector<std::string> &problems);
};

const std::vector<CrashCase> &crashCases();
const CrashCase *findCrashCase(std::string_view name);

// The exit status of a helper that the preloaded library ended.
inline constexpr int kKilledStatus = 87;

} // namespace vt::crash
