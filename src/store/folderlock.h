#pragma once

#include <filesystem>

#include "platform/fileio.h"

namespace vt {

// Serialises the writers of one occasion folder, in this process or another
// (the calbridge library), through flock(2) on a lock file in the folder.
// Writers take it exclusively; readers of an index/record pair take it shared,
// so a reader never sees a pair half-way through being replaced.
//
// A lock that cannot be had within the wait is reported as not held: writers
// then refuse to write, readers read anyway (a read-only shared folder has no
// lock file to take).
class FolderLock {
public:
    enum class Mode { Shared, Exclusive };
    // Whether the lock file is made when the folder has none. A reader of
    // another person's folder adds nothing to it: it locks through a lock
    // file that is already there, or reads without one.
    enum class LockFile { CreateIfMissing, UseExistingOnly };

    FolderLock(const std::filesystem::path &folder, Mode mode, LockFile lockFile = LockFile::CreateIfMissing);
    FolderLock(FolderLock &&) noexcept = default;
    FolderLock &operator=(FolderLock &&) noexcept = default;
    ~FolderLock() = default; // closing the descriptor releases the lock

    bool held() const { return m_fd.valid(); }

    static constexpr const char *kFileName = ".vtcal.lock";

private:
    UniqueFd m_fd;
};

} // namespace vt
