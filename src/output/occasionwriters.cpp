#include "output/occasionwriters.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "rules/formats.h"
#include "rules/names.h"
#include "rules/timeformat.h"

namespace vt {

// Defined with htmlEscaped below.
void appendEscaped(std::string &out, std::string_view text);

namespace {

// The characters of Windows-1252 0x80..0x9F; the five undefined bytes keep
// the C1 code of the same number, as platform/codepage does.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string padded(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

void appendPadded(std::string &out, std::string_view text, std::size_t width)
{
    out += text;
    if (text.size() < width)
        out.append(width - text.size(), ' ');
}

// The time texts of a run, each made once: a year's output writes the same
// few hundred times of day many thousand times.
class TimeTexts {
public:
    explicit TimeTexts(const OutputLayout &layout) : m_use24Hour(layout.use24Hour) {}
    const std::string &of(const OutputEntry &e)
    {
        static const std::string none = "none";
        if (!e.hasTime || e.when.hour < 0 || e.when.hour > 23 || e.when.minute < 0 || e.when.minute > 59)
            return e.hasTime ? (m_odd = formatTimeOfDay(m_use24Hour, e.when.hour, e.when.minute)) : none;
        std::string &text = m_texts[static_cast<std::size_t>(e.when.hour * 60 + e.when.minute)];
        if (text.empty())
            text = formatTimeOfDay(m_use24Hour, e.when.hour, e.when.minute);
        return text;
    }

private:
    bool m_use24Hour;
    std::array<std::string, 24 * 60> m_texts;
    std::string m_odd;
};

void appendFlattened(std::string &out, std::string_view text)
{
    const std::size_t at = out.size();
    out += text;
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(at), out.end(), '\r', ' ');
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(at), out.end(), '\n', ' ');
}

std::string flattened(std::string text)
{
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

std::string colour(std::uint32_t c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%.2x%.2x%.2x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return buf;
}

std::string creationDate(const OutputLayout &layout)
{
    return formatDateTime(creationDateFormat(layout.dayFirst), layout.today);
}

bool hasColumn(const OutputLayout &layout, OutputColumn c)
{
    return std::find(layout.columns.begin(), layout.columns.end(), c) != layout.columns.end();
}

} // namespace

std::string textHeadingLine(const OutputLayout &layout)
{
    std::string out;
    for (const OutputColumn c : layout.columns) {
        const std::string name(columnName(c));
        out += c == OutputColumn::Message ? padded(name, 40) : c == OutputColumn::Time ? padded(name, 9) : name;
        out += "  ";
    }
    return out;
}

void appendTextEntry(std::string &out, const OutputLayout &layout, const OutputEntry &e, const CategoryNamer &names,
                     TimeTexts &times)
{
    for (const OutputColumn c : layout.columns) {
        switch (c) {
        case OutputColumn::Day: {
            char day[16];
            const int n = std::snprintf(day, sizeof day, "%d", e.when.day);
            appendPadded(out, std::string_view(day, static_cast<std::size_t>(std::max(n, 0))), 3);
            break;
        }
        case OutputColumn::Time: appendPadded(out, times.of(e), 9); break;
        case OutputColumn::Message: {
            const std::string_view text = std::string_view(e.message).substr(0, 40);
            appendFlattened(out, text);
            if (text.size() < 40)
                out.append(40 - text.size(), ' ');
            break;
        }
        case OutputColumn::Occasion: appendPadded(out, names(e.folderIndex, e.category), 8); break;
        case OutputColumn::Notify: appendPadded(out, e.notify > 0 ? "YES" : " ", 6); break;
        }
        out += "  ";
    }
}

void appendTextMonth(std::string &out, const OutputLayout &layout, int month, const std::vector<OutputEntry> &entries,
                     const CategoryNamer &names, TimeTexts &times)
{
    if (entries.empty())
        return;
    if (layout.displayMonths) {
        out += "\r\n";
        out += MonthName(month, layout.language);
        out += "\r\n\r\n";
    }
    if (layout.defineColumns)
        out += textHeadingLine(layout) + "\r\n";
    for (const auto &e : entries) {
        out += "\r\n";
        appendTextEntry(out, layout, e, names, times);
    }
    out += "\r\n";
}

std::string textEntryCells(const OutputLayout &layout, const OutputEntry &e, const CategoryNamer &names)
{
    std::string out;
    TimeTexts times(layout);
    appendTextEntry(out, layout, e, names, times);
    return out;
}

std::string textHeader(const OutputLayout &layout)
{
    return layout.displayYear ? "Year of " + std::to_string(layout.year) + "\r\n\r\n" : std::string();
}

std::string textMonth(const OutputLayout &layout, int month, const std::vector<OutputEntry> &entries,
                      const CategoryNamer &names)
{
    std::string out;
    TimeTexts times(layout);
    appendTextMonth(out, layout, month, entries, names, times);
    return out;
}

std::string textFooter(const OutputLayout &layout)
{
    return "\r\n" + std::string(ProductWebAddress) + "\r\nCreated " + creationDate(layout);
}

