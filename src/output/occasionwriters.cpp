/*
 * Builds the text or HTML file as one string, appended piece by piece. writeOccasions writes the
 * header, then appendMonths runs the month writer over the requested order and adds the footer.
 * One TimeTexts and one NameTable are shared by the months of a run, so repeated times and names
 * are formatted or asked for once. The month writers are templates that need just size() and
 * operator[] from their entries, which lets both forms of a year use the same code. The
 * single-month functions make their own tables for each call.
 */
#include "output/occasionwriters.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <deque>

#include "platform/memoryhint.h"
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

// Pads but never cuts: a text already at or over the width comes back whole.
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
    const std::string &of(const EntryView &e)
    {
        static const std::string none = "none";
        // Out-of-range times would index outside m_texts, so they go through m_odd. The next such
        // time overwrites it, so the returned reference must be used before of() is called again.
        if (!e.hasTime || e.when.hour < 0 || e.when.hour > 23 || e.when.minute < 0 || e.when.minute > 59)
            return e.hasTime ? (m_odd = formatTimeOfDay(m_use24Hour, e.when.hour, e.when.minute)) : none;
        // One slot per minute of the day: 13:05 is 13 * 60 + 5 = 785. An empty slot means the text
        // has not been made yet.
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

// Replaces in place from the old end of out, so earlier text is untouched and the length stays
// that of the input. A CR LF pair therefore becomes two blanks, and callers can pad by the size of
// the source text.
void appendFlattened(std::string &out, std::string_view text)
{
    const std::size_t at = out.size();
    out += text;
    for (auto it = out.begin() + static_cast<std::ptrdiff_t>(at); it != out.end(); ++it) {
        if (*it == '\r' || *it == '\n')
            *it = ' ';
    }
}

// What the escaping does to each byte: 0 copies it, 1 writes an entity or a
// character reference; with line breaks flattened a break becomes a blank (2).
struct EscapeTable {
    std::array<std::uint8_t, 256> keep{}, flatten{};
    constexpr EscapeTable()
    {
        for (int c = 0; c < 256; ++c) {
            // Bytes from 0x80 up are marked here, which is what lets the default case of
            // appendEscaped assume a high byte.
            const bool special = c == '&' || c == '<' || c == '>' || c == '"' || c >= 0x80;
            keep[static_cast<std::size_t>(c)] = special ? 1 : 0;
            flatten[static_cast<std::size_t>(c)] = special ? 1 : (c == '\r' || c == '\n') ? 2 : 0;
        }
    }
};
constexpr EscapeTable kEscape;

// Runs of plain bytes are copied whole; a message is mostly one run.
void appendEscaped(std::string &out, std::string_view text, bool flattenBreaks = false)
{
    // With the keep table, line breaks count as plain bytes and are copied in a run. The CR and LF
    // cases below are reached with the flatten table alone.
    const auto &table = flattenBreaks ? kEscape.flatten : kEscape.keep;
    const char *p = text.data();
    const char *const end = p + text.size();
    while (p != end) {
        // The cast to unsigned char matters: a high byte in a signed char would give a negative
        // index.
        const char *run = p;
        while (p != end && !table[static_cast<unsigned char>(*p)])
            ++p;
        out.append(run, static_cast<std::size_t>(p - run));
        if (p == end)
            break;
        const auto c = static_cast<unsigned char>(*p++);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\r':
        case '\n': out += ' '; break;
        default: {
            // Bytes 0x80 to 0x9F go through kHigh, while from 0xA0 up the byte equals its code
            // point. So 0x80 becomes 0x20AC and is written as &#8364; and 0xE9 becomes &#233;.
            const unsigned code = c < 0xA0 ? kHigh[c - 0x80] : c;
            char ref[16];
            char *q = ref;
            *q++ = '&';
            *q++ = '#';
            // The largest code in kHigh is 0x2122, or 8482, so at most four digits are written and
            // the closing semicolon fits in ref.
            q = std::to_chars(q, ref + sizeof ref, code).ptr;
            *q++ = ';';
            out.append(ref, static_cast<std::size_t>(q - ref));
        }
        }
    }
}

void appendNumber(std::string &out, int n)
{
    // to_chars writes no terminating zero, so the length comes from the end pointer. The buffer
    // holds the sign and ten digits of a 32-bit int.
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, n).ptr;
    out.append(buf, static_cast<std::size_t>(end - buf));
}

