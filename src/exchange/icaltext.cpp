/*
 * Builds iCalendar text by appending to or returning plain strings, with no state between calls.
 * Folding, escaping and base64 are independent steps: appendContentLine writes its value as given,
 * so a caller has to escape or encode it first. Folding comes last because it counts the octets
 * that are really written, escapes included.
 */
#include "exchange/icaltext.h"

#include <array>

namespace vt {
namespace {

constexpr std::size_t kMaxLineOctets = 75;
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool isContinuationByte(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

} // namespace

void appendContentLine(std::string &out, std::string_view name, std::string_view value)
{
    out.append(name).push_back(':');
    // The first line holds 75 octets; each continuation line starts with a
    // blank, which counts, so it holds 74 more.
    std::size_t room = kMaxLineOctets - name.size() - 1;
    while (value.size() > room) {
        // value[cut] would be the first octet of the next line. If it continues a character, the
        // cut moves back to that character's start: with room 68 and a two-octet character at 67
        // and 68, the line ends after 67 octets.
        std::size_t cut = room;
        while (cut > 0 && isContinuationByte(static_cast<unsigned char>(value[cut])))
            --cut;
        out.append(value.substr(0, cut)).append("\r\n ");
        value.remove_prefix(cut);
        room = kMaxLineOctets - 1;
    }
    out.append(value).append("\r\n");
}

std::string escapeText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size() + 8);
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case ';': out += "\\;"; break;
        case ',': out += "\\,"; break;
        case '\r':
            out += "\\n";
            // The LF of a CR LF pair is skipped here, otherwise one line break would be written as
            // two.
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n')
                ++i;
            break;
        case '\n': out += "\\n"; break;
        default:
            // The cast matters where char is signed: octets of multi-byte UTF-8 characters would
            // be negative there and would be dropped as control characters. A tab is kept.
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
                break;
            out += c;
        }
    }
    return out;
}

std::string base64Encode(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three octets form one 24-bit number that is read out as four groups of 6 bits: "Man"
        // becomes "TWFu". The casts stop octets above 0x7F from being sign-extended over their
        // neighbours.
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += kBase64[v & 63];
    }
    // One octet left over gives two characters and "==", two give three characters and "=": "M"
    // becomes "TQ==" and "Ma" becomes "TWE=".
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2)
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += rest == 2 ? kBase64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text)
{
    // Characters outside the alphabet keep -1, so line breaks and blanks make the decoding fail
    // rather than being skipped.
    std::array<int, 256> value{};
    value.fill(-1);
    for (int i = 0; i < 64; ++i)
        value[static_cast<unsigned char>(kBase64[i])] = i;
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Padding counts only as the third or fourth character of the last group. Anywhere
            // else "=" is looked up like other characters and finds -1.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                v[k] = 0;
                ++pad;
                continue;
            }
            // Once padding has begun, only more padding may follow, so "TQ=A" is refused.
            if (pad > 0)
                return std::nullopt;
            v[k] = value[static_cast<unsigned char>(c)];
            if (v[k] < 0)
                return std::nullopt;
        }
        // Padded places add zero bits, and each of them takes one octet off the output: "TQ=="
        // gives 0x4D0000, of which only 0x4D is written.
        const unsigned n = static_cast<unsigned>(v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3]);
        out += static_cast<char>(n >> 16);
        if (pad < 2)
            out += static_cast<char>((n >> 8) & 0xFF);
        if (pad < 1)
            out += static_cast<char>(n & 0xFF);
    }
    return out;
}

} // namespace vt
