/*
 * Checks how CDib turns the bytes of a BMP file into size, palette and pixels, and how it refuses
 * damaged input. Small fixtures go through test::encodeBmp and are read back pixel by pixel. A
 * second table starts from one good 8-bit file, spoils its length or a header field, and names the
 * status that must come back. A refused read has to leave the object null, whatever it held
 * before. The last test calls Read on real files while a recording message service catches what
 * the user would be told.
 */
#include <climits>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "display/dib.h"
#include "platform/messagebox.h"
#include "support/bmpbytes.h"
#include "support/testsupport.h"

namespace vt {
namespace {

using Status = CDib::Status;

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kGrey = 0x808080;

// Three pixels across (so every depth pads its rows) and two down.
struct GoodCase {
    const char *name;
    // Its pixels are listed in the same order as expected, as colours for 16 bits and up and as
    // palette indexes below that.
    test::BmpFixture fixture;
    std::vector<std::uint32_t> expected; // 0xRRGGBB, rows from the top
};

// The two true-colour cases with heights 2 and -2 share one pixel list and one expected picture,
// so the sign of the height may change the row order in the file but not the decoded result. In
// the 16-bit case grey comes back as 0x848484: 0x80 cut to five bits is 16, and 16 of 31 scaled to
// 255 is 132, or 0x84. Red, green, blue and white survive because 0 and 31 scale to 0 and 255
// exactly.
std::vector<GoodCase> goodCases()
{
    const std::vector<std::uint32_t> rgb = {kRed, kGreen, kBlue, kWhite, 0, kGrey};
    return {
        {"Mono", {3, 2, 1, {0, kWhite}, 0, 0, 3780, {1, 0, 1, 0, 1, 1}}, {kWhite, 0, kWhite, 0, kWhite, kWhite}},
        {"SixteenColours",
         {3, 2, 4, {0, kRed, kGreen, kBlue}, 4, 0, 3780, {1, 2, 3, 3, 2, 1}},
         {kRed, kGreen, kBlue, kBlue, kGreen, kRed}},
        {"Palette256",
         {3, 2, 8, std::vector<std::uint32_t>(256, kGrey), 0, 0, 3780, {0, 1, 2, 3, 4, 5}},
         std::vector<std::uint32_t>(6, kGrey)},
        // An index past a short colour table shows black.
        {"IndexPastTheTable",
         {3, 2, 8, {kRed, kBlue}, 2, 0, 3780, {0, 1, 7, 1, 0, 255}},
         {kRed, kBlue, 0, kBlue, kRed, 0}},
        {"HighColour", {3, 2, 16, {}, 0, 0, 3780, rgb}, {kRed, kGreen, kBlue, kWhite, 0, 0x848484}},
        {"TrueColour", {3, 2, 24, {}, 0, 0, 3780, rgb}, rgb},
        {"TrueColourFromTheTop", {3, -2, 24, {}, 0, 0, 3780, rgb}, rgb},
        {"ThirtyTwoBits", {3, 2, 32, {}, 0, 24, 3780, rgb}, rgb},
    };
}

class DibGoodFile : public ::testing::TestWithParam<GoodCase> {};

TEST_P(DibGoodFile, DecodesEveryPixel)
{
    const GoodCase &c = GetParam();
    CDib dib;
    ASSERT_EQ(dib.ReadBytes(test::encodeBmp(c.fixture)), Status::Ok);
    EXPECT_EQ(dib.width(), 3);
    // The height is 2 for the file stored from the top as well, so a negative height in the header
    // must not reach the caller.
    EXPECT_EQ(dib.height(), 2);
    EXPECT_EQ(dib.bitCount(), c.fixture.bitCount);
    EXPECT_EQ(dib.pelsPerMeterX(), 3780);
    // Decoded pixels carry 0xFF in the top byte, while the table holds plain 0xRRGGBB, so the byte
    // is added before comparing. Row 1, column 2 is entry 1 * 3 + 2 = 5.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(dib.pixel(x, y), 0xFF000000u | c.expected[std::size_t(y * 3 + x)]) << x << "," << y;
    }
    // Outside the picture the answer is 0 without the 0xFF top byte, which tells it apart from a
    // black pixel, 0xFF000000. Column 3 matters because the padding bytes of a row lie right
    // there.
    EXPECT_EQ(dib.pixel(3, 0), 0u);
    EXPECT_EQ(dib.pixel(0, -1), 0u);
}

INSTANTIATE_TEST_SUITE_P(Depths, DibGoodFile, ::testing::ValuesIn(goodCases()),
                         [](const auto &p) { return std::string(p.param.name); });

TEST(Dib, PaletteCountFollowsClrUsedOrTheDepth)
{
    CDib dib;
    // A used-colours count of 0 means the full table of the depth: 4 bits give 16 entries. The
    // 24-bit file below states its count of 2, and the 32-bit file has neither a count nor a
    // table.
    ASSERT_EQ(dib.ReadBytes(test::encodeBmp(
                  {3, 2, 4, std::vector<std::uint32_t>(16, kBlue), 0, 0, 3780, std::vector<std::uint32_t>(6, 0)})),
              Status::Ok);
    EXPECT_EQ(dib.palette().size(), 16u);
    EXPECT_EQ(dib.palette()[0], kBlue);
    // A true-colour file may still carry a short colour table.
    ASSERT_EQ(dib.ReadBytes(test::encodeBmp({3, 2, 24, {kRed, kGreen}, 2, 0, 3780, std::vector<std::uint32_t>(6, 0)})),
              Status::Ok);
    EXPECT_EQ(dib.palette(), (std::vector<std::uint32_t>{kRed, kGreen}));
    ASSERT_EQ(dib.ReadBytes(test::encodeBmp({3, 2, 32, {}, 0, 0, 3780, std::vector<std::uint32_t>(6, 0)})), Status::Ok);
    EXPECT_TRUE(dib.palette().empty());
}

// A damaged copy of a good 8-bit file: each is refused, leaves no picture and
// reads nothing past the end.
struct DamagedCase {
    const char *name;
    // Changes the encoded bytes in place and may shorten them.
    std::function<void(std::string &)> damage;
    Status expected;
};

// The colour table starts at byte 54 and takes 256 * 4 = 1024 bytes, so it ends at 1078. Each row
// is 3 bytes padded to 4, which makes 8 bytes for the two rows. The damaged cases are measured
// against these numbers.
std::string goodEightBit()
{
    return test::encodeBmp(
        {3, 2, 8, std::vector<std::uint32_t>(256, kGrey), 0, 0, 3780, std::vector<std::uint32_t>(6, 1)});
}

// Fits the four-byte header fields. The planes at 26 and the depth at 28 are two bytes each and go
// through putLe directly, since four bytes written at 26 would overwrite the depth as well.
void set32(std::string &s, std::size_t at, std::uint32_t v)
{
    test::putLe(s, at, v, 4);
}

// Offsets are those of the BMP headers: 10 start of the bits, 14 info header size, 18 width, 22
// height, 30 compression, 34 image size, 46 colours used. The statuses differ on purpose: a
// 12-byte header is a known older kind and so Unsupported, while 8 is no header size at all and so
// Damaged. INT_MIN has no positive counterpart, so a reader that simply negated the height would
// overflow. An image size of 7 is one less than the 8 bytes of the two padded rows.
std::vector<DamagedCase> damagedCases()
{
    return {
        {"Empty", [](std::string &s) { s.clear(); }, Status::TooShort},
        {"ThirteenBytes", [](std::string &s) { s.resize(13); }, Status::TooShort},
        {"NotBM", [](std::string &s) { s[1] = 'N'; }, Status::NotBitmap},
        {"HeaderOnly", [](std::string &s) { s.resize(14); }, Status::Damaged},
        {"InfoHeaderCut", [](std::string &s) { s.resize(30); }, Status::Damaged},
        {"CoreHeader", [](std::string &s) { set32(s, 14, 12); }, Status::Unsupported},
        {"HeaderSizeTiny", [](std::string &s) { set32(s, 14, 8); }, Status::Damaged},
        {"HeaderSizeHuge", [](std::string &s) { set32(s, 14, 0xFFFFFFF0u); }, Status::Damaged},
        {"TwoPlanes", [](std::string &s) { test::putLe(s, 26, 2, 2); }, Status::Damaged},
        {"SevenBits", [](std::string &s) { test::putLe(s, 28, 7, 2); }, Status::Unsupported},
        {"RunLengthCoded", [](std::string &s) { set32(s, 30, 1); }, Status::Unsupported},
        {"BitFields", [](std::string &s) { set32(s, 30, 3); }, Status::Unsupported},
        {"ZeroWidth", [](std::string &s) { set32(s, 18, 0); }, Status::Damaged},
        {"NegativeWidth", [](std::string &s) { set32(s, 18, std::uint32_t(-3)); }, Status::Damaged},
        {"ZeroHeight", [](std::string &s) { set32(s, 22, 0); }, Status::Damaged},
        {"MostNegativeHeight", [](std::string &s) { set32(s, 22, std::uint32_t(INT_MIN)); }, Status::Damaged},
        {"WidthOverTheLimit", [](std::string &s) { set32(s, 18, 16385); }, Status::Damaged},
        {"TooManyPixels",
         [](std::string &s) {
             // 16384 by 16384 is 2 to the 28th pixels, which at 8 bits asks for 256 MiB of rows
             // from a file of about one kilobyte.
             set32(s, 18, 16384);
             set32(s, 22, 16384);
         },
         Status::Damaged},
        {"WidthPastTheBits", [](std::string &s) { set32(s, 18, 4000); }, Status::Damaged},
        {"PaletteOverTheDepth", [](std::string &s) { set32(s, 46, 257); }, Status::Damaged},
        {"PaletteCountHuge", [](std::string &s) { set32(s, 46, 0xFFFFFFFFu); }, Status::Damaged},
        {"BitsInsideThePalette", [](std::string &s) { set32(s, 10, 54 + 100); }, Status::Damaged},
        {"BitsPastTheEnd", [](std::string &s) { set32(s, 10, 0xFFFFFFFFu); }, Status::Damaged},
        {"LastRowCut", [](std::string &s) { s.pop_back(); }, Status::Damaged},
        {"SizeImageShort", [](std::string &s) { set32(s, 34, 7); }, Status::Damaged},
    };
}

class DibDamagedFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DibDamagedFile, IsRefused)
{
    std::string bytes = goodEightBit();
    GetParam().damage(bytes);
    CDib dib;
    // Shows that the undamaged bytes are accepted, so a refusal below comes from the damage. It
    // reads into a temporary to keep dib untouched until its own read.
    ASSERT_EQ(CDib().ReadBytes(goodEightBit()), Status::Ok);
    EXPECT_EQ(dib.ReadBytes(bytes), GetParam().expected);
    EXPECT_TRUE(dib.isNull());
    EXPECT_EQ(dib.width(), 0);
    EXPECT_TRUE(dib.palette().empty());
}