// The category names of a run, each asked of the namer once per folder and
// code: a year's output names the same few categories many thousand times.
class NameTable {
public:
    explicit NameTable(const CategoryNamer &names) : m_names(names) {}

    std::string_view of(int folder, char code)
    {
        // A folder number outside the table's range is passed straight to the namer and not
        // cached. This keeps a stray number from growing m_slots without bound, or from indexing
        // it below zero.
        if (folder < 0 || folder >= kMaxFolders)
            return m_names(folder, code);
        if (static_cast<std::size_t>(folder) >= m_slots.size())
            m_slots.resize(static_cast<std::size_t>(folder) + 1, Slots{});
        // Taken after the resize, which may move the slots. The cast keeps codes above 0x7F within
        // 0..255.
        std::int32_t &slot = m_slots[static_cast<std::size_t>(folder)][static_cast<unsigned char>(code)];
        if (slot == 0) {
            m_texts.emplace_back(m_names(folder, code));
            // Storing the size after the insertion gives index plus 1: the first name is
            // m_texts[0] and gets slot 1. An empty name is cached too, since its slot is no longer
            // 0.
            slot = static_cast<std::int32_t>(m_texts.size());
        }
        return m_texts[static_cast<std::size_t>(slot - 1)];
    }

private:
    static constexpr int kMaxFolders = 4096;
    using Slots = std::array<std::int32_t, 256>; // 1 + index in m_texts, 0 = not asked yet
    const CategoryNamer &m_names;
    std::vector<Slots> m_slots;
    // A deque keeps its elements in place when it grows at the end, so views handed out earlier
    // stay valid. A vector could move the strings.
    std::deque<std::string> m_texts;
};

// A month's entries as the writers walk them, from either form.
class OutputEntries {
public:
    // Holds a reference, so the vector must outlive this wrapper.
    explicit OutputEntries(const std::vector<OutputEntry> &entries) : m_entries(entries) {}
    std::size_t size() const { return m_entries.size(); }
    EntryView operator[](std::size_t i) const { return viewOf(m_entries[i]); }

private:
    const std::vector<OutputEntry> &m_entries;
};

// The compact counterpart of OutputEntries: the month's list holds small records, and the year
// turns one into an EntryView when it is indexed. The month number is used directly as the index,
// so it must already be in range.
class CollectedMonth {
public:
    CollectedMonth(const CollectedYear &year, int month) : m_year(year), m_month(month) {}
    std::size_t size() const { return m_year.months[static_cast<std::size_t>(m_month)].size(); }
    EntryView operator[](std::size_t i) const
    {
        return m_year.view(m_month, m_year.months[static_cast<std::size_t>(m_month)][i]);
    }

private:
    const CollectedYear &m_year;
    int m_month;
};

std::string colour(std::uint32_t c)
{
    char buf[16];
    // A COLORREF has red in its low byte while HTML wants red first, so the bytes are written from
    // low to high: 0x000000FF gives #ff0000. The top byte is ignored.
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

// The widths must agree with appendTextEntry or the headings drift off their columns. Message and
// Time are padded to 40 and 9. The bare names already have the right length for the rest: Day 3,
// Occasion 8 and Notify 6.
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

// Appends one row without a line end, as the caller places the breaks. Message is cut to its
// width. A longer time or category name is written whole and pushes the later cells to the right.
void appendTextEntry(std::string &out, const OutputLayout &layout, const EntryView &e, NameTable &names,
                     TimeTexts &times)
{
    for (const OutputColumn c : layout.columns) {
        switch (c) {
        case OutputColumn::Day: {
            // The digits go straight into out, so the padding is measured from this start: day 7
            // gets two blanks and day 15 gets one.
            const std::size_t at = out.size();
            appendNumber(out, e.when.day);
            if (out.size() - at < 3)
                out.append(3 - (out.size() - at), ' ');
            break;
        }
        case OutputColumn::Time: appendPadded(out, times.of(e), 9); break;
        case OutputColumn::Message: {
            // Cut to 40 bytes before flattening, so the rest of a long message is never scanned.
            // Flattening keeps the length, which makes text.size() right for the padding below.
            const std::string_view text = e.message.substr(0, 40);
            appendFlattened(out, text);
            if (text.size() < 40)
                out.append(40 - text.size(), ' ');
            break;
        }
        case OutputColumn::Occasion: appendPadded(out, names.of(e.folderIndex, e.category), 8); break;
        case OutputColumn::Notify: appendPadded(out, e.notify > 0 ? "YES" : " ", 6); break;
        }
        out += "  ";
    }
}

// Line breaks come before the entries, not after them. With the heading line shown, its own break
// plus the first entry's leaves one blank line between them, and the final break ends the last
// row.
template <typename Entries>
void appendTextMonth(std::string &out, const OutputLayout &layout, int month, const Entries &entries, NameTable &names,
                     TimeTexts &times)
{
    if (entries.size() == 0)
        return;
    if (layout.displayMonths) {
        out += "\r\n";
        out += MonthName(month, layout.language);
        out += "\r\n\r\n";
    }
    if (layout.defineColumns)
        out += textHeadingLine(layout) + "\r\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        out += "\r\n";
        appendTextEntry(out, layout, entries[i], names, times);
    }
    out += "\r\n";
}

