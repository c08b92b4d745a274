#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vt {

// Little-endian field access inside a fixed-size record buffer. Every record
// codec goes through these, so no struct is ever laid over file bytes.
class ByteWriter {
public:
    explicit ByteWriter(char *buffer, std::size_t size) : m_buf(buffer), m_size(size) { std::memset(m_buf, 0, m_size); }

    void u8(std::size_t off, std::uint8_t v) { m_buf[off] = static_cast<char>(v); }
    void u16(std::size_t off, std::uint16_t v)
    {
        u8(off, static_cast<std::uint8_t>(v));
        u8(off + 1, static_cast<std::uint8_t>(v >> 8));
    }
    void i16(std::size_t off, std::int16_t v) { u16(off, static_cast<std::uint16_t>(v)); }
    void u32(std::size_t off, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            u8(off + i, static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void i32(std::size_t off, std::int32_t v) { u32(off, static_cast<std::uint32_t>(v)); }
    void u64(std::size_t off, std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            u8(off + i, static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void f64(std::size_t off, double v) { u64(off, std::bit_cast<std::uint64_t>(v)); }
    // A zero-filled text field of `width` bytes. At most width - 1 bytes are
    // copied, so the stored text always ends with a zero.
    void text(std::size_t off, std::size_t width, std::string_view s)
    {
        const std::size_t n = s.size() < width ? s.size() : width - 1;
        std::memcpy(m_buf + off, s.data(), n);
    }

private:
    char *m_buf;
    std::size_t m_size;
};

class ByteReader {
public:
    explicit ByteReader(const char *buffer) : m_buf(buffer) {}

    std::uint8_t u8(std::size_t off) const { return static_cast<std::uint8_t>(m_buf[off]); }
    std::uint16_t u16(std::size_t off) const { return static_cast<std::uint16_t>(u8(off) | (u8(off + 1) << 8)); }
    std::int16_t i16(std::size_t off) const { return static_cast<std::int16_t>(u16(off)); }
    // The files are little-endian. On a little-endian machine that is a
    // plain load, which the compiler does not find in the byte loop itself;
    // scans and month pages decode millions of fields.
    std::uint32_t u32(std::size_t off) const { return little<std::uint32_t>(off); }
    std::int32_t i32(std::size_t off) const { return static_cast<std::int32_t>(u32(off)); }
    std::uint64_t u64(std::size_t off) const { return little<std::uint64_t>(off); }
    double f64(std::size_t off) const { return std::bit_cast<double>(u64(off)); }
    // Text up to the first zero byte, never past `width`.
    std::string text(std::size_t off, std::size_t width) const
    {
        const char *p = m_buf + off;
        const void *z = std::memchr(p, 0, width);
        return std::string(p, z ? static_cast<const char *>(z) - p : width);
    }

private:
    template <typename T>
    T little(std::size_t off) const
    {
        T v = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&v, m_buf + off, sizeof v);
        } else {
            for (int i = static_cast<int>(sizeof v) - 1; i >= 0; --i)
                v = static_cast<T>((v << 8) | u8(off + static_cast<std::size_t>(i)));
        }
        return v;
    }

    const char *m_buf;
};

} // namespace vt
