#include "store/recordfile.h"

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
