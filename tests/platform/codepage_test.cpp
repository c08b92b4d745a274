/*
 * Checks conversion between Windows-1252 and UTF-8 in both directions, along with the ASCII test.
 * Table cases pin single characters, a sweep over all 256 byte values shows that nothing is lost
 * on the way to UTF-8 and back, and broken UTF-8 must turn into question marks.
 */
#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace vt {
namespace {

struct CodepageCase {
    std::string cp1252;
    std::string utf8;
};

class CodepageRoundTrip : public ::testing::TestWithParam<CodepageCase> {};

TEST_P(CodepageRoundTrip, BothDirections)
{
    EXPECT_EQ(cp1252ToUtf8(GetParam().cp1252), GetParam().utf8);
    EXPECT_EQ(utf8ToCp1252(GetParam().utf8), GetParam().cp1252);
}

// The five bytes 81, 8D, 8F, 90 and 9D have no character in Windows-1252 and map to the code
// points of the same number, which keeps them reversible. The last case gives its length because a
// zero byte would otherwise end the literal.
INSTANTIATE_TEST_SUITE_P(
    Table, CodepageRoundTrip,
    ::testing::Values(CodepageCase{"Anna", "Anna"}, CodepageCase{"\x80", "\xE2\x82\xAC"}, // euro sign
                      CodepageCase{"\x9F", "\xC5\xB8"},                                   // Y with diaeresis
                      CodepageCase{"\x96", "\xE2\x80\x93"},                               // en dash
                      CodepageCase{"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"}, CodepageCase{"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
                      CodepageCase{"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
                      CodepageCase{std::string("a\0b", 3), std::string("a\0b", 3)}));

TEST(Codepage, EveryByteSurvivesARoundTrip)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
}

TEST(Codepage, AsciiFoundWhereverAHighByteSits)
{
    // Words of eight bytes and the bytes after them are checked apart.
    const std::string plain(21, 'a');
    EXPECT_TRUE(isAscii(""));
    EXPECT_TRUE(isAscii(plain));
    EXPECT_TRUE(isAscii(std::string("\0\x7F", 2)));
    // With 21 bytes, these are the edges of two eight-byte words, 0 to 7 and 8 to 15, and of the
    // five-byte rest, 16 to 20.
    for (const std::size_t at : {0u, 7u, 8u, 15u, 16u, 20u}) {
        for (const char high : {'\x80', '\xFF'}) {
            std::string s = plain;
            s[at] = high;
            EXPECT_FALSE(isAscii(s)) << at;
        }
    }
}

TEST(Codepage, UnrepresentableAndMalformedBecomeQuestionMarks)
{
    // One question mark stands for a whole character, whether it took three bytes or four.
    EXPECT_EQ(utf8ToCp1252("\xE2\x82\xAC \xE6\x97\xA5 \xF0\x9F\x8E\x82"), "\x80 ? ?");
    EXPECT_EQ(utf8ToCp1252("a\xC3"), "a?");       // cut short at the end
    EXPECT_EQ(utf8ToCp1252("\xC3(x"), "?(x");     // bad continuation keeps the next byte
    EXPECT_EQ(utf8ToCp1252("\xC0\xAF"), "?");     // overlong
    EXPECT_EQ(utf8ToCp1252("\xED\xA0\x80"), "?"); // surrogate
    EXPECT_EQ(utf8ToCp1252("\xFF\xFE"), "??");
}

} // namespace
} // namespace vt
