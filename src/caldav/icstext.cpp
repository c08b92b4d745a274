/*
 * Works on iCalendar text line by line instead of parsing it in full. unfold() joins folded lines
 * and keeps the byte range each came from, so a property is recognised in its whole form while
 * everything around a replaced line can be copied byte for byte. Reading and replacing the UID
 * follow BEGIN and END lines with the same two variables, and so touch only properties that lie
 * directly inside a VEVENT. The content hash stands apart and takes any bytes.
 */
#include "caldav/icstext.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace vt {
namespace {

struct Line {
    std::size_t begin = 0; // the first byte of the folded line in the text
    std::size_t end = 0;   // past its last continuation, line break included
    std::string text;      // unfolded, without the line break
};

// Logical lines: a line break followed by a space or a tab continues the line.
std::vector<Line> unfold(std::string_view ics)
{
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < ics.size()) {
        Line line;
        line.begin = pos;
        // Each turn takes one physical line. "SUMMARY:ab\r\n cd\r\n" gives the text
        // "SUMMARY:abcd", with `end` past the second break; the blank that marks the continuation
        // is dropped.
        for (;;) {
            std::size_t nl = ics.find('\n', pos);
            const std::size_t stop = nl == std::string_view::npos ? ics.size() : nl;
            std::size_t contentEnd = stop;
            if (contentEnd > pos && ics[contentEnd - 1] == '\r')
                --contentEnd;
            line.text.append(ics.substr(pos, contentEnd - pos));
            pos = nl == std::string_view::npos ? ics.size() : nl + 1;
            if (pos < ics.size() && (ics[pos] == ' ' || ics[pos] == '\t')) {
                ++pos;
                continue;
            }
            break;
        }
        line.end = pos;
        lines.push_back(std::move(line));
    }
    return lines;
}

// The prefix must be in upper case, since only letters of the text are raised. Just ASCII letters
// are, so the locale plays no part.
bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// The UID value when the line is a UID property (with or without parameters).
std::optional<std::string> uidValue(const std::string &line)
{
    // The fourth character has to end the name: "UIDX:1" is no UID, while "UID;X=1:abc" gives
    // "abc".
    if (!startsWithNoCase(line, "UID") || line.size() < 4 || (line[3] != ':' && line[3] != ';'))
        return std::nullopt;
    const auto colon = line.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    return line.substr(colon + 1);
}

} // namespace

std::optional<std::string> icsEventUid(std::string_view ics)
{
    int depth = 0; // nesting below a VEVENT: a VALARM inside has no UID of the event
    bool inEvent = false;
    for (const auto &line : unfold(ics)) {
        if (startsWithNoCase(line.text, "BEGIN:")) {
            if (inEvent)
                ++depth;
            else if (startsWithNoCase(line.text, "BEGIN:VEVENT"))
                inEvent = true;
        } else if (startsWithNoCase(line.text, "END:")) {
            // An END at depth 0 closes the event itself, a deeper one a component inside it.
            if (inEvent && depth > 0)
                --depth;
            else if (inEvent)
                inEvent = false;
        } else if (inEvent && depth == 0) {
            if (auto uid = uidValue(line.text))
                return uid;
        }
    }
    return std::nullopt;
}

std::optional<std::string> icsWithUid(std::string_view ics, std::string_view uid)
{
    std::string out;
    bool replaced = false;
    int depth = 0;
    bool inEvent = false;
    std::size_t copied = 0;
    for (const auto &line : unfold(ics)) {
        if (startsWithNoCase(line.text, "BEGIN:")) {
            if (inEvent)
                ++depth;
            else if (startsWithNoCase(line.text, "BEGIN:VEVENT"))
                inEvent = true;
        } else if (startsWithNoCase(line.text, "END:")) {
            if (inEvent && depth > 0)
                --depth;
            else if (inEvent)
                inEvent = false;
        } else if (inEvent && depth == 0 && uidValue(line.text)) {
            // Copies what lies between the last replaced line and this one, then skips the folded
            // line whole, parameters included. The new line ends in CRLF whatever the old one had.
            out.append(ics.substr(copied, line.begin - copied));
            out.append("UID:").append(uid).append("\r\n");
            copied = line.end;
            replaced = true;
        }
    }
    if (!replaced)
        return std::nullopt;
    out.append(ics.substr(copied));
    return out;
}

std::string contentHash(std::string_view bytes)
{
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // 16 digits and the terminator fit. Empty input gives the start value, "cbf29ce484222325".
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

} // namespace vt
