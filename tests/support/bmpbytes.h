// Windows bitmap files built from their documented layout, for the tests and
// the fuzz seeds of the picture reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vt::test {

struct BmpFixture {
    std::int32_t width = 0;
    std::int32_t height = 0; // negative: rows stored from the top
    std::uint16_t bitCount = 24;
    std::vector<std::uint32_t> palette; // 0xRRGGBB, written as the colour table
    std::uint32_t clrUsed = 0;
    std::uint32_t sizeImage = 0;
    std::int32_t pelsPerMeter = 3780;
    // One value per pixel, rows from the top: a palette index up to 8 bits,
    // else 0xRRGGBB (five bits each at 16 bits).
    std::vector<std::uint32_t> values;
};

inline void putLe(std::string &s, std::size_t at, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s[at + std::size_t(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// BITMAPFILEHEADER, a 40-byte BITMAPINFOHEADER, the colour table, then the
// rows, each padded to four bytes.
inline std::string encodeBmp(const BmpFixture &f)
{
    const std::uint32_t rows = f.height < 0 ? std::uint32_t(-std::int64_t(f.height)) : std::uint32_t(f.height);
    const std::size_t stride = ((std::size_t(f.width) * f.bitCount + 31) / 32) * 4;
    const std::size_t offBits = 14 + 40 + f.palette.size() * 4;
    std::string s(offBits + stride * rows, '\0');
    s[0] = 'B';
    s[1] = 'M';
    putLe(s, 2, s.size(), 4);
    putLe(s, 10, offBits, 4);
    putLe(s, 14, 40, 4);
    putLe(s, 18, std::uint32_t(f.width), 4);
    putLe(s, 22, std::uint32_t(f.height), 4);
    putLe(s, 26, 1, 2);
    putLe(s, 28, f.bitCount, 2);
    putLe(s, 34, f.sizeImage, 4);
    putLe(s, 38, std::uint32_t(f.pelsPerMeter), 4);
    putLe(s, 42, std::uint32_t(f.pelsPerMeter), 4);
    putLe(s, 46, f.clrUsed, 4);
    for (std::size_t i = 0; i < f.palette.size(); ++i) {
        const std::uint32_t c = f.palette[i];
        s[54 + i * 4] = static_cast<char>(c & 0xFF);
        s[54 + i * 4 + 1] = static_cast<char>((c >> 8) & 0xFF);
        s[54 + i * 4 + 2] = static_cast<char>((c >> 16) & 0xFF);
    }
    for (std::uint32_t y = 0; y < rows; ++y) {
        const std::uint32_t stored = f.height < 0 ? y : rows - 1 - y;
        const std::size_t rowAt = offBits + stored * stride;
        for (std::int32_t x = 0; x < f.width; ++x) {
            const std::uint32_t v = f.values.at(std::size_t(y) * std::size_t(f.width) + std::size_t(x));
            const std::size_t ux = std::size_t(x);
            switch (f.bitCount) {
            case 1:
            case 4:
            case 8: {
                const std::size_t bit = ux * f.bitCount;
                const unsigned shift = 8 - f.bitCount - unsigned(bit % 8);
                s[rowAt + bit / 8] = static_cast<char>(std::uint8_t(s[rowAt + bit / 8]) | (v << shift));
                break;
            }
            case 16: {
                const std::uint32_t r = (v >> 19) & 31, g = (v >> 11) & 31, b = (v >> 3) & 31;
                putLe(s, rowAt + ux * 2, (r << 10) | (g << 5) | b, 2);
                break;
            }
            default: putLe(s, rowAt + ux * (f.bitCount / 8), v, 3); break;
            }
        }
    }
    return s;
}

} // namespace vt::test
