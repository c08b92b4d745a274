#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/occasiondb.h"

namespace vt {

// A holiday of the user's own, every year on a month and day, kept in
// comhldys.vdb: a plain sequence of 330-byte records in file order.
struct CustomHolidayRecord {
    static constexpr std::size_t kSize = 330;
    std::string name;      // at most 40 bytes
    std::string imagePath; // picture file (.bmp, .jpg, .gif), at most 258 bytes; empty = none
    std::int16_t month = 1;
    std::int16_t day = 1; // a day of that month in a common year

    friend bool operator==(const CustomHolidayRecord &, const CustomHolidayRecord &) = default;
};

constexpr std::size_t kHolidayNameMax = 40;
constexpr std::size_t kHolidayImagePathMax = 258;
constexpr std::size_t kMaxCustomHolidays = 365;
inline constexpr const char *kCustomHolidayFileName = "comhldys.vdb";

namespace HolidayMessage {
inline constexpr const char *Limit = "365 holidays is the limit.";
inline constexpr const char *CouldNotCreate = "The common holidays database could not be created.";
inline constexpr const char *EmptyName = "You must enter at least one character for the holiday name.";
inline constexpr const char *InvalidDate = "The date selected for the holiday is not valid.";
inline constexpr const char *CouldNotEdit = "The holiday could not be edited.";
inline constexpr const char *CouldNotDelete = "The holiday could not be deleted.";
} // namespace HolidayMessage

void encodeRecord(const CustomHolidayRecord &r, char *out);
CustomHolidayRecord decodeCustomHolidayRecord(const char *in);

// The list of the settings page: "name  month/day" and the record's offset,
// for the first 365 records of the folder's file; empty when it is missing.
struct CustomHolidayEntry {
    std::string text;
    std::int64_t offset = 0;
    friend bool operator==(const CustomHolidayEntry &, const CustomHolidayEntry &) = default;
};
std::string customHolidayText(const CustomHolidayRecord &r);
std::vector<CustomHolidayEntry> listCustomHolidays(const std::filesystem::path &folder);

// Whether another holiday may be added to a list of `listed` entries; the
// refusal carries its message.
DbResult checkCanAddCustomHoliday(std::size_t listed);

// Saves a new holiday (offset -1) or rewrites the one at `offset`. The name
// and path are cut to their widths; an empty name or a day that a common year
// lacks (February 29 included) is refused with its message. An edit whose
// record is no longer there is added instead, so the input is not lost.
DbResult saveCustomHoliday(const std::filesystem::path &folder, std::int64_t offset, std::string_view name,
                           std::string_view imagePath, int month, int day);

// One record for the edit dialog.
struct CustomHolidayRead {
    DbResult result;
    CustomHolidayRecord record;
};
CustomHolidayRead readCustomHoliday(const std::filesystem::path &folder, std::int64_t offset);

// Deletes the record of the first list entry whose text is `listText`.
// count = records removed (0 when no entry has that text).
DbResult deleteCustomHoliday(const std::filesystem::path &folder, std::string_view listText);

// Every record of the folder's file in file order; a missing or unreadable
// file gives none.
std::vector<CustomHolidayRecord> readCustomHolidays(const std::filesystem::path &folder);

} // namespace vt
