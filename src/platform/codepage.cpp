/*
 * Converts text between Windows-1252 and UTF-8. One table for the bytes 0x80 to 0x9F serves both
 * directions: it is indexed by byte towards UTF-8 and searched by code point on the way back. The
 * other byte values equal their code points. Neither direction reports failure; towards
 * Windows-1252, whatever cannot be converted turns into a question mark.
 */
#include "platform/codepage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace vt {
namespace {

// Code points of the bytes 0x80-0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char32_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes at most three bytes, enough for code points up to 0xFFFF; the table and Latin-1 hold
// nothing higher. The euro sign 0x20AC, for example, becomes 0xE2 0x82 0xAC.
void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Code points 0x80 to 0x9F must go through the table search too: 0x81 finds itself at index 1 and
// comes back as byte 0x81, while 0x80 is not in the table and becomes '?'.
char toCp1252(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHighTable.size(); ++i) {
        if (kHighTable[i] == cp)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

std::string cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    while (p != end) {
        // Runs of ASCII, most of any text, are copied whole.
        const char *run = p;
        while (p != end && static_cast<std::uint8_t>(*p) < 0x80)
            ++p;
        out.append(run, static_cast<std::size_t>(p - run));
        if (p == end)
            break;
        const auto b = static_cast<std::uint8_t>(*p++);
        appendUtf8(out, b < 0xA0 ? kHighTable[b - 0x80] : b);
    }
    return out;
}

bool isAscii(std::string_view bytes)
{
    // Eight bytes at a time: a year's output file is tens of megabytes.
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        // memcpy reads the word whatever the alignment of the data. The mask then tests the top
        // bit of all eight bytes at once, so byte order does not matter.
        std::memcpy(&word, bytes.data() + i, sizeof word);
        if (word & 0x8080808080808080ull)
            return false;
    }
    for (; i < bytes.size(); ++i) {
        if (static_cast<std::uint8_t>(bytes[i]) >= 0x80)
            return false;
    }
    return true;
}

std::string utf8ToCp1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<std::uint8_t>(utf8[i]);
        int extra;
        char32_t cp;
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
        } else {
            out.push_back('?');
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            // On a missing or wrong continuation byte j stays where it is, so that byte is read
            // again as the start of the next character: 0xE2 0x41 gives '?' and then 'A'.
            if (j >= utf8.size() || (static_cast<std::uint8_t>(utf8[j]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<std::uint8_t>(utf8[j]) & 0x3F);
        }
        // Overlong forms and surrogates are malformed; one '?' for the whole sequence.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // kMin is indexed by the number of continuation bytes: 0xC0 0xAF decodes to 0x2F, below
        // the 0x80 that two bytes must reach, and is refused.
        if (ok && (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        out.push_back(ok ? toCp1252(cp) : '?');
        i = ok ? j : std::max(j, i + 1);
    }
    return out;
}

} // namespace vt
