/*
 * Works out the texts and limits for moving between pages and years, without touching any window.
 * The functions keep no state: the caller passes in the current year or page and applies what
 * comes back.
 */
#include "display/sheetnavigation.h"

#include <cstdio>

namespace vt {
namespace {

constexpr int kFirstYear = 1000;
constexpr int kLastYear = 2037;

// Text beyond 199 characters is cut off, since the buffer holds 200 with the terminator.
template <typename... Args>
std::string format(const char *fmt, Args... args)
{
    char buf[200];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

} // namespace

std::string calendarTitle(int year)
{
    return format("Vantorel Calendar - %d ", year);
}

YearStep previousYear(int year)
{
    if (year <= kFirstYear)
        return {year, kFirstYearMessage};
    return {year - 1, nullptr};
}

YearStep nextYear(int year)
{
    if (year >= kLastYear)
        return {year, kLastYearMessage};
    return {year + 1, nullptr};
}

bool isDisplayableYear(int year)
{
    return year >= kFirstYear && year <= kLastYear;
}

NavigationTexts navigationTexts(int year, const std::vector<std::string> &pageCaptions, int activePage)
{
    NavigationTexts t;
    const int n = static_cast<int>(pageCaptions.size());
    if (n > 0) {
        // Adding n before the second remainder keeps the index in range when the first is
        // negative. With 13 pages and page 0 active, previous is (-1 + 13) % 13 = 12. With no
        // pages both texts stay empty.
        const int next = ((activePage + 1) % n + n) % n;
        const int previous = ((activePage - 1) % n + n) % n;
        t.nextPage = pageCaptions[static_cast<std::size_t>(next)] + " >";
        t.previousPage = "< " + pageCaptions[static_cast<std::size_t>(previous)];
    }
    t.nextYear = format("%d >", year + 1);
    t.previousYear = format("< %d", year - 1);
    return t;
}

std::string previousYearMenuText(int year)
{
    return format("<< %d", year - 1);
}

std::string nextYearMenuText(int year)
{
    return format("%d >>", year + 1);
}

int startPage(bool viewCurrentMonth, int lastMonth, int currentMonth, int pageCount)
{
    const int current = (currentMonth >= 1 && currentMonth <= 12) ? currentMonth - 1 : 0;
    if (viewCurrentMonth)
        return current;
    // The page count matters for the later pages: a stored 14 opens page 13 when there are 14
    // pages, but falls back to the current month when there are 13.
    if (lastMonth >= 1 && lastMonth <= 14 && lastMonth <= pageCount)
        return lastMonth - 1;
    return current;
}

std::string todayLine(int year, std::string_view monthName, int day, bool dayFirst)
{
    // Copied because a string_view need not end in a null character, which "%s" requires.
    const std::string month(monthName);
    if (dayFirst)
        return format("%d  %s  %d", day, month.c_str(), year);
    return format("%s  %d, %d", month.c_str(), day, year);
}

} // namespace vt
