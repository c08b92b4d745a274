#include "settings/configfile.h"

#include <bit>
#include <cstring>

#include "store/bytecodec.h"

namespace vt {
namespace {

namespace Hdr {
constexpr std::size_t Name = 0, Version = 20, UsageCounter = 24;
static_assert(UsageCounter + 4 == ConfigFileHeader::kSize);
} // namespace Hdr

// The record layouts of older versions, as moves of byte ranges into the
// current layout. Whatever a layout does not move stays zero.
struct Move {
    std::size_t from;
    std::size_t to;
    std::size_t width;
};

// Versions 3.0 to 3.2: 2336 bytes.
constexpr std::size_t kLegacyASize = 2336;
constexpr Move kLegacyA[] = {
    {0, 0, 288},      // the flags up to and including SoundFile
    {289, 289, 3},    // AllowRecurring, ShowMonthlyOccasions, ShowDailyOccasions
    {292, 294, 2},    // SoundRepeatMinutes
    {294, 296, 3},    // TodayMarker, LastCategory, ShowOccasionMessages
    {297, 301, 1},    // Language
    {300, 308, 60},   // TileFont
    {360, 368, 4},    // UsageCounter
    {364, 372, 31},   // TrayTipFormat
    {665, 403, 1641}, // the five program paths, CustomProgramCaption, CustomProgramPath
    {2308, 2044, 20}, // the five category colours
};

// Version 3.3: 2068 bytes; from offset 304 on every field sits 4 bytes lower.
constexpr std::size_t kLegacyBSize = 2068;
constexpr Move kLegacyB[] = {
    {0, 0, 302},
    {304, 308, kLegacyBSize - 304},
};

template <std::size_t N>
ConfigRecord moveLegacy(const char *legacy, const Move (&moves)[N])
{
    std::string current(ConfigRecord::kSize, '\0');
    for (const Move &m : moves)
        std::memcpy(current.data() + m.to, legacy + m.from, m.width);
    return decodeConfigRecord(current.data());
}

// Fields each newer version added, set when an older file is read.
void upgradeFrom(ConfigRecord &r, float version, const ConfigUpgradeValues &u)
{
    if (version < 4.0f) {
        r.SharedLastNotified = u.now;
        r.LegacyShareOption1 = 1;
        r.AnniversaryColor = 0xFF0000;
        r.WallpaperOn = 0;
        r.CustomTextColorOn = 0;
        r.CustomTextColor = 0;
        r.BackgroundColor = 0xFFFFFF;
        r.WallpaperPosition = 2;
        r.WallpaperPath = u.defaultWallpaperPath;
        r.ShowTodoTab = 0;
    }
    r.WeekendShadeColor = u.inactiveCaptionTextColor;
    r.ShowZodiac = 1;
    r.SetupStage = 1;
    r.LastSaveTo = 0;
    r.Reserved2373 = 0;
    r.FormatVersion = kConfigVersion;
}

CommonHolidayFlags holidaysFrom(std::string_view bytes, std::size_t offset)
{
    CommonHolidayFlags flags;
    if (bytes.size() >= offset + CommonHolidayFlags::kSize)
        std::memcpy(flags.show.data(), bytes.data() + offset, CommonHolidayFlags::kSize);
    return flags;
}

} // namespace

void encodeRecord(const ConfigFileHeader &h, char *out)
{
    ByteWriter w(out, ConfigFileHeader::kSize);
    w.text(Hdr::Name, ConfigFileHeader::kNameWidth, h.name);
    w.u32(Hdr::Version, std::bit_cast<std::uint32_t>(h.version));
    w.u32(Hdr::UsageCounter, h.usageCounter);
}

ConfigFileHeader decodeConfigFileHeader(const char *in)
{
    const ByteReader r(in);
    ConfigFileHeader h;
    h.name = r.text(Hdr::Name, ConfigFileHeader::kNameWidth);
    h.version = std::bit_cast<float>(r.u32(Hdr::Version));
    h.usageCounter = r.u32(Hdr::UsageCounter);
    return h;
}

std::string encodeConfigFile(const ConfigRecord &record, const CommonHolidayFlags &holidays)
{
    std::string out(kConfigFileSize, '\0');
    ConfigFileHeader header;
    header.usageCounter = record.UsageCounter;
    encodeRecord(header, out.data());
    encodeRecord(record, out.data() + ConfigFileHeader::kSize);
    std::memcpy(out.data() + ConfigFileHeader::kSize + ConfigRecord::kSize, holidays.show.data(),
                CommonHolidayFlags::kSize);
    return out;
}

std::optional<ConfigFileContents> parseConfigFile(std::string_view bytes, const ConfigUpgradeValues &upgrade)
{
    if (bytes.size() < ConfigFileHeader::kSize)
        return std::nullopt;
    const ConfigFileHeader header = decodeConfigFileHeader(bytes.data());

    if (header.name != ConfigFileHeader::kName) {
        // No header: the record starts at offset 0 and has no trailer.
        if (bytes.size() < ConfigRecord::kSize)
            return std::nullopt;
        ConfigFileContents c{decodeConfigRecord(bytes.data()), {}};
        if (c.record.FormatVersion != 3.0f)
            return std::nullopt;
        return c;
    }

    const float v = header.version;
    const char *body = bytes.data() + ConfigFileHeader::kSize;
    const std::size_t bodySize = bytes.size() - ConfigFileHeader::kSize;
    std::size_t recordSize = ConfigRecord::kSize;
    ConfigRecord record;
    const bool layoutA = v >= 3.0f && v <= 3.2f;
    const bool layoutB = v == 3.3f;
    if (!layoutA && !layoutB) {
        if (bodySize < recordSize)
            return std::nullopt;
        record = decodeConfigRecord(body);
    } else if (layoutB) {
        recordSize = kLegacyBSize;
        if (bodySize < recordSize)
            return std::nullopt;
        record = moveLegacy(body, kLegacyB);
        record.LegacyServerShare = 0; // the old share switch is not carried over
    } else {
        recordSize = kLegacyASize;
        if (bodySize < recordSize)
            return std::nullopt;
        record = moveLegacy(body, kLegacyA);
    }
    if (v != kConfigVersion)
        upgradeFrom(record, v, upgrade);
    record.UsageCounter = header.usageCounter;
    return ConfigFileContents{record, holidaysFrom(bytes, ConfigFileHeader::kSize + recordSize)};
}

} // namespace vt