void appendEscaped(std::string &out, std::string_view text)
{
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (c < 0x80) {
                out += ch;
            } else {
                const unsigned code = c < 0xA0 ? kHigh[c - 0x80] : c;
                char ref[16];
                std::snprintf(ref, sizeof ref, "&#%u;", code);
                out += ref;
            }
        }
    }
}

std::string htmlEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 16);
    appendEscaped(out, text);
    return out;
}

std::string htmlHeader(const OutputLayout &layout)
{
    const std::string year = std::to_string(layout.year);
    std::string out = "<html>\r\n<head><title>Year of " + year + "</title></head>\r\n";
    out += "<body bgcolor=\"" + colour(layout.backgroundColor) + "\" text=\"" + colour(layout.textColor) + "\">\r\n";
    if (layout.displayYear)
        out += "<h1>Year of " + year + "</h1>\r\n";
    return out;
}

void appendHtmlMonth(std::string &out, const OutputLayout &layout, int month, const std::vector<OutputEntry> &entries,
                     const CategoryNamer &names, TimeTexts &times)
{
    if (entries.empty())
        return;
    // Headings are drawn in reversed colours when the borders are hidden.
    const std::string headAttr = layout.hideBorders ? " bgcolor=\"" + colour(layout.textColor) + "\"" : "";
    const std::string fontOpen = layout.hideBorders ? "<font color=\"" + colour(layout.backgroundColor) + "\">" : "";
    const std::string fontClose = layout.hideBorders ? "</font>" : "";
    const int n = static_cast<int>(layout.columns.size());
    const bool withMessage = hasColumn(layout, OutputColumn::Message);
    const int width = withMessage ? 12 : (n > 0 ? 100 / n : 100);
    const int messageWidth = 112 - 12 * n;
    const auto widthOf = [&](OutputColumn c) {
        return std::to_string(c == OutputColumn::Message ? messageWidth : width);
    };
    const std::string cell = "  <td width=\"" + std::to_string(width) + "%\">";
    const std::string messageCell = "  <td width=\"" + std::to_string(messageWidth) + "%\">";

    out += "\r\n<table width=\"100%\" border=" + std::string(layout.hideBorders ? "0" : "1") +
           " cellspacing=2 cellpadding=5>\r\n";
    if (layout.displayMonths) {
        out += "<tr width=\"100%\"" + headAttr + ">\r\n  <td colspan=" + std::to_string(n) + "><h2>" + fontOpen +
               htmlEscaped(MonthName(month, layout.language)) + fontClose + "</h2></td>\r\n</tr>\r\n";
    }
    if (layout.defineColumns) {
        out += "<tr" + headAttr + " width=\"100%\">\r\n";
        for (const OutputColumn c : layout.columns) {
            out += "  <td width=\"" + widthOf(c) + "%\">" + fontOpen + "<b>" + std::string(columnName(c)) + "</b>" +
                   fontClose + "</td>\r\n";
        }
        out += "</tr>\r\n";
    }
    for (const auto &e : entries) {
        out += "<tr>\r\n";
        for (const OutputColumn c : layout.columns) {
            out += c == OutputColumn::Message ? messageCell : cell;
            if (c == OutputColumn::Time)
                appendEscaped(out, times.of(e));
            else if (c == OutputColumn::Day)
                out += std::to_string(e.when.day);
            else if (c == OutputColumn::Notify)
                out += e.notify > 0 ? "YES" : "&nbsp;";
            else if (c == OutputColumn::Occasion)
                appendEscaped(out, names(e.folderIndex, e.category));
            else
                appendEscaped(out, flattened(e.message));
            out += "</td>\r\n";
        }
        out += "</tr>\r\n";
    }
    out += "</table> \r\n&nbsp;<br>\r\n";
}

std::string htmlMonth(const OutputLayout &layout, int month, const std::vector<OutputEntry> &entries,
                      const CategoryNamer &names)
{
    std::string out;
    TimeTexts times(layout);
    appendHtmlMonth(out, layout, month, entries, names, times);
    return out;
}

std::string htmlFooter(const OutputLayout &layout)
{
    const std::string address = htmlEscaped(ProductWebAddress);
    return "\r\n<a href=\"" + address + "\"><b>Vantorel Calendar</b></a><br>\r\n<i>Created " + creationDate(layout) +
           "</i>\r\n</body>\r\n</html>";
}

std::string writeOccasions(OutputFormat format, const OutputLayout &layout, const YearEntries &entries,
                           const std::vector<int> &order, const CategoryNamer &names)
{
    const bool html = format == OutputFormat::Html;
    std::size_t count = 0;
    for (const int m : order)
        count += m >= 1 && m <= 12 ? entries[m].size() : 0;
    std::string out = html ? htmlHeader(layout) : textHeader(layout);
    out.reserve(count * (html ? 200 : 80) + 1024);
    TimeTexts times(layout);
    for (const int m : order) {
        if (m < 1 || m > 12)
            continue;
        if (html)
            appendHtmlMonth(out, layout, m, entries[m], names, times);
        else
            appendTextMonth(out, layout, m, entries[m], names, times);
    }
    out += html ? htmlFooter(layout) : textFooter(layout);
    return out;
}

} // namespace vt
