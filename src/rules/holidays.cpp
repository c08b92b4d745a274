/*
 * Decides from the date alone which common holiday or zodiac start falls on a day, then lets the
 * flag bytes suppress a holiday. CommonHoliday branches on the month and tests fixed dates,
 * weekday windows or the computed Easter date; each hit goes through mark, which returns an empty
 * mark for a holiday that is off. commonHolidayOrZodiac falls back to the zodiac table when that
 * result is empty.
 */
#include "rules/holidays.h"

#include "platform/localtime.h"

namespace vt {
namespace {

constexpr int Sunday = 1, Monday = 2, Thursday = 5;

bool flagOn(std::span<const std::uint8_t> flags, int index)
{
    // The size test comes first, so a short span is never read past its end.
    return static_cast<std::size_t>(index) < flags.size() && flags[index] == 1;
}

// 1 = Sunday ... 7 = Saturday.
int weekdayNumber(int year, int month, int day)
{
    return weekdayOf(year, month, day) + 1;
}

// A window of seven days holds each weekday exactly once, so 15 to 21 with Monday means the third
// Monday of the month.
bool isWeekdayBetween(int year, int month, int day, int weekday, int first, int last)
{
    return day >= first && day <= last && weekdayNumber(year, month, day) == weekday;
}

HolidayMark mark(int flag, std::span<const std::uint8_t> flags, const char *name, int pictureId)
{
    if (!flagOn(flags, flag))
        return {};
    return HolidayMark{pictureId, name, {}};
}

HolidayMark easter(int year, int month, int day, std::span<const std::uint8_t> flags)
{
    if (easterSunday(year) != MonthDay{month, day})
        return {};
    return mark(HolidayFlag::Easter, flags, "Easter", 185);
}

} // namespace

MonthDay easterSunday(int year)
{
    // The anonymous Gregorian computus: unlike the short form with fixed
    // century constants it holds for every year, and it includes the April 25
    // and 26 corrections (1954 gives April 18, 1981 April 19).
    const int a = year % 19;
    // For 2005: a = 10, b = 20, c = 5, d = 5, e = 0, f = 1, g = 6, h = 4, i = 1, k = 1, l = 1, m =
    // 0. The sum 4 + 1 + 114 = 119 gives month 3 and day 26 + 1, March 27.
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    // h is at most 29 and k at most 3, so the 32 keeps the dividend from going negative, where %
    // would give a negative remainder.
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    // Either 0 or 1, it takes a week off the latest dates: 1954 has h = 28 and l = 6, which would
    // give April 25, and m = 1 brings it to April 18.
    const int m = (a + 11 * h + 22 * l) / 451;
    // 114 is 3 * 31 + 21, so h + l = 0 stands for March 22, the earliest result.
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return MonthDay{month, day};
}

HolidayMark CommonHoliday(int year, int month, int day, std::span<const std::uint8_t> flags)
{
    // Within a month the rules are tried in a fixed order; a day that decides
    // alone (January 1, March 17, November 11) is not tested for anything
    // else even when its own holiday is switched off.
    switch (month) {
    case 1:
        if (day == 1)
            return mark(HolidayFlag::NewYear, flags, "New Year's", 195);
        if (isWeekdayBetween(year, month, day, Monday, 15, 21))
            return mark(HolidayFlag::MartinLutherKing, flags, "Martin Luther King, Jr. Day", 198);
        return {};
    case 2:
        if (isWeekdayBetween(year, month, day, Monday, 15, 21))
            return mark(HolidayFlag::Presidents, flags, "Presidents's Day", PictureId::NoPicture);
        if (day == 14)
            return mark(HolidayFlag::Valentine, flags, "Valentine's Day", 183);
        return {};
    case 3:
        // Returning here cannot hide Easter, which never falls before March 22.
        if (day == 17)
            return mark(HolidayFlag::StPatrick, flags, "St. Patrick's Day", 196);
        return easter(year, month, day, flags);
    case 4: return easter(year, month, day, flags);
    case 5:
        if (isWeekdayBetween(year, month, day, Sunday, 8, 14))
            return mark(HolidayFlag::MotherDay, flags, "Mother's Day", 188);
        return {};
    case 6:
        if (isWeekdayBetween(year, month, day, Sunday, 15, 21))
            return mark(HolidayFlag::FatherDay, flags, "Father's Day", 199);
        return {};
    case 7:
        if (day == 4)
            return mark(HolidayFlag::Independence, flags, "Independence Day", 182);
        return {};
    case 9:
        if (isWeekdayBetween(year, month, day, Monday, 1, 7))
            return mark(HolidayFlag::Labor, flags, "Labor Day", PictureId::NoPicture);
        return {};
    case 10:
        if (day == 31)
            return mark(HolidayFlag::Halloween, flags, "Halloween", 194);
        return {};
    case 11:
        if (day == 11)
            return mark(HolidayFlag::Veterans, flags, "Veterans' Day", PictureId::NoPicture);
        // The fourth Thursday, which is not the last one in a November with five.
        if (isWeekdayBetween(year, month, day, Thursday, 22, 28))
            return mark(HolidayFlag::Thanksgiving, flags, "Thanksgiving Day", 184);
        return {};
    case 12:
        if (day == 25)
            return mark(HolidayFlag::Christmas, flags, "Christmas", 193);
        return {};
    default: return {};
    }
}

HolidayMark ZodiacStart(int month, int day)
{
    struct Sign {
        int day;
        const char *name;
    };
    // Indexed by month - 1, so the order is that of the calendar, January first, and each day is
    // the one on which a sign begins in that month.
    static constexpr Sign kSigns[12] = {
        {21, "Aquarius"}, {20, "Pisces"}, {21, "Aries"}, {20, "Taurus"},  {21, "Gemini"},      {21, "Cancer"},
        {23, "Leo"},      {23, "Virgo"},  {23, "Libra"}, {23, "Scorpio"}, {22, "Sagittarius"}, {22, "Capricorn"},
    };
    // The month is tested first because it guards the table index.
    if (month < 1 || month > 12 || kSigns[month - 1].day != day)
        return {};
    return HolidayMark{PictureId::Zodiac, kSigns[month - 1].name, {}};
}

HolidayMark commonHolidayOrZodiac(int year, int month, int day, std::span<const std::uint8_t> flags, bool showZodiac)
{
    HolidayMark holiday = CommonHoliday(year, month, day, flags);
    // A holiday that is switched off counts as unmarked, so its day can still show a sign: January
    // 21, 2013 gives Aquarius when Martin Luther King Day is off.
    if (holiday.marked() || !showZodiac)
        return holiday;
    return ZodiacStart(month, day);
}

} // namespace vt
