/*
 * Tests whether a message contains a search text, comparing Windows-1252 bytes. The lower-case
 * table is built at compile time; the constructor lowers the search text once and matches lowers
 * each message through the same table, so a plain byte search serves both modes. The whole-word
 * test then looks only at the bytes on either side of the hit.
 */
#include "output/findmatch.h"

#include <array>

namespace vt {
namespace {

constexpr std::array<unsigned char, 256> makeLowerTable()
{
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<unsigned char>(i);
    for (int c = 'A'; c <= 'Z'; ++c)
        t[c] = static_cast<unsigned char>(c + 32);
    for (int c = 0xC0; c <= 0xDE; ++c) {
        // 0xD7 is ×, and adding 32 would turn it into ÷ (0xF7).
        if (c != 0xD7)
            t[c] = static_cast<unsigned char>(c + 32);
    }
    t[0x8A] = 0x9A; // Š
    t[0x8C] = 0x9C; // Œ
    t[0x8E] = 0x9E; // Ž
    t[0x9F] = 0xFF; // Ÿ
    return t;
}

constexpr auto kLower = makeLowerTable();

bool startsWord(char c)
{
    return c == ' ' || c == '\n' || c == '.' || c == ',';
}

bool endsWord(char c)
{
    return c == ' ' || c == '.' || c == ',' || c == '\r' || c == '\n';
}

} // namespace

char cp1252Lower(char c)
{
    // A signed char above 0x7F would be a negative index without the cast.
    return static_cast<char>(kLower[static_cast<unsigned char>(c)]);
}

std::string cp1252Lowered(std::string_view bytes)
{
    std::string out(bytes);
    for (char &c : out)
        c = cp1252Lower(c);
    return out;
}

FindMatcher::FindMatcher(std::string_view text, bool matchCase, bool wholeWord)
    : m_text(matchCase ? std::string(text) : cp1252Lowered(text)), m_matchCase(matchCase), m_wholeWord(wholeWord)
{
}

bool FindMatcher::matches(std::string_view message) const
{
    // Declared outside the block because message views it until the return.
    std::string lowered;
    if (!m_matchCase) {
        lowered = cp1252Lowered(message);
        message = lowered;
    }
    const auto at = message.find(m_text);
    if (at == std::string_view::npos)
        return false;
    if (!m_wholeWord)
        return true;
    const auto end = at + m_text.size();
    return (at == 0 || startsWord(message[at - 1])) && (end == message.size() || endsWord(message[end]));
}

} // namespace vt
