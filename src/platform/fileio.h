#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

// An owned POSIX file descriptor.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd &&o) noexcept : m_fd(o.release()) {}
    UniqueFd &operator=(UniqueFd &&o) noexcept;
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    ~UniqueFd();

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    explicit operator bool() const { return valid(); }
    int release();
    void reset(int fd = -1);

private:
    int m_fd = -1;
};

// Opens a data file, retrying on EINTR. Only a regular file is opened (a
// folder too when `flags` holds O_DIRECTORY): a FIFO, a socket, a device or a
// folder under a data file's name, for instance in a shared folder other
// people write to, gives no descriptor, as a missing file does, and never
// blocks. The descriptor is close-on-exec and blocking unless `flags` asks
// for O_NONBLOCK.
[[nodiscard]] UniqueFd openFile(const std::filesystem::path &path, int flags, int mode = 0644);

// Whether a regular file is at `path` (following symbolic links). Readers
// treat anything else there as no file at all.
bool isRegularFile(const std::filesystem::path &path);

// Whole writes and reads at an offset, retrying short transfers and EINTR.
[[nodiscard]] bool writeAllAt(int fd, std::string_view data, std::int64_t offset);
[[nodiscard]] bool writeAll(int fd, std::string_view data);
// Reads up to `size` bytes at `offset`; the result is shorter at end of file.
[[nodiscard]] std::optional<std::string> readAt(int fd, std::int64_t offset, std::size_t size);

[[nodiscard]] std::optional<std::int64_t> fileSize(int fd);

// The whole file as bytes; nullopt when it cannot be opened or read, is not a
// regular file, or is larger than maxBytes.
[[nodiscard]] std::optional<std::string> readWholeFile(const std::filesystem::path &path,
                                                       std::uint64_t maxBytes = std::uint64_t(1) << 31);

// A new file that replaces `target` only when commit() succeeds: the bytes go
// to a private temporary file in the same folder, are flushed to disk, and the
// temporary file is renamed over the target. Until then the target is
// untouched; a writer that is destroyed without commit removes its temporary
// file, and a crash leaves at most a stray temporary file beside the target.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    bool isOpen() const { return m_fd.valid() && !m_failed; }
    [[nodiscard]] bool write(std::string_view data);
    // Flushes and closes the temporary file and renames it over the target.
    // A target that is there but not a regular file (a FIFO, a device, a
    // folder) is refused and left as it is.
    [[nodiscard]] bool commit();
    // The same, but to another name: used where several files must be put in
    // place in a set order.
    [[nodiscard]] bool commitAs(const std::filesystem::path &name);
    // Drops the temporary file.
    void discard();

private:
    bool finish();

    std::filesystem::path m_target;
    std::filesystem::path m_tempPath;
    UniqueFd m_fd;
    bool m_failed = false;
    bool m_finished = false;
    bool m_done = false;
};

// Removes the temporary files that AtomicFileWriters for `target` left behind
// when their process died ("<target>.XXXXXX"). Only for a caller that holds
// the lock every writer of `target` takes, so no live writer's file goes.
void removeStaleTemporaries(const std::filesystem::path &target);

// Writes `data` to `target` through an AtomicFileWriter.
[[nodiscard]] bool writeFileAtomically(const std::filesystem::path &target, std::string_view data);

// rename(2) followed by an fsync of the folder, so the new name survives a
// power cut.
[[nodiscard]] bool renameDurably(const std::filesystem::path &from, const std::filesystem::path &to);

} // namespace vt
