#include "store/folderlock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>

namespace vt {
namespace {
// Long enough for any compaction of a real folder; short enough that a hung
// process elsewhere never hangs this one.
constexpr auto kWaitLimit = std::chrono::seconds(10);
} // namespace

FolderLock::FolderLock(const std::filesystem::path &folder, Mode mode, LockFile lockFile)
{
    const auto path = folder / kFileName;
    UniqueFd fd;
    if (lockFile == LockFile::CreateIfMissing)
        fd = openFile(path, O_RDWR | O_CREAT, 0666);
    // flock takes either mode through a descriptor open for reading only.
    if (!fd)
        fd = openFile(path, O_RDONLY);
    if (!fd)
        return;
    const int op = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    auto pause = std::chrono::milliseconds(1);
    while (::flock(fd.get(), op) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    m_fd = std::move(fd);
}

} // namespace vt
