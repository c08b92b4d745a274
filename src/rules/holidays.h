#pragma once

// Which days are common holidays or the first day of a zodiac sign. Pure
// functions: the holiday flags of the configuration are passed in, so a change
// of setting takes effect at the next call.

#include <cstdint>
#include <span>
#include <string>

namespace vt {

// What a day tile draws for a holiday or a zodiac sign.
namespace PictureId {
constexpr int None = 0;          // no holiday
constexpr int NoPicture = 1;     // a holiday whose picture, if any, comes from elsewhere
constexpr int FirstCommon = 182; // 182-199: the common holiday picture file
constexpr int LastCommon = 199;
constexpr int Zodiac = 210; // the zodiac picture strip
} // namespace PictureId

// The mark of one day: picture id None and no name when nothing marks it. A
// custom holiday also carries the picture file the user chose.
struct HolidayMark {
    int pictureId = PictureId::None;
    std::string name;
    std::string imagePath;

    bool marked() const { return pictureId != PictureId::None; }
    friend bool operator==(const HolidayMark &, const HolidayMark &) = default;
};

// Indexes of the fourteen on/off bytes of the common holidays; a holiday is
// shown only when its byte is exactly 1.
namespace HolidayFlag {
constexpr int NewYear = 0;
constexpr int MartinLutherKing = 1;
constexpr int Valentine = 2;
constexpr int StPatrick = 3;
constexpr int MotherDay = 4;
constexpr int FatherDay = 5;
constexpr int Independence = 6;
constexpr int Halloween = 7;
constexpr int Thanksgiving = 8;
constexpr int Christmas = 9;
constexpr int Veterans = 10;
constexpr int Labor = 11;
constexpr int Presidents = 12;
constexpr int Easter = 13;
constexpr int Count = 14;
} // namespace HolidayFlag

// The common holiday on a day of `year`, by the flag bytes (fewer than 14
// bytes leave the missing holidays off). Month outside 1-12: no holiday.
HolidayMark CommonHoliday(int year, int month, int day, std::span<const std::uint8_t> flags);

// The first day of a zodiac sign: picture id Zodiac and the sign's name.
HolidayMark ZodiacStart(int month, int day);

// What a month page marks on a day before custom holidays: the common
// holiday, else, when zodiac signs are shown, the zodiac sign; a day that is
// both shows the holiday.
HolidayMark commonHolidayOrZodiac(int year, int month, int day, std::span<const std::uint8_t> flags, bool showZodiac);

// Easter Sunday of a year (1 or later) of the proleptic Gregorian calendar.
struct MonthDay {
    int month = 0;
    int day = 0;
    friend bool operator==(const MonthDay &, const MonthDay &) = default;
};
MonthDay easterSunday(int year);

} // namespace vt
