/*
 * Checks the month and weekday name lookups, first across all languages for valid numbers and for
 * numbers just outside the range, then for the exact text of chosen entries. The names come back
 * as Windows-1252 bytes, so the second test converts them to UTF-8 before comparing them with its
 * literals.
 */
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "rules/names.h"

namespace vt {
namespace {

TEST(Names, EveryLanguageHasTwelveMonthsAndSevenDays)
{
    for (int lang = 0; lang < Language::Count; ++lang) {
        for (int m = 1; m <= 12; ++m)
            EXPECT_FALSE(MonthName(m, lang).empty());
        // Trimmed first because some weekday names carry leading blanks; an entry made of blanks
        // alone would otherwise pass as a name.
        for (int d = 1; d <= 7; ++d)
            EXPECT_FALSE(trimmedName(WeekdayName(d, lang)).empty());
        // Month 13 has a text of its own, so the fallback to January begins at 14, not at 13.
        EXPECT_EQ(MonthName(13, lang), "Monthly");
        EXPECT_EQ(MonthName(0, lang), "January");
        EXPECT_EQ(MonthName(14, lang), "January");
        EXPECT_EQ(WeekdayName(0, lang), "Sunday");
        EXPECT_EQ(WeekdayName(8, lang), "Sunday");
    }
    EXPECT_EQ(MonthName(12, 9), "December");
    EXPECT_EQ(WeekdayName(3, -1), "Tuesday");
}

TEST(Names, ExactTextsWithAccentsAndBlanks)
{
    // Expected texts in UTF-8; the functions give Windows-1252 bytes.
    const std::vector<std::tuple<int, int, const char *>> months = {
        {Language::French, 8, "Août"},         {Language::French, 12, "Décembre"}, {Language::French, 2, "Fevrier"},
        {Language::Portuguese, 3, "Março"},    {Language::Swedish, 5, "Maj"},      {Language::Swedish, 8, "Augusti"},
        {Language::Norwegian, 12, "Desember"}, {Language::Dutch, 3, "Maart"},
    };
    for (const auto &[lang, month, text] : months)
        EXPECT_EQ(cp1252ToUtf8(MonthName(month, lang)), text) << lang << " " << month;

    const std::vector<std::tuple<int, int, const char *>> days = {
        {Language::Swedish, 2, "Måndag"},     {Language::Swedish, 1, "Söndag"},     {Language::Swedish, 7, "Lördag"},
        {Language::Swedish, 5, " Torsdag"},   {Language::Norwegian, 1, "Søndag"},   {Language::Norwegian, 7, "Lørdag"},
        {Language::Norwegian, 3, " Tirsdag"}, {Language::Spanish, 4, " Miércoles"}, {Language::Spanish, 7, "Sabado"},
        {Language::Portuguese, 3, "Terça"},   {Language::Portuguese, 7, "Sábado"},  {Language::Dutch, 6, "   Vrijdag"},
        {Language::Dutch, 5, " Donderdag"},   {Language::French, 2, " Lundi"},
    };
    for (const auto &[lang, day, text] : days)
        EXPECT_EQ(cp1252ToUtf8(WeekdayName(day, lang)), text) << lang << " " << day;

    // Checked once without conversion: û is the single byte FB here, where UTF-8 needs C3 BB. The
    // escape ends before t, which is no hex digit.
    EXPECT_EQ(MonthName(8, Language::French), "Ao\xFBt");
    EXPECT_EQ(trimmedName(WeekdayName(6, Language::Dutch)), "Vrijdag");
}

} // namespace
} // namespace vt
