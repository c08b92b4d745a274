#include "store/recordfile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/fileio.h"
#include "store/folderlock.h"

namespace vt {

std::optional<std::string> readRecordFile(const std::filesystem::path &path, std::size_t recordSize)
{
    auto bytes = readWholeFile(path);
    if (!bytes) {
        // No file holds no records; neither does a FIFO or a device under the
        // file's name. A regular file that cannot be read is an error.
        if (!isRegularFile(path))
            return std::string();
        return std::nullopt;
    }
    bytes->resize(bytes->size() - bytes->size() % recordSize);
    return bytes;
}

bool forEachRecordPiece(const std::filesystem::path &path, std::size_t recordSize,
                        const std::function<void(std::string_view records, std::uint64_t at)> &visit)
{
    UniqueFd fd = openFile(path, O_RDONLY);
    if (!fd)
        return !isRegularFile(path);
    const auto size = fileSize(fd.get());
    if (!size || recordSize == 0)
        return false;
    // Enough records at once to make the reads few; the memory stays the
    // same however large the file grows.
    const std::size_t piece = std::max<std::size_t>(1, (64 * 1024) / recordSize) * recordSize;
    const std::uint64_t whole = static_cast<std::uint64_t>(*size) - static_cast<std::uint64_t>(*size) % recordSize;
    std::string buffer(piece, '\0');
    for (std::uint64_t at = 0; at < whole;) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(piece, whole - at));
        std::size_t got = 0;
        while (got < want) {
            const ssize_t n = ::pread(fd.get(), buffer.data() + got, want - got, static_cast<off_t>(at + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                break; // cut short while we read: what is there stands
            got += static_cast<std::size_t>(n);
        }
        const std::size_t usable = got - got % recordSize;
        if (usable > 0)
            visit(std::string_view(buffer.data(), usable), at);
        if (got < want)
            break;
        at += got;
    }
    return true;
}

bool holdsRecordAt(std::uint64_t fileSize, std::int64_t offset, std::size_t recordSize)
{
    return offset >= 0 && offset % static_cast<std::int64_t>(recordSize) == 0 &&
           static_cast<std::uint64_t>(offset) + recordSize <= fileSize;
}

bool appendRecord(const std::filesystem::path &path, std::string_view record, std::int64_t *offset)
{
    const FolderLock lock(path.parent_path(), FolderLock::Mode::Exclusive);
    if (!lock.held() || record.empty())
        return false;
    UniqueFd fd = openFile(path, O_RDWR | O_CREAT);
    const auto size = fd ? fileSize(fd.get()) : std::nullopt;
    if (!size)
        return false;
    const std::int64_t at = *size - *size % static_cast<std::int64_t>(record.size());
    if (!writeAllAt(fd.get(), record, at))
        return false;
    if (offset)
        *offset = at;
    return true;
}

UpdateResult updateRecordFile(const std::filesystem::path &path, std::size_t recordSize, bool mustExist,
                              const std::function<bool(std::string &bytes)> &edit)
{
    const FolderLock lock(path.parent_path(), FolderLock::Mode::Exclusive);
    if (!lock.held())
        return UpdateResult::LockFailed;
    const bool present = ::access(path.c_str(), F_OK) == 0;
    // A FIFO or a device under the file's name reads as no records, but is
    // not ours to replace.
    if (present && !isRegularFile(path))
        return UpdateResult::ReadFailed;
    if (mustExist && !present)
        return UpdateResult::Missing;
    auto bytes = readRecordFile(path, recordSize);
    if (!bytes)
        return UpdateResult::ReadFailed;
    if (!edit(*bytes))
        return UpdateResult::Unchanged;
    removeStaleTemporaries(path); // left by a writer that died holding this lock
    AtomicFileWriter writer(path);
    if (!writer.isOpen())
        return UpdateResult::TempFailed;
    if (!writer.write(*bytes) || !writer.commit())
        return UpdateResult::WriteFailed;
    return UpdateResult::Ok;
}

} // namespace vt
