#include "display/dib.h"

#include "platform/fileio.h"
#include "platform/messagebox.h"
#include "store/bytecodec.h"

namespace vt {
namespace {

// BITMAPFILEHEADER: type "BM", file size, two reserved words, offset of the bits.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint16_t kBitmapType = 0x4D42;
// BITMAPINFOHEADER and its successors (V2, V3, V4, V5) share the first 40
// bytes; the 12-byte OS/2 core header has another layout and is not read.
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kLongestInfoHeader = 124;
constexpr std::uint32_t kBiRgb = 0;

struct InfoHeader {
    std::uint32_t size;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t planes;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t sizeImage;
    std::int32_t xPelsPerMeter;
    std::int32_t yPelsPerMeter;
    std::uint32_t clrUsed;
};

InfoHeader readInfoHeader(const ByteReader &r)
{
    return {r.u32(0), r.i32(4), r.i32(8), r.u16(12), r.u16(14), r.u32(16), r.u32(20), r.i32(24), r.i32(28), r.u32(32)};
}

bool knownDepth(std::uint16_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The colour table's length: biClrUsed, or the full table of a paletted depth.
std::uint32_t paletteCount(const InfoHeader &h)
{
    if (h.clrUsed != 0)
        return h.clrUsed;
    return h.bitCount <= 8 ? (1u << h.bitCount) : 0;
}

std::uint32_t rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return 0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
}

} // namespace

void CDib::clear()
{
    *this = CDib();
}

std::uint32_t CDib::pixel(std::int32_t x, std::int32_t y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_pixels.empty())
        return 0;
    return m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
}

CDib::Status CDib::Read(const std::filesystem::path &file)
{
    clear();
    const auto bytes = readWholeFile(file, kMaxFileBytes);
    if (!bytes)
        return Status::NoFile;
    const Status status = ReadBytes(*bytes);
    if (status == Status::TooShort)
        showMessage(DibMessage::ReadError);
    return status;
}

CDib::Status CDib::ReadBytes(std::string_view bytes)
{
    clear();
    if (bytes.size() < kFileHeaderSize)
        return Status::TooShort;
    const ByteReader file(bytes.data());
    if (file.u16(0) != kBitmapType)
        return Status::NotBitmap;
    const std::uint64_t offBits = file.u32(10);
    const std::uint64_t total = bytes.size();

    // The info header must lie whole inside the file and before the bits.
    if (total < kFileHeaderSize + 4)
        return Status::Damaged;
    const std::uint32_t headerSize = ByteReader(bytes.data() + kFileHeaderSize).u32(0);
    if (headerSize < kInfoHeaderSize)
        return headerSize == 12 ? Status::Unsupported : Status::Damaged;
    if (headerSize > kLongestInfoHeader || kFileHeaderSize + headerSize > total)
        return Status::Damaged;
    const InfoHeader h = readInfoHeader(ByteReader(bytes.data() + kFileHeaderSize));

    if (h.planes != 1)
        return Status::Damaged;
    if (!knownDepth(h.bitCount) || h.compression != kBiRgb)
        return Status::Unsupported;
    // A negative height means rows stored from the top; INT32_MIN has no
    // positive counterpart and is refused with the other huge sizes.
    const std::int64_t rows = h.height < 0 ? -std::int64_t(h.height) : std::int64_t(h.height);
    if (h.width <= 0 || rows == 0 || h.width > kMaxSide || rows > kMaxSide || std::int64_t(h.width) * rows > kMaxPixels)
        return Status::Damaged;

    const std::uint32_t colours = paletteCount(h);
    if (colours > 256 || (h.bitCount <= 8 && colours > (1u << h.bitCount)))
        return Status::Damaged;
    const std::uint64_t tableStart = kFileHeaderSize + headerSize;
    const std::uint64_t tableEnd = tableStart + std::uint64_t(colours) * 4;
    if (offBits < tableEnd || offBits > total)
        return Status::Damaged;

    // Each row is padded to a multiple of four bytes. biSizeImage, where it
    // is given, must hold every row: a smaller value would leave the last
    // rows unread.
    const std::uint64_t stride = ((std::uint64_t(h.width) * h.bitCount + 31) / 32) * 4;
    const std::uint64_t needed = stride * std::uint64_t(rows);
    if (h.sizeImage != 0 && h.sizeImage < needed)
        return Status::Damaged;
    if (total - offBits < needed)
        return Status::Damaged;

    m_palette.reserve(colours);
    for (std::uint32_t i = 0; i < colours; ++i) {
        const ByteReader entry(bytes.data() + tableStart + std::size_t(i) * 4);
        // Stored blue, green, red, reserved.
        m_palette.push_back(rgb(entry.u8(2), entry.u8(1), entry.u8(0)) & 0xFFFFFFu);
    }

    m_width = h.width;
    m_height = std::int32_t(rows);
    m_bitCount = h.bitCount;
    m_pelsPerMeterX = h.xPelsPerMeter;
    m_pelsPerMeterY = h.yPelsPerMeter;
    m_pixels.resize(std::size_t(m_width) * std::size_t(m_height));

    const bool topDown = h.height < 0;
    for (std::int64_t stored = 0; stored < rows; ++stored) {
        const ByteReader row(bytes.data() + offBits + std::size_t(stored) * stride);
        const std::int64_t y = topDown ? stored : rows - 1 - stored;
        std::uint32_t *out = m_pixels.data() + std::size_t(y) * std::size_t(m_width);
        for (std::int32_t x = 0; x < m_width; ++x) {
            const std::size_t ux = std::size_t(x);
            std::uint32_t value = 0;
            switch (h.bitCount) {
            case 1:
            case 4:
            case 8: {
                const std::size_t bitPos = ux * h.bitCount;
                const unsigned shift = 8 - h.bitCount - unsigned(bitPos % 8);
                const std::uint32_t index = (row.u8(bitPos / 8) >> shift) & ((1u << h.bitCount) - 1);
                value = index < m_palette.size() ? (0xFF000000u | m_palette[index]) : 0xFF000000u;
                break;
            }
            case 16: {
                // BI_RGB at 16 bits is five bits each of red, green and blue.
                const std::uint16_t v = row.u16(ux * 2);
                const auto widen = [](unsigned five) { return std::uint8_t((five << 3) | (five >> 2)); };
                value = rgb(widen((v >> 10) & 31), widen((v >> 5) & 31), widen(v & 31));
                break;
            }
            case 24: value = rgb(row.u8(ux * 3 + 2), row.u8(ux * 3 + 1), row.u8(ux * 3)); break;
            default: value = rgb(row.u8(ux * 4 + 2), row.u8(ux * 4 + 1), row.u8(ux * 4)); break;
            }
            out[x] = value;
        }
    }
    return Status::Ok;
}

} // namespace vt
