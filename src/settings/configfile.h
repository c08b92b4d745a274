#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/configrecord.h"

namespace vt {

// The 28 bytes before the record: the program name, the file version and a
// copy of UsageCounter (the copy that counts when the file is read).
struct ConfigFileHeader {
    static constexpr std::size_t kSize = 28;
    static constexpr std::size_t kNameWidth = 20;
    static constexpr const char *kName = "Vantorel Calendar";

    std::string name = kName;
    float version = kConfigVersion;
    std::uint32_t usageCounter = 0;

    friend bool operator==(const ConfigFileHeader &, const ConfigFileHeader &) = default;
};

void encodeRecord(const ConfigFileHeader &h, char *out);
ConfigFileHeader decodeConfigFileHeader(const char *in);

// The 14 bytes after the record: one byte per common holiday, 1 = shown on
// the calendar, in the order of HolidayFlag (rules/holidays.h).
struct CommonHolidayFlags {
    static constexpr std::size_t kSize = 14;
    std::array<std::uint8_t, kSize> show{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

    friend bool operator==(const CommonHolidayFlags &, const CommonHolidayFlags &) = default;
};

// The whole configuration file: header, record, holiday flags.
inline constexpr std::size_t kConfigFileSize = ConfigFileHeader::kSize + ConfigRecord::kSize +
                                               CommonHolidayFlags::kSize;
static_assert(kConfigFileSize == 2422);

// The file as this version writes it; the header carries the record's
// UsageCounter.
std::string encodeConfigFile(const ConfigRecord &record, const CommonHolidayFlags &holidays);

// What an older file lacks and reading it fills in.
struct ConfigUpgradeValues {
    DateValue now;
    std::string defaultWallpaperPath;
    ColorRef inactiveCaptionTextColor = 0;
};

struct ConfigFileContents {
    ConfigRecord record;
    CommonHolidayFlags holidays;
};

// Reads the bytes of a configuration file of any version:
//  - this version (header 4.11): the record and the holiday flags as stored;
//  - versions 3.0 to 3.2 and 3.3 with their older record layouts, and any
//    other version read as the current layout, each brought up to date;
//  - a file without header, which is usable only when its FormatVersion is
//    exactly 3.0 and is then taken as it stands.
// A file too short for its header or record, or a headerless file of another
// version, gives nullopt: the caller uses the defaults rather than a record
// made half of file bytes and half of whatever was in memory. A short holiday
// trailer (or none, in the headerless file) shows every holiday. Bytes past
// the end of the layout are ignored.
std::optional<ConfigFileContents> parseConfigFile(std::string_view bytes, const ConfigUpgradeValues &upgrade);

} // namespace vt
