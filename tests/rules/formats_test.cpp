/*
 * Checks the text that dates and times turn into, both through the helpers that choose a format
 * from the user's settings and through formatDateTime with formats given directly. The helpers
 * return a format that is passed on to formatDateTime, except for the pickers, whose format
 * strings are compared as they are.
 */
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "rules/formats.h"
#include "rules/names.h"
#include "rules/timeformat.h"

namespace vt {
namespace {

// Single-digit month, day and minute with an afternoon hour make a dropped zero, a swapped order
// or the wrong clock visible.
const LocalFields kMarch7{2005, 3, 7, 14, 5, 9, 0}; // a Monday

TEST(Formats, FindListShowsTheSettingsChoice)
{
    // Day first with a 12-hour clock: 2005-03-07 14:05 reads 7/3/2005 and 2:05 PM.
    EXPECT_EQ(formatDateTime(findDatedFormat(true), kMarch7), "7/3/2005");
    // The argument asks for the 24-hour clock here, while in the date helpers true means day
    // first.
    EXPECT_EQ(formatDateTime(timeTextFormat(false), kMarch7), "2:05 PM");
    EXPECT_EQ(formatDateTime(findDatedFormat(false), kMarch7), "3/7/2005");
    EXPECT_EQ(formatDateTime(timeTextFormat(true), kMarch7), "14:05");
    EXPECT_EQ(formatDateTime(findAnnualFormat(false), kMarch7), "3/7/XXXX");
    EXPECT_EQ(formatDateTime(findAnnualFormat(true), kMarch7), "7/3/XXXX");
    EXPECT_EQ(formatDateTime(creationDateFormat(false), kMarch7), "3/7/05");
    EXPECT_EQ(formatDateTime(creationDateFormat(true), kMarch7), "7/3/05");
    // Two-digit values pass unchanged, and DateFields is accepted as well as LocalFields.
    EXPECT_EQ(formatDateTime(findDatedFormat(false), DateFields{2005, 12, 25, 0, 0, 0}), "12/25/2005");
    EXPECT_EQ(formatTimeOfDay(false, 21, 30), "9:30 PM");
    EXPECT_EQ(formatTimeOfDay(true, 21, 30), "21:30");
}

TEST(Formats, PickersAndTitles)
{
    // In both orders the first part is unpadded and the second has two digits.
    EXPECT_EQ(datePickerFormat(false), "M/dd");
    EXPECT_EQ(datePickerFormat(true), "d/MM");
    EXPECT_EQ(datePickerFormatWithYear(false), "M/dd/yyyy");
    EXPECT_EQ(datePickerFormatWithYear(true), "d/MM/yyyy");
    EXPECT_EQ(timePickerFormat(false), "h:mm tt");
    EXPECT_EQ(timePickerFormat(true), "H:mm");
    EXPECT_EQ(removeOccasionsTitle(false, MonthName(3, Language::English), 7, 2005),
              "Remove Occasions - March 7, 2005");
    EXPECT_EQ(removeOccasionsTitle(true, MonthName(3, Language::French), 7, 2005), "Remove Occasions - 7 Mars 2005");
}

TEST(TimeFormat, HashFlagDropsLeadingZeros)
{
    // Hour 0 reads 12 AM on the 12-hour clock, and a minute of 0 with the hash flag stays "0"
    // instead of vanishing.
    const std::vector<std::tuple<int, int, const char *, const char *>> cases = {
        // hour, minute, format, expected
        {0, 5, "%#I:%M %p", "12:05 AM"},
        {9, 5, "%#I:%M %p", "9:05 AM"},
        {12, 0, "%#I:%M %p", "12:00 PM"},
        {23, 59, "%#I:%M %p", "11:59 PM"},
        {0, 7, "%#H:%M", "0:07"},
        {9, 5, "%H:%M", "09:05"},
        {9, 5, "%I%p", "09AM"},
        {9, 5, "%#M", "5"},
        {9, 0, "%#M", "0"},
    };
    for (const auto &[hour, minute, format, expected] : cases)
        EXPECT_EQ(formatDateTime(format, LocalFields{2005, 3, 7, hour, minute, 0, 0}), expected) << format;

    EXPECT_EQ(formatDateTime("%d.%m.%Y %#d.%#m %y %#y %j %#j", LocalFields{2005, 1, 2, 0, 0, 0, 0}),
              "02.01.2005 2.1 05 5 002 2");
    // %w and %u agree on a Monday; they differ on Sunday, which is 0 for one and 7 for the other.
    EXPECT_EQ(formatDateTime("%a %A %b %B %w %u", kMarch7), "Mon Monday Mar March 1 1");
    EXPECT_EQ(formatDateTime("%c|%x|%X", kMarch7), "03/07/05 14:05:09|03/07/05|14:05:09");
    EXPECT_EQ(formatDateTime("%#x", kMarch7), "Monday, March 7, 2005");
    // March 7 is day 66 of 2005. Weeks counted from the first Sunday, January 2, and from the
    // first Monday, January 3, both reach 10.
    EXPECT_EQ(formatDateTime("%U %W", kMarch7), "10 10");
}

TEST(TimeFormat, OddFormatsAreCopied)
{
    // A doubled percent sign becomes one, while an unknown letter and a lone sign at the end stay
    // as written.
    EXPECT_EQ(formatDateTime("100%% %Q %", kMarch7), "100% %Q %");
    EXPECT_EQ(formatDateTime("at %#", kMarch7), "at %#");
    EXPECT_EQ(formatDateTime("", kMarch7), "");
}

} // namespace
} // namespace vt
