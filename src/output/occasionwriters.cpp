#include "output/occasionwriters.h"

#include <algorithm>
#include <cstdio>

#include "rules/formats.h"
#include "rules/names.h"
#include "rules/timeformat.h"

namespace vt {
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

std::string flattened(std::string text)
{
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

std::string timeCell(const OutputLayout &layout, const OutputEntry &e)
{
    return e.hasTime ? formatTimeOfDay(layout.use24Hour, e.when.hour, e.when.minute) : std::string("none");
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

std::string textEntryCells(const OutputLayout &layout, const OutputEntry &e, const CategoryNamer &names)
{
    std::string out;
    for (const OutputColumn c : layout.columns) {
        switch (c) {
        case OutputColumn::Day: out += padded(std::to_string(e.when.day), 3); break;
        case OutputColumn::Time: out += padded(timeCell(layout, e), 9); break;
        case OutputColumn::Message: out += padded(flattened(e.message.substr(0, 40)), 40); break;
        case OutputColumn::Occasion: out += padded(names(e.folderIndex, e.category), 8); break;
        case OutputColumn::Notify: out += padded(e.notify > 0 ? "YES" : " ", 6); break;
        }
        out += "  ";
    }
    return out;
}

std::string textHeader(const OutputLayout &layout)
{
    return layout.displayYear ? "Year of " + std::to_string(layout.year) + "\r\n\r\n" : std::string();
}

std::string textMonth(const OutputLayout &layout, int month, const std::vector<OutputEntry> &entries,
                      const CategoryNamer &names)
{
    if (entries.empty())
        return {};
    std::string out;
    if (layout.displayMonths)
        out += "\r\n" + std::string(MonthName(month, layout.language)) + "\r\n\r\n";
    if (layout.defineColumns)
        out += textHeadingLine(layout) + "\r\n";
    for (const auto &e : entries)
        out += "\r\n" + textEntryCells(layout, e, names);
    out += "\r\n";
    return out;
}

std::string textFooter(const OutputLayout &layout)
{
    return "\r\n" + std::string(ProductWebAddress) + "\r\nCreated " + creationDate(layout);
}

std::string htmlEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 16);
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
                out += "&#" + std::to_string(code) + ";";
            }
        }
    }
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

std::string htmlMonth(const OutputLayout &layout, int month, const std::vector<OutputEntry> &entries,
                      const CategoryNamer &names)
{
    if (entries.empty())
        return {};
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

    std::string out = "\r\n<table width=\"100%\" border=" + std::string(layout.hideBorders ? "0" : "1") +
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
            out += "  <td width=\"" + widthOf(c) + "%\">";
            switch (c) {
            case OutputColumn::Time: out += htmlEscaped(timeCell(layout, e)); break;
            case OutputColumn::Day: out += std::to_string(e.when.day); break;
            case OutputColumn::Notify: out += e.notify > 0 ? "YES" : "&nbsp;"; break;
            case OutputColumn::Occasion: out += htmlEscaped(names(e.folderIndex, e.category)); break;
            case OutputColumn::Message: out += htmlEscaped(flattened(e.message)); break;
            }
            out += "</td>\r\n";
        }
        out += "</tr>\r\n";
    }
    out += "</table> \r\n&nbsp;<br>\r\n";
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
    std::string out = html ? htmlHeader(layout) : textHeader(layout);
    for (const int m : order) {
        if (m < 1 || m > 12)
            continue;
        out += html ? htmlMonth(layout, m, entries[m], names) : textMonth(layout, m, entries[m], names);
    }
    out += html ? htmlFooter(layout) : textFooter(layout);
    return out;
}

} // namespace vt