INSTANTIATE_TEST_SUITE_P(Headers, DibDamagedFile, ::testing::ValuesIn(damagedCases()),
                         [](const auto &p) { return std::string(p.param.name); });

TEST(Dib, FailedReadDropsTheEarlierPicture)
{
    CDib dib;
    ASSERT_EQ(dib.ReadBytes(goodEightBit()), Status::Ok);
    // Forty bytes hold the whole 14-byte file header but cut the info header, which would end at
    // 54; that makes it Damaged and not TooShort.
    EXPECT_EQ(dib.ReadBytes(goodEightBit().substr(0, 40)), Status::Damaged);
    EXPECT_TRUE(dib.isNull());
    EXPECT_TRUE(dib.palette().empty());
}

// Only a file cut inside its file header is worth a message; a missing file,
// a folder or a file of another kind is just not drawn.
TEST(Dib, ReadFromFileMessagesOnlyACutHeader)
{
    test::TempDataRoot root;
    RecordingMessageService messages;
    // Routes messages to the recorder for the rest of the test, so it has to stand before the
    // first Read.
    ScopedMessageService scoped(&messages);
    const auto dir = root.path();
    test::writeFile(dir / "good.bmp", goodEightBit());
    // Seven bytes with the right signature: shorter than the 14-byte file header, so the length
    // decides.
    test::writeFile(dir / "short.bmp", "BM12345");
    // Longer than 14 bytes, so the wrong signature decides and not the length.
    test::writeFile(dir / "other.bmp", "GIF89a and more bytes");
    std::filesystem::create_directory(dir / "folder.bmp");

    CDib dib;
    EXPECT_EQ(dib.Read(dir / "good.bmp"), Status::Ok);
    EXPECT_EQ(dib.width(), 3);
    EXPECT_EQ(dib.Read(dir / "missing.bmp"), Status::NoFile);
    EXPECT_EQ(dib.Read(dir / "folder.bmp"), Status::NoFile);
    EXPECT_EQ(dib.Read(dir / "other.bmp"), Status::NotBitmap);
    // Checked before short.bmp is read, so that the single message found afterwards can come from
    // that file alone.
    EXPECT_TRUE(messages.texts().empty());
    EXPECT_EQ(dib.Read(dir / "short.bmp"), Status::TooShort);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{DibMessage::ReadError});
    EXPECT_TRUE(dib.isNull());
}

} // namespace
} // namespace vt
