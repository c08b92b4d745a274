#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "store/datevalue.h"

namespace vt {

// A snoozed notification (snooze.vdb in the user folder, 216-byte records):
// it comes back as an announcement when its due time has passed.
struct SnoozeRecord {
    static constexpr std::size_t kSize = 216;
    DateValue due;
    std::string text;    // at most 159 bytes
    std::string caption; // as shown before snoozing, at most 39 bytes
    std::int16_t count = 0;

    friend bool operator==(const SnoozeRecord &, const SnoozeRecord &) = default;
};

void encodeRecord(const SnoozeRecord &r, char *out);
SnoozeRecord decodeSnoozeRecord(const char *in);

constexpr const char *kSnoozeFileName = "snooze.vdb";

// Every whole record with its byte offset; empty when the file is missing,
// nullopt when it exists but cannot be read.
struct SnoozeEntry {
    std::int64_t offset = 0;
    SnoozeRecord record;
};
std::optional<std::vector<SnoozeEntry>> readSnoozes(const std::filesystem::path &userFolder);

// Appends one record (creating the file). False when it cannot be written.
bool appendSnooze(const std::filesystem::path &userFolder, const SnoozeRecord &r);

// Removes the record at `offset` if it still is `expected`; the file is
// replaced whole through a temporary file. False when nothing was removed.
bool removeSnooze(const std::filesystem::path &userFolder, std::int64_t offset, const SnoozeRecord &expected);

} // namespace vt