// The tables last for this one call, so the namer is asked again each time the Occasion column is
// written.
std::string textEntryCells(const OutputLayout &layout, const OutputEntry &e, const CategoryNamer &names)
{
    std::string out;
    TimeTexts times(layout);
    NameTable table(names);
    appendTextEntry(out, layout, viewOf(e), table, times);
    return out;
}

// Empty when the year is not displayed, so the file then starts with its first month.
std::string textHeader(const OutputLayout &layout)
{
    return layout.displayYear ? "Year of " + std::to_string(layout.year) + "\r\n\r\n" : std::string();
}

std::string textMonth(const OutputLayout &layout, int month, const std::vector<OutputEntry> &entries,
                      const CategoryNamer &names)
{
    std::string out;
    TimeTexts times(layout);
    NameTable table(names);
    appendTextMonth(out, layout, month, OutputEntries(entries), table, times);
    return out;
}

std::string textFooter(const OutputLayout &layout)
{
    return "\r\n" + std::string(ProductWebAddress) + "\r\nCreated " + creationDate(layout);
}

std::string htmlEscaped(std::string_view text)
{
    std::string out;
    // The extra 16 bytes leave room for a few entities. More than that simply makes the string
    // grow.
    out.reserve(text.size() + 16);
    appendEscaped(out, text);
    return out;
}

std::string htmlHeader(const OutputLayout &layout)
{
    const std::string year = std::to_string(layout.year);
    // The title carries the year even when displayYear is off, as that switch governs the heading
    // alone.
    std::string out = "<html>\r\n<head><title>Year of " + year + "</title></head>\r\n";
    out += "<body bgcolor=\"" + colour(layout.backgroundColor) + "\" text=\"" + colour(layout.textColor) + "\">\r\n";
    if (layout.displayYear)
        out += "<h1>Year of " + year + "</h1>\r\n";
    return out;
}

