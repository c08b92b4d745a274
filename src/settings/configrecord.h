#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "store/datevalue.h"

namespace vt {

// A colour as the files keep it: 0x00BBGGRR.
using ColorRef = std::uint32_t;

// The 60-byte font description kept in the configuration (the Windows LOGFONTA
// layout): five signed 32-bit numbers, eight bytes, a 32-byte face name.
struct LogFontA {
    static constexpr std::size_t kSize = 60;
    static constexpr std::size_t kFaceNameWidth = 32;
    static constexpr std::uint8_t kFamilySwiss = 0x20; // FF_SWISS

    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::string faceName; // at most 31 bytes are stored

    friend bool operator==(const LogFontA &, const LogFontA &) = default;
};

// Every per-user setting of the program: 2380 bytes, little-endian, kept in
// the configuration file after its header (configfile.h). Field names are the
// ones the rest of the program uses; a flag is one byte, normally 0 or 1, kept
// as stored. Offsets are in configrecord.cpp. The ten bytes between fields are
// kept as read (`padding`), so a record read and written again is unchanged.
struct ConfigRecord {
    static constexpr std::size_t kSize = 2380;
    static constexpr std::size_t kSoundFileWidth = 256;
    static constexpr std::size_t kTrayTipWidth = 31;
    static constexpr std::size_t kPathWidth = 270;
    static constexpr std::size_t kCaptionWidth = 21;
    static constexpr std::size_t kPaddingBytes = 10;

    std::uint8_t RunAtStartup = 0;            // 0
    std::uint8_t ShowCalendarAtStart = 0;     // 1
    std::uint8_t ViewCurrentMonthAtStart = 0; // 2
    std::uint16_t SnoozeAmount = 0;           // 4
    std::uint8_t AdjacentMonthsCopy = 0;      // 6
    std::uint8_t NotifyBetweenAdvanceAndDay = 0;
    std::uint8_t UseOccasionColors = 0;
    std::uint8_t DailyDisplayOn = 0;
    std::uint16_t DailyDisplayHour = 0;   // 10, 0..23
    std::uint16_t DailyDisplayMinute = 0; // 12, 0..59
    std::uint8_t ShowOccasionPrefix = 0;
    std::uint8_t Use24HourTime = 0;
    std::uint8_t DateOrder = 0; // 0 month/day/year, 1 day/month/year
    std::uint8_t ShowHolidayNames = 0;
    std::uint8_t ShowHolidayImages = 0;
    std::uint16_t LastMonth = 0; // 20: 1..12 a month, 13 recurring events, 14 to-do
    std::uint8_t ViewCurrentYearAtStart = 0;
    std::int32_t YearToView = 0;    // 24
    std::uint16_t WeekStartDay = 0; // 28: 0 Sunday .. 6 Saturday
    std::uint8_t PlaySound = 0;
    std::uint8_t ShowNotificationDialog = 0;
    std::string SoundFile;              // 32, 256 bytes
    std::uint8_t LegacyServerShare = 0; // 288
    std::uint8_t AllowRecurring = 0;
    std::uint8_t ShowMonthlyOccasions = 0;
    std::uint8_t ShowDailyOccasions = 0;
    std::uint8_t ShowAdjacentMonths = 0;
    std::uint16_t SoundRepeatMinutes = 0; // 294
    std::uint8_t TodayMarker = 0;         // 0 none, 1 highlight, 2 outline
    std::uint8_t LastCategory = 0;
    std::uint8_t ShowOccasionMessages = 0;
    std::uint8_t ShowWeekNumbers = 0;
    std::uint8_t LastTimeGiven = 0;
    std::uint8_t Language = 0;
    std::uint8_t ShadeWeekends = 0;
    std::uint8_t SnoozeUnit = 0; // 0 minutes, 1 hours
    std::uint8_t LegacyShareOption2 = 0;
    std::uint8_t MakeDaysBold = 0;
    std::uint8_t LegacyShareOption1 = 0; // 306
    LogFontA TileFont;                   // 308
    std::uint32_t UsageCounter = 0;      // 368
    std::string TrayTipFormat;           // 372, 31 bytes
    std::string HtmlViewerPath;          // 403, 270 bytes each
    std::string TextViewerPath;
    std::string TodoProgramPath;
    std::string DiaryProgramPath;
    std::string AddressBookProgramPath;
    std::string CustomProgramCaption; // 1753, 21 bytes
    std::string CustomProgramPath;    // 1774
    ColorRef AnniversaryColor = 0;    // 2044
    ColorRef BirthdayColor = 0;
    ColorRef SpecialColor = 0;
    ColorRef MeetingColor = 0;
    ColorRef OthersColor = 0;
    std::uint32_t Reserved2064 = 0;
    float FormatVersion = 0.0f;   // 2068
    DateValue SharedLastNotified; // 2072
    std::uint8_t ShowTime = 0;    // 2084
    std::uint8_t WallpaperOn = 0;
    std::string WallpaperPath;          // 2086, 270 bytes
    std::uint8_t CustomTextColorOn = 0; // 2356
    ColorRef CustomTextColor = 0;       // 2360
    ColorRef BackgroundColor = 0;
    std::uint8_t WallpaperPosition = 0; // 2368: 0 center, 1 tile, 2 stretch
    std::uint8_t ShowTodoTab = 0;
    std::uint8_t ShowZodiac = 0;
    std::uint8_t SetupStage = 0; // the Quick Start dialog shows until this is 3
    std::uint8_t LastSaveTo = 0;
    std::uint8_t Reserved2373 = 0;
    ColorRef WeekendShadeColor = 0; // 2376

    std::array<std::uint8_t, kPaddingBytes> padding{};

    friend bool operator==(const ConfigRecord &, const ConfigRecord &) = default;
};

// The version this program writes, in the header and in FormatVersion.
inline constexpr float kConfigVersion = 4.11f;

// `out` and `in` point at exactly ConfigRecord::kSize bytes.
void encodeRecord(const ConfigRecord &r, char *out);
ConfigRecord decodeConfigRecord(const char *in);

void encodeLogFont(const LogFontA &f, char *out);
LogFontA decodeLogFont(const char *in);

} // namespace vt
