#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vt {

// The calendar window's title; other programs find the open calendar by it
// (note the trailing blank).
std::string calendarTitle(int year);

inline constexpr const char *kFirstYearMessage = "Sorry, you've reached the end.";
inline constexpr const char *kLastYearMessage = "Trust us. There will be a better version available after 2037. :o)";

// A step of the displayed year: it stays within 1000..2037, and the message
// to show when it cannot move.
struct YearStep {
    int year = 0;
    const char *refused = nullptr; // the message when the year stays
};
YearStep previousYear(int year);
YearStep nextYear(int year);

// A year given by a message or taken from the clock, when it may become the
// displayed year.
bool isDisplayableYear(int year);

// The texts of the four navigation buttons: "%s >" with the next page's
// caption, "< %s" with the previous one's (the pages wrap around), and the
// years around the displayed one.
struct NavigationTexts {
    std::string nextPage, previousPage, nextYear, previousYear;
};
NavigationTexts navigationTexts(int year, const std::vector<std::string> &pageCaptions, int activePage);
// The menu bar's year items: "<< %d" and "%d >>".
std::string previousYearMenuText(int year);
std::string nextYearMenuText(int year);

// The page the calendar opens on, 0-based: the current month, or the page
// last closed (LastMonth 1..14) when that page exists; anything else (0, 15,
// the to-do page without its tab) gives the current month.
int startPage(bool viewCurrentMonth, int lastMonth, int currentMonth, int pageCount);

// Today's date under the pages: "17  March  2005" with day-first dates,
// "March  17, 2005" otherwise (two blanks where shown).
std::string todayLine(int year, std::string_view monthName, int day, bool dayFirst);

} // namespace vt