// Appends one table for the month, and nothing at all for a month without entries. Attributes and
// opening cell tags are the same for all rows, so they are built once, ahead of the entry loop.
template <typename Entries>
void appendHtmlMonth(std::string &out, const OutputLayout &layout, int month, const Entries &entries, NameTable &names,
                     TimeTexts &times)
{
    if (entries.size() == 0)
        return;
    // Headings are drawn in reversed colours when the borders are hidden.
    const std::string headAttr = layout.hideBorders ? " bgcolor=\"" + colour(layout.textColor) + "\"" : "";
    const std::string fontOpen = layout.hideBorders ? "<font color=\"" + colour(layout.backgroundColor) + "\">" : "";
    const std::string fontClose = layout.hideBorders ? "</font>" : "";
    const int n = static_cast<int>(layout.columns.size());
    const bool withMessage = hasColumn(layout, OutputColumn::Message);
    // With a Message column the others take 12% and Message takes what is left: for five columns,
    // 4 * 12 = 48 and 112 - 60 = 52. Without one, the columns share evenly, so three get 33 each.
    // The test on n avoids dividing by zero when no columns are chosen.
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
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const EntryView e = entries[i];
        out += "<tr>\r\n";
        for (const OutputColumn c : layout.columns) {
            // Must choose by the same rule as widthOf, so that heading and body cells state equal
            // widths.
            out += c == OutputColumn::Message ? messageCell : cell;
            if (c == OutputColumn::Time)
                appendEscaped(out, times.of(e));
            else if (c == OutputColumn::Day)
                appendNumber(out, e.when.day);
            else if (c == OutputColumn::Notify)
                out += e.notify > 0 ? "YES" : "&nbsp;";
            else if (c == OutputColumn::Occasion)
                appendEscaped(out, names.of(e.folderIndex, e.category));
            else
                appendEscaped(out, e.message, true);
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
    NameTable table(names);
    appendHtmlMonth(out, layout, month, OutputEntries(entries), table, times);
    return out;
}

// Closes the body and html elements that htmlHeader opened, so the two belong together around the
// months.
std::string htmlFooter(const OutputLayout &layout)
{
    const std::string address = htmlEscaped(ProductWebAddress);
    return "\r\n<a href=\"" + address + "\"><b>Vantorel Calendar</b></a><br>\r\n<i>Created " + creationDate(layout) +
           "</i>\r\n</body>\r\n</html>";
}

namespace {

// Room for the whole file, so it is written without moving. Untouched room
// costs no memory, so the guess errs large; a file with many escaped
// characters can still outgrow it.
std::size_t sizeGuess(bool html, const OutputLayout &layout, const CollectedYear &year, const std::vector<int> &order)
{
    std::size_t count = 0;
    std::size_t messages = 0;
    // Follows the order list, so a month listed twice is counted twice, just as it is written.
    for (const int m : order) {
        if (m < 1 || m > 12)
            continue;
        const auto &entries = year.months[static_cast<std::size_t>(m)];
        count += entries.size();
        for (const auto &e : entries)
            messages += year.sources[e.source].message.size();
    }
    const std::size_t columns = layout.columns.size();
    // Message bytes are doubled to leave room for escapes. For 100 entries, 3 columns, 5000
    // message bytes and 12 months this gives 100 * 136 + 10000 + 12288 + 4096 = 39984.
    if (html)
        return count * (16 + columns * 40) + 2 * messages + order.size() * 1024 + 4096;
    // The message total is not needed for text: a message cell is cut to 40 bytes, which the added
    // 40 per entry covers.
    return count * (2 + columns * 24 + 40) + order.size() * 1024 + 4096;
}

// monthOf makes a light wrapper for a month number. Numbers outside 1..12 are skipped before it is
// called, because both wrappers use the number as an index. The wrapper is a temporary that lives
// until the month writer returns.
template <typename MonthOf>
void appendMonths(std::string &out, bool html, const OutputLayout &layout, const std::vector<int> &order,
                  const CategoryNamer &names, const MonthOf &monthOf)
{
    TimeTexts times(layout);
    NameTable table(names);
    for (const int m : order) {
        if (m < 1 || m > 12)
            continue;
        if (html)
            appendHtmlMonth(out, layout, m, monthOf(m), table, times);
        else
            appendTextMonth(out, layout, m, monthOf(m), table, times);
    }
    out += html ? htmlFooter(layout) : textFooter(layout);
}

} // namespace

std::string writeOccasions(OutputFormat format, const OutputLayout &layout, const CollectedYear &year,
                           const std::vector<int> &order, const CategoryNamer &names)
{
    const bool html = format == OutputFormat::Html;
    std::string out;
    // The order matters: reserving fixes the buffer that the hint below names, and the hint is
    // given before the first byte is written. If the text outgrows the guess, the string moves to
    // another buffer that had no hint.
    out.reserve(sizeGuess(html, layout, year, order));
    // A year's file runs to tens of megabytes, written once from end to end.
    preferHugePages(out.data(), out.capacity());
    out += html ? htmlHeader(layout) : textHeader(layout);
    appendMonths(out, html, layout, order, names, [&year](int m) { return CollectedMonth(year, m); });
    return out;
}

// Takes the uncompacted entries and lets the string grow as needed, with no size guess. The
// content goes through the same month writers as the compact form.
std::string writeOccasions(OutputFormat format, const OutputLayout &layout, const YearEntries &entries,
                           const std::vector<int> &order, const CategoryNamer &names)
{
    const bool html = format == OutputFormat::Html;
    std::string out = html ? htmlHeader(layout) : textHeader(layout);
    appendMonths(out, html, layout, order, names,
                 [&entries](int m) { return OutputEntries(entries[static_cast<std::size_t>(m)]); });
    return out;
}

} // namespace vt
