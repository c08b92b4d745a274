/*
 * Expands strftime-like formats with built-in English names, so the result does not depend on the
 * C locale. The constructor works out the weekday and the day of the year once; run then copies
 * plain text and passes each conversion letter to conversion, which appends to the shared output.
 * Composite conversions such as %c are expanded by a second Formatter.
 */
#include "rules/timeformat.h"

#include <cstdio>

namespace vt {
namespace {

constexpr const char *kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char *kEnglishMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

class Formatter {
public:
    // The day of the year counts from 0: March 1, 2005 is 59.
    explicit Formatter(const LocalFields &t)
        : m_t(t), m_weekday(weekdayOf(t.year, t.month, t.day)),
          m_yday(static_cast<int>(daysFromCivil(t.year, t.month, t.day) - daysFromCivil(t.year, 1, 1)))
    {
    }

    std::string run(std::string_view format)
    {
        for (std::size_t i = 0; i < format.size(); ++i) {
            // A "%" that ends the format has no letter to convert and is copied as it is.
            if (format[i] != '%' || i + 1 == format.size()) {
                m_out.push_back(format[i]);
                continue;
            }
            std::size_t j = i + 1;
            const bool alt = format[j] == '#';
            if (alt && ++j == format.size()) {
                m_out.append(format.substr(i));
                break;
            }
            // An unknown letter has added nothing yet, so the whole sequence, "#" included,
            // appears unchanged: "%#q" stays "%#q".
            if (!conversion(format[j], alt))
                m_out.append(format.substr(i, j - i + 1));
            i = j;
        }
        // Moving the text out leaves the object spent, so each Formatter serves one run.
        return std::move(m_out);
    }

private:
    // A number padded to `width` digits, or without padding under "#".
    void number(long value, int width, bool alt)
    {
        char buf[32];
        // Width 1 never pads: 7 becomes "07" at width 2 and "7" under "#".
        std::snprintf(buf, sizeof buf, "%0*ld", alt ? 1 : width, value);
        m_out += buf;
    }

    // Needs its own Formatter, because run on this one would move away the text gathered so far.
    void nested(std::string_view format) { m_out += Formatter(m_t).run(format); }

    // A month out of range gives an empty name instead of reading outside the table.
    std::string_view monthName() const { return m_t.month >= 1 && m_t.month <= 12 ? kEnglishMonths[m_t.month - 1] : ""; }

    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    int hour12() const { return m_t.hour % 12 == 0 ? 12 : m_t.hour % 12; }

    bool conversion(char c, bool alt)
    {
        switch (c) {
        case 'a': m_out.append(kDays[m_weekday], 3); break;
        case 'A': m_out += kDays[m_weekday]; break;
        case 'b':
        case 'h': m_out += monthName().substr(0, 3); break;
        case 'B': m_out += monthName(); break;
        case 'c': nested(alt ? "%A, %B %#d, %Y, %H:%M:%S" : "%m/%d/%y %H:%M:%S"); break;
        case 'x': nested(alt ? "%A, %B %#d, %Y" : "%m/%d/%y"); break;
        case 'X': nested("%H:%M:%S"); break;
        case 'D': nested("%m/%d/%y"); break;
        case 'F': nested("%Y-%m-%d"); break;
        case 'R': nested("%H:%M"); break;
        case 'T': nested("%H:%M:%S"); break;
        case 'd': number(m_t.day, 2, alt); break;
        // Pads with a blank where %d pads with a zero.
        case 'e': {
            char buf[16];
            std::snprintf(buf, sizeof buf, alt ? "%d" : "%2d", m_t.day);
            m_out += buf;
            break;
        }
        case 'H': number(m_t.hour, 2, alt); break;
        case 'I': number(hour12(), 2, alt); break;
        case 'j': number(m_yday + 1, 3, alt); break;
        case 'm': number(m_t.month, 2, alt); break;
        case 'M': number(m_t.minute, 2, alt); break;
        case 'S': number(m_t.second, 2, alt); break;
        case 'p': m_out += m_t.hour < 12 ? "AM" : "PM"; break;
        case 'u': number(m_weekday == 0 ? 7 : m_weekday, 1, alt); break;
        case 'w': number(m_weekday, 1, alt); break;
        // Weeks begin on Sunday, and days before the first Sunday are week 0. January 1, 2005, a
        // Saturday, gives (0 + 7 - 6) / 7 = 0; the next day gives (1 + 7 - 0) / 7 = 1.
        case 'U': number((m_yday + 7 - m_weekday) / 7, 2, alt); break;
        // The same count with Monday as day 0 of the week: Sunday, January 2, 2005 is still week
        // 0, and January 3 starts week 1.
        case 'W': number((m_yday + 7 - (m_weekday + 6) % 7) / 7, 2, alt); break;
        // The second remainder keeps the result within 0 to 99 for a negative year too: -1 gives
        // 99.
        case 'y': number(((m_t.year % 100) + 100) % 100, 2, alt); break;
        case 'C': number(m_t.year / 100, 2, alt); break;
        case 'Y': number(m_t.year, 1, alt); break;
        case 'n': m_out.push_back('\n'); break;
        case 't': m_out.push_back('\t'); break;
        case '%': m_out.push_back('%'); break;
        default: return false;
        }
        return true;
    }

    LocalFields m_t;
    int m_weekday;
    int m_yday;
    std::string m_out;
};

} // namespace

std::string formatDateTime(std::string_view format, const LocalFields &time)
{
    return Formatter(time).run(format);
}

std::string formatDateTime(std::string_view format, const DateFields &time)
{
    // No conversion reads the last field, so zero will do.
    return formatDateTime(format, LocalFields{time.year, time.month, time.day, time.hour, time.minute, time.second, 0});
}

} // namespace vt
