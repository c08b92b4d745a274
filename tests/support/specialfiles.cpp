/*
 * Puts things other than regular files at a path, checks that they are still there, and runs code
 * that may hang on them in a child process. The child sends its result through a pipe, and an
 * alarm ends it if it blocks, so a hang comes back to the test as text.
 */
#include "support/specialfiles.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vt::test {

const char *specialKindName(SpecialKind kind)
{
    switch (kind) {
    case SpecialKind::Fifo: return "fifo";
    case SpecialKind::Socket: return "socket";
    case SpecialKind::NullDevice: return "dev_null";
    case SpecialKind::ZeroDevice: return "dev_zero";
    case SpecialKind::Folder: return "folder";
    }
    return "?";
}

// The path itself must still be free, as each kind fails on an existing entry; missing parent
// folders are created.
void makeSpecialFile(const std::filesystem::path &path, SpecialKind kind)
{
    std::filesystem::create_directories(path.parent_path());
    bool ok = false;
    switch (kind) {
    case SpecialKind::Fifo: ok = ::mkfifo(path.c_str(), 0666) == 0; break;
    case SpecialKind::Socket: {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // One byte must remain for the closing zero; a longer path ends in the exception below.
        if (path.string().size() >= sizeof addr.sun_path)
            break;
        std::strcpy(addr.sun_path, path.c_str());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // bind creates the entry in the file system, and it outlives the descriptor closed next.
        ok = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0;
        if (fd >= 0)
            ::close(fd);
        break;
    }
    case SpecialKind::NullDevice: ok = ::symlink("/dev/null", path.c_str()) == 0; break;
    case SpecialKind::ZeroDevice: ok = ::symlink("/dev/zero", path.c_str()) == 0; break;
    case SpecialKind::Folder: ok = std::filesystem::create_directory(path); break;
    }
    if (!ok)
        throw std::runtime_error("cannot make " + std::string(specialKindName(kind)) + " at " + path.string());
}

// stat follows links, so a link to a device counts as the device. The null and zero devices are
// not told apart.
bool isStillSpecial(const std::filesystem::path &path, SpecialKind kind)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    switch (kind) {
    case SpecialKind::Fifo: return S_ISFIFO(st.st_mode);
    case SpecialKind::Socket: return S_ISSOCK(st.st_mode);
    case SpecialKind::NullDevice:
    case SpecialKind::ZeroDevice: return S_ISCHR(st.st_mode);
    case SpecialKind::Folder: return S_ISDIR(st.st_mode);
    }
    return false;
}

// What the body changes in memory stays in the child; only its string returns. A seconds value of
// 0 would set no alarm.
std::string runInWatchedChild(const std::function<std::string()> &body, unsigned seconds)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return "pipe failed";
    const pid_t pid = ::fork();
    if (pid < 0)
        return "fork failed";
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(seconds); // SIGALRM ends a child stuck in a system call
        std::string result;
        try {
            result = body();
        } catch (const std::exception &e) {
            result = std::string("exception: ") + e.what();
        }
        const char *p = result.data();
        std::size_t left = result.size();
        // A pipe may take only part of a long result at a time.
        while (left > 0) {
            const ssize_t n = ::write(fds[1], p, left);
            if (n <= 0)
                break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    // Reading comes before waiting, because a child with more output than the pipe holds cannot
    // exit until it is read. The end is seen only once every write end is closed, the parent's own
    // included.
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n > 0)
            out.append(buf, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGALRM ? "blocked: stopped by the watchdog" + (out.empty() ? "" : ": " + out)
                                           : "child killed by signal " + std::to_string(WTERMSIG(status));
    // The normal path ends with status 0, so another status means the body ended the process
    // itself.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child failed" + (out.empty() ? "" : ": " + out);
    return out;
}

} // namespace vt::test
