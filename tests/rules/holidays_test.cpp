/*
 * Checks which calendar days are marked as a holiday or as the first day of a zodiac sign, and
 * with what name and picture. The holiday functions take a date and an array of flag bytes, one
 * for each holiday, so the tests start from an array with everything switched on and turn single
 * bytes off. Easter is also tested by itself, since its date has to be computed for the year.
 */
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "platform/localtime.h"
#include "rules/holidays.h"

namespace vt {
namespace {

// Tests that change a byte take their own copy from here.
std::array<std::uint8_t, HolidayFlag::Count> allOn()
{
    std::array<std::uint8_t, HolidayFlag::Count> flags;
    flags.fill(1);
    return flags;
}

// One expected mark; flag is the index of the holiday's byte in the flags array.
struct HolidayCase {
    int year, month, day;
    const char *name;
    int pictureId;
    int flag;
};

TEST(CommonHoliday, EveryHolidayOfTheYearWithItsNameAndPicture)
{
    // Easter is listed for two years because it can fall in March or in April. The other holidays
    // have one row each.
    const std::vector<HolidayCase> cases = {
        {2005, 1, 1, "New Year's", 195, HolidayFlag::NewYear},
        {2005, 1, 17, "Martin Luther King, Jr. Day", 198, HolidayFlag::MartinLutherKing},
        {2005, 2, 14, "Valentine's Day", 183, HolidayFlag::Valentine},
        {2005, 2, 21, "Presidents's Day", 1, HolidayFlag::Presidents},
        {2005, 3, 17, "St. Patrick's Day", 196, HolidayFlag::StPatrick},
        {2005, 3, 27, "Easter", 185, HolidayFlag::Easter},
        {2004, 4, 11, "Easter", 185, HolidayFlag::Easter},
        {2005, 5, 8, "Mother's Day", 188, HolidayFlag::MotherDay},
        {2005, 6, 19, "Father's Day", 199, HolidayFlag::FatherDay},
        {2005, 7, 4, "Independence Day", 182, HolidayFlag::Independence},
        {2005, 9, 5, "Labor Day", 1, HolidayFlag::Labor},
        {2005, 10, 31, "Halloween", 194, HolidayFlag::Halloween},
        {2005, 11, 11, "Veterans' Day", 1, HolidayFlag::Veterans},
        {2005, 11, 24, "Thanksgiving Day", 184, HolidayFlag::Thanksgiving},
        {2005, 12, 25, "Christmas", 193, HolidayFlag::Christmas},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for every case, because the loop below leaves this holiday's byte switched
        // off.
        auto flags = allOn();
        EXPECT_EQ(CommonHoliday(c.year, c.month, c.day, flags), (HolidayMark{c.pictureId, c.name, {}}));
        // Shown only when its byte is exactly 1.
        for (std::uint8_t off : {0, 2, 255}) {
            flags[c.flag] = off;
            EXPECT_FALSE(CommonHoliday(c.year, c.month, c.day, flags).marked());
        }
    }
}

TEST(CommonHoliday, FourteenDaysAYearAndNoneOutsideTheMonths)
{
    const auto flags = allOn();
    // The years reach from 1000 to 2037 and include leap years. Fourteen is the number of
    // different holidays in the table above, so the count also shows that no two share a day in
    // these years.
    for (int year : {1000, 1899, 2004, 2005, 2008, 2037}) {
        int marked = 0;
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= daysInMonth(year, month); ++day) {
                if (CommonHoliday(year, month, day, flags).marked()) {
                    ++marked;
                    // August has no holiday in any year, unlike April, which has one when Easter
                    // falls there.
                    EXPECT_NE(month, 8);
                }
            }
        }
        EXPECT_EQ(marked, 14) << year;
    }
    // Months outside 1 to 12 must give no mark, even with every flag on.
    EXPECT_FALSE(CommonHoliday(2005, 0, 1, flags).marked());
    EXPECT_FALSE(CommonHoliday(2005, 13, 25, flags).marked());
    // Missing flag bytes leave their holidays off.
    EXPECT_FALSE(CommonHoliday(2005, 12, 25, std::span<const std::uint8_t>()).marked());
}

