#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

// A record file of a folder read whole and cut to its whole records (a
// trailing partial record is ignored). A missing file reads as empty, and so
// does anything that is not a regular file (a FIFO, a socket, a device, a
// folder); nullopt when a regular file exists but cannot be read.
[[nodiscard]] std::optional<std::string> readRecordFile(const std::filesystem::path &path, std::size_t recordSize);

// The same records read a piece at a time, for readers that look at each
// record once: `visit` gets whole records only, with the offset of the
// piece's first one. False where readRecordFile gives nullopt, or when a read
// fails part way (the pieces visited until then stand).
[[nodiscard]] bool forEachRecordPiece(const std::filesystem::path &path, std::size_t recordSize,
                                      const std::function<void(std::string_view records, std::uint64_t at)> &visit);

// Whether a whole record of `recordSize` bytes starts at `offset` of a file
// of `fileSize` bytes.
bool holdsRecordAt(std::uint64_t fileSize, std::int64_t offset, std::size_t recordSize);

// Appends one record to a record file of a folder under the folder's
// exclusive lock, creating the file. The record starts at a whole-record
// boundary (a partial record left at the end is written over) and the file is
// never truncated. `offset` receives where it went.
[[nodiscard]] bool appendRecord(const std::filesystem::path &path, std::string_view record,
                                std::int64_t *offset = nullptr);

// Changes a record file of a folder as one step: under the folder's exclusive
// lock (FolderLock) the file is read whole, `edit` changes the bytes, and when
// it returns true the new bytes replace the file through a temporary file in
// the same folder and a rename, so a crash leaves the old file or the new
// one. The bytes `edit` gets are cut to whole records; a missing file gives
// empty bytes, or Missing when `mustExist`; something other than a regular
// file under the name is ReadFailed and left as it is.
enum class [[nodiscard]] UpdateResult{Ok, Unchanged, Missing, LockFailed, ReadFailed, TempFailed, WriteFailed};
UpdateResult updateRecordFile(const std::filesystem::path &path, std::size_t recordSize, bool mustExist,
                              const std::function<bool(std::string &bytes)> &edit);

} // namespace vt
