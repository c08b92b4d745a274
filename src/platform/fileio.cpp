/*
 * Opens, reads and writes files through raw descriptors, and replaces a file by writing a
 * temporary beside it and renaming that over the target. readWholeFile goes through openFile,
 * which turns away anything that is not of the wanted kind. An AtomicFileWriter takes its writes
 * first, then finish() syncs and closes the temporary, and a commit runs finish() itself if need
 * be before it renames. Failure is sticky, so one failed write blocks the commit, and a writer
 * destroyed without a successful commit deletes its temporary.
 */
#include "platform/fileio.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/log.h"

namespace vt {

UniqueFd &UniqueFd::operator=(UniqueFd &&o) noexcept
{
    if (this != &o)
        reset(o.release());
    return *this;
}

UniqueFd::~UniqueFd()
{
    reset();
}

int UniqueFd::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void UniqueFd::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

namespace {

const char *kindName(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISDIR(mode))
        return "a folder";
    return "not a regular file";
}

} // namespace

UniqueFd openFile(const std::filesystem::path &path, int flags, int mode)
{
    // O_NONBLOCK so that opening a FIFO with no writer (or a device) returns
    // at once; O_NOCTTY so that a terminal under a data file's name never
    // becomes ours.
    UniqueFd fd;
    do {
        fd.reset(::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode));
    } while (!fd && errno == EINTR);
    // A failed open leaves -1 in fd and reset() had nothing to close, so errno is still the one
    // open() set.
    if (!fd)
        return fd;
    // The descriptor is examined, not the path, so the file tested is the one that was opened even
    // if the name has since been given to another.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return UniqueFd();
    const bool wanted = (flags & O_DIRECTORY) != 0 ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
    if (!wanted) {
        logDiagnostic("not opened, " + std::string(kindName(st.st_mode)) + ": " + path.string());
        fd.reset();
        // Set last, because logging and closing may both change errno.
        errno = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        return fd;
    }
    // The flag was needed only for the open itself; a caller that did not ask for it gets an
    // ordinary blocking descriptor.
    if ((flags & O_NONBLOCK) == 0) {
        const int fl = ::fcntl(fd.get(), F_GETFL);
        if (fl < 0 || ::fcntl(fd.get(), F_SETFL, fl & ~O_NONBLOCK) != 0)
            return UniqueFd();
    }
    return fd;
}

bool isRegularFile(const std::filesystem::path &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// pwrite may take only part of the data, so both the view and the offset move on: if 4 of 10 bytes
// go in at offset 100, the next call writes 6 at 104.
bool writeAllAt(int fd, std::string_view data, std::int64_t offset)
{
    while (!data.empty()) {
        const ssize_t n = ::pwrite(fd, data.data(), data.size(), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // No progress on non-empty data counts as failure; trying again could loop forever.
        if (n == 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return true;
}

bool writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::optional<std::string> readAt(int fd, std::int64_t offset, std::size_t size)
{
    std::string buf(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, buf.data() + got, size - got, offset + static_cast<std::int64_t>(got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    // The result is shorter than asked when the file ends first: 100 bytes from offset 950 of a
    // 1000-byte file give 50, and an offset at or past the end gives an empty string, not nullopt.
    buf.resize(got);
    return buf;
}

std::optional<std::int64_t> fileSize(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return static_cast<std::int64_t>(st.st_size);
}

std::optional<std::string> readWholeFile(const std::filesystem::path &path, std::uint64_t maxBytes)
{
    UniqueFd fd = openFile(path, O_RDONLY);
    if (!fd)
        return std::nullopt;
    const auto size = fileSize(fd.get());
    // The limit is checked before the buffer is allocated. The size is taken once, so bytes
    // appended after this point are not read.
    if (!size || static_cast<std::uint64_t>(*size) > maxBytes)
        return std::nullopt;
    return readAt(fd.get(), 0, static_cast<std::size_t>(*size));
}

namespace {

bool syncFolderOf(const std::filesystem::path &file)
{
    auto folder = file.parent_path();
    if (folder.empty())
        folder = ".";
    UniqueFd dir = openFile(folder, O_RDONLY | O_DIRECTORY);
    if (!dir)
        return false;
    // Some file systems refuse fsync on a folder; the rename itself is done.
    ::fsync(dir.get());
    return true;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : m_target(std::move(target))
{
    // The temporary shares the target's folder because rename cannot move a file between file
    // systems.
    std::string templ = m_target.string() + ".XXXXXX";
    const int fd = ::mkostemp(templ.data(), O_CLOEXEC);
    if (fd < 0) {
        // The constructor reports nothing itself: the later commit fails, and m_tempPath stays
        // empty so that discard() has no file to remove.
        m_failed = true;
        return;
    }
    m_fd.reset(fd);
    m_tempPath = templ;
    // mkostemp creates 0600; the files it replaces are ordinary data files.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (!m_done)
        discard();
}

bool AtomicFileWriter::write(std::string_view data)
{
    if (!isOpen() || m_finished)
        return false;
    if (!writeAll(m_fd.get(), data))
        m_failed = true;
    return !m_failed;
}

bool AtomicFileWriter::finish()
{
    // A second call returns the first outcome, so a caller may call finish() to learn of errors
    // early and commit afterwards.
    if (m_finished)
        return !m_failed;
    if (!isOpen())
        return false;
    m_finished = true;
    if (::fsync(m_fd.get()) != 0)
        m_failed = true;
    // close() can report a write error that surfaced late, so its result counts too. release()
    // takes the descriptor away first, so the destructor cannot close it again.
    if (::close(m_fd.release()) != 0)
        m_failed = true;
    return !m_failed;
}

bool AtomicFileWriter::commit()
{
    return commitAs(m_target);
}

bool AtomicFileWriter::commitAs(const std::filesystem::path &name)
{
    if (m_done || !finish())
        return false;
    // rename(2) would put the new file in place of a FIFO or a device (and
    // fails on a folder); something under that name that we did not write is
    // left for a person to look at, and the save fails.
    struct stat st {};
    // A name that does not exist yet fails the stat and goes on to the rename.
    if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        logDiagnostic("not replaced, " + std::string(kindName(st.st_mode)) + ": " + name.string());
        return false;
    }
    // After a failure here m_done is still false, so the destructor removes the temporary and the
    // target keeps its old contents.
    if (!renameDurably(m_tempPath, name))
        return false;
    m_done = true;
    return true;
}

void AtomicFileWriter::discard()
{
    m_fd.reset();
    if (!m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
    m_done = true;
}

void removeStaleTemporaries(const std::filesystem::path &target)
{
    const std::string prefix = target.filename().string() + ".";
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(target.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        // mkostemp's six characters, nothing else: "yearly.vdb.new" and the
        // like are other files.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        // For yearly.vdb the prefix is "yearly.vdb.", so yearly.vdb.a1B2c3 matches, while a
        // six-character ending with a dash or a dot in it does not.
        const bool temporary = std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                                           [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
        if (temporary && entry.is_regular_file(ec))
            ::unlink(entry.path().c_str());
    }
}

bool writeFileAtomically(const std::filesystem::path &target, std::string_view data)
{
    AtomicFileWriter w(target);
    return w.write(data) && w.commit();
}

bool renameDurably(const std::filesystem::path &from, const std::filesystem::path &to)
{
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return false;
    // The rename has already taken effect, so a folder that cannot be synced does not turn it into
    // a failure.
    syncFolderOf(to);
    return true;
}

} // namespace vt