TEST(CommonHoliday, DaysThatDecideAloneAndNeighbours)
{
    auto flags = allOn();
    // With New Year's off, January 1 is tested for nothing else.
    flags[HolidayFlag::NewYear] = 0;
    EXPECT_FALSE(CommonHoliday(2005, 1, 1, flags).marked());
    // February 14 is never Presidents' Day, which lies on days 15-21.
    flags = allOn();
    // With Valentine's Day off, any other rule that matched this day would show. Presidents' Day
    // is the third Monday, which comes no earlier than the 15th. Across all these years February
    // 14 falls on every weekday, Mondays included.
    flags[HolidayFlag::Valentine] = 0;
    for (int year = 1000; year <= 2037; ++year)
        ASSERT_FALSE(CommonHoliday(year, 2, 14, flags).marked()) << year;
    // The days around a weekday rule are not the holiday.
    flags = allOn();
    // The third Monday of this month is the 17th.
    EXPECT_FALSE(CommonHoliday(2005, 1, 10, flags).marked());  // a Monday, but before the 15th
    // The fourth Thursday is the 24th.
    EXPECT_FALSE(CommonHoliday(2005, 11, 17, flags).marked()); // a Thursday before the 22nd
}

TEST(Easter, GregorianDatesAcrossTheCalendarsYears)
{
    // 1818 and 1943 have the earliest and latest dates Easter can take, March 22 and April 25.
    // 1954 and 1981 are the years where the usual formula needs its exceptions, or it would land a
    // week late. Years before 1583 follow the Gregorian rules carried backwards.
    const std::vector<std::array<int, 3>> cases = {
        {1000, 3, 30}, {1583, 4, 10}, {1700, 4, 11}, {1800, 4, 13}, {1818, 3, 22}, {1900, 4, 15}, {1943, 4, 25},
        {1954, 4, 18}, {1981, 4, 19}, {2000, 4, 23}, {2004, 4, 11}, {2005, 3, 27}, {2008, 3, 23}, {2037, 4, 5},
    };
    for (const auto &[year, month, day] : cases) {
        EXPECT_EQ(easterSunday(year), (MonthDay{month, day})) << year;
        // Weekday 0 is Sunday. This checks the table itself, so a mistyped date is caught without
        // relying on easterSunday.
        EXPECT_EQ(weekdayOf(year, month, day), 0) << year;
    }
}

TEST(Zodiac, FirstDaysOfTheSigns)
{
    const std::vector<std::tuple<int, int, const char *>> signs = {
        {1, 21, "Aquarius"}, {2, 20, "Pisces"},   {3, 21, "Aries"},        {4, 20, "Taurus"},
        {5, 21, "Gemini"},   {6, 21, "Cancer"},   {7, 23, "Leo"},          {8, 23, "Virgo"},
        {9, 23, "Libra"},    {10, 23, "Scorpio"}, {11, 22, "Sagittarius"}, {12, 22, "Capricorn"},
    };
    for (const auto &[month, day, name] : signs) {
        EXPECT_EQ(ZodiacStart(month, day), (HolidayMark{PictureId::Zodiac, name, {}}));
        // The sign is marked on its first day alone. All these days lie between the 20th and the
        // 23rd, so the day before and the day after stay within the month.
        EXPECT_FALSE(ZodiacStart(month, day - 1).marked());
        EXPECT_FALSE(ZodiacStart(month, day + 1).marked());
    }
    EXPECT_FALSE(ZodiacStart(0, 21).marked());
    EXPECT_FALSE(ZodiacStart(13, 22).marked());
}

TEST(Zodiac, AHolidayOnTheSameDayWins)
{
    const auto flags = allOn();
    // 2008-01-21 is Martin Luther King Day and the first day of Aquarius.
    EXPECT_EQ(commonHolidayOrZodiac(2008, 1, 21, flags, true).name, "Martin Luther King, Jr. Day");
    // In 2005 the third Monday is January 17, so the 21st is left to the zodiac.
    EXPECT_EQ(commonHolidayOrZodiac(2005, 1, 21, flags, true).name, "Aquarius");
    // The last argument switches the zodiac signs on or off.
    EXPECT_FALSE(commonHolidayOrZodiac(2005, 1, 21, flags, false).marked());
    auto mlkOff = allOn();
    mlkOff[HolidayFlag::MartinLutherKing] = 0;
    // Once the holiday is switched off, the sign shows on the day they share.
    EXPECT_EQ(commonHolidayOrZodiac(2008, 1, 21, mlkOff, true).pictureId, PictureId::Zodiac);
}

} // namespace
} // namespace vt
