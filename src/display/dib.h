#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace vt {

// A Windows device-independent bitmap file (.bmp) read into plain pixels.
// Only uncompressed (BI_RGB) pictures of 1, 4, 8, 16, 24 or 32 bits per pixel
// with a BITMAPINFOHEADER or one of its longer successors are read. Every
// header field is checked against the file's length and the limits below
// before anything is allocated, so a damaged or hostile file is refused, not
// read past its end.
class CDib {
public:
    // Files above this size are not read at all.
    static constexpr std::uint64_t kMaxFileBytes = 64u << 20;
    // A side longer than this, or more pixels than kMaxPixels, is refused.
    static constexpr std::int32_t kMaxSide = 16384;
    static constexpr std::int64_t kMaxPixels = std::int64_t(1) << 25;

    enum class Status {
        Ok,
        NoFile,      // missing, not a regular file, too large, or not readable
        TooShort,    // fewer than the 14 bytes of the file header
        NotBitmap,   // the file does not start with "BM"
        Damaged,     // a header field is out of range or the bits are missing
        Unsupported, // compressed, or a header or depth this reader does not know
    };

    // Reads a file. A file shorter than its file header shows the message
    // "Bitmap could not be read! (read error 1)"; every other failure is
    // silent (a missing picture is simply not drawn). On failure the object
    // holds no picture.
    [[nodiscard]] Status Read(const std::filesystem::path &file);
    // The same over bytes already in memory, without any message.
    [[nodiscard]] Status ReadBytes(std::string_view bytes);

    bool isNull() const { return m_pixels.empty(); }
    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    int bitCount() const { return m_bitCount; }
    // biXPelsPerMeter and biYPelsPerMeter as stored (0 when the file leaves them out).
    std::int32_t pelsPerMeterX() const { return m_pelsPerMeterX; }
    std::int32_t pelsPerMeterY() const { return m_pelsPerMeterY; }
    // The colour table as 0xRRGGBB values: biClrUsed entries, or 2, 16 or 256
    // for 1, 4 and 8 bits when biClrUsed is 0; none for deeper pictures that
    // do not name a count.
    const std::vector<std::uint32_t> &palette() const { return m_palette; }
    // Rows from the top, each pixel 0xFFRRGGBB (the layout of
    // QImage::Format_RGB32). A palette index past the colour table is black.
    const std::vector<std::uint32_t> &pixels() const { return m_pixels; }
    std::uint32_t pixel(std::int32_t x, std::int32_t y) const;

    void clear();

private:
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    int m_bitCount = 0;
    std::int32_t m_pelsPerMeterX = 0;
    std::int32_t m_pelsPerMeterY = 0;
    std::vector<std::uint32_t> m_palette;
    std::vector<std::uint32_t> m_pixels;
};

namespace DibMessage {
inline constexpr const char *ReadError = "Bitmap could not be read! (read error 1)";
} // namespace DibMessage

} // namespace vt
