#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace vt {

// The background colours a user gives to single days (bg<year>.vdb) and to
// recurring occasions (bgroe.vdb), both in the user folder. Each file is a
// sequence of 16-byte records:
//   0 month (or 0)  1 day (or 0)  2 reserved  4 colour  8 id (or 0)  12 reserved
// A colour of 1 means none. A reader takes the first record of a key.
using ColourValue = std::uint32_t;
constexpr ColourValue kNoColour = 1;

struct ColourRecord {
    static constexpr std::size_t kSize = 16;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    ColourValue colour = kNoColour;
    std::int32_t id = 0;
    friend bool operator==(const ColourRecord &, const ColourRecord &) = default;
};

void encodeRecord(const ColourRecord &r, char *out);
ColourRecord decodeColourRecord(const char *in);

std::filesystem::path dayColourPath(const std::filesystem::path &userFolder, int year); // bg<year>.vdb
std::filesystem::path recurringColourPath(const std::filesystem::path &userFolder);     // bgroe.vdb

// Every whole record of a colour file; none when it is missing or unreadable.
std::vector<ColourRecord> readColourFile(const std::filesystem::path &path);

// The colour of a day or a recurring occasion from records read once; 1 for none.
ColourValue dayColourIn(const std::vector<ColourRecord> &records, int month, int day);
ColourValue recurringColourIn(const std::vector<ColourRecord> &records, std::int32_t id);

ColourValue GetDayColour(const std::filesystem::path &userFolder, int year, int month, int day);
ColourValue GetRecurringColour(const std::filesystem::path &userFolder, std::int32_t id);

// Stores a colour (1 clears it): the first record of the key gets the new
// colour, its other bytes kept; without one a record is added at a
// whole-record boundary. The file is changed under the folder's lock and
// replaced through a temporary file, so a crash leaves the old or the new
// file. False when it cannot be written; the caller shows
// DbMessage::CouldNotOpen.
[[nodiscard]] bool SetDayColour(const std::filesystem::path &userFolder, int year, int month, int day,
                                ColourValue colour);
[[nodiscard]] bool SetRecurringColour(const std::filesystem::path &userFolder, std::int32_t id, ColourValue colour);

} // namespace vt
