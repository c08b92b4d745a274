// Fixed-size records described by one table of fields. A record type's table
// names every field once, in file order, with its offset (and its width when
// it is text), and every run of bytes between fields as a gap:
//
//   template <> struct FieldTable<R> {
//       template <typename V> static constexpr void visit(V &v)
//       {
//           v(0, &R::id);
//           v(4, &R::message, 160);
//           v.gap(164, 2);
//       }
//   };
//
// encodeFields, decodeFields and tilesExactly all walk that one list. Gaps are
// written as zeros, unless the record keeps them in a `padding` array (then
// they are kept as read, in table order).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "store/bytecodec.h"
#include "store/datevalue.h"
#include "store/records.h"

namespace vt {

template <typename Record>
struct FieldTable;

// The width of a field from its type; 0 for text, whose width the table gives.
template <typename T>
constexpr std::size_t fieldWidth()
{
    if constexpr (std::is_same_v<T, char> || std::is_same_v<T, std::uint8_t>)
        return 1;
    else if constexpr (std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::uint16_t>)
        return 2;
    else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t> || std::is_same_v<T, float>)
        return 4;
    else if constexpr (std::is_same_v<T, DateValue>)
        return kDateValueSize;
    else if constexpr (requires { T::kSize; })
        return T::kSize; // a nested layout with its own codec
    else
        return 0;
}

// The codecs of the plain field types. A nested layout provides its own
// putField / getField beside its type.
inline void putField(ByteWriter &w, char *, std::size_t at, std::size_t, char v)
{
    w.u8(at, static_cast<std::uint8_t>(v));
}
inline void putField(ByteWriter &w, char *, std::size_t at, std::size_t, std::uint8_t v)
{
    w.u8(at, v);
}
inline void putField(ByteWriter &w, char *, std::size_t at, std::size_t, std::int16_t v)
{
    w.i16(at, v);
}
inline void putField(ByteWriter &w, char *, std::size_t at, std::size_t, std::uint16_t v)
{
    w.u16(at, v);
}
inline void putField(ByteWriter &w, char *, std::size_t at, std::size_t, std::int32_t v)
{
    w.i32(at, v);
}
inline void putField(ByteWriter &w, char *, std::size_t at, std::size_t, std::uint32_t v)
{
    w.u32(at, v);
}
inline void putField(ByteWriter &w, char *, std::size_t at, std::size_t, float v)
{
    w.u32(at, std::bit_cast<std::uint32_t>(v));
}
inline void putField(ByteWriter &w, char *, std::size_t at, std::size_t width, const std::string &v)
{
    w.text(at, width, v);
}
inline void putField(ByteWriter &, char *out, std::size_t at, std::size_t, const DateValue &v)
{
    encodeDateValue(v, out + at);
}

inline void getField(const ByteReader &r, const char *, std::size_t at, std::size_t, char &v)
{
    v = static_cast<char>(r.u8(at));
}
inline void getField(const ByteReader &r, const char *, std::size_t at, std::size_t, std::uint8_t &v)
{
    v = r.u8(at);
}
inline void getField(const ByteReader &r, const char *, std::size_t at, std::size_t, std::int16_t &v)
{
    v = r.i16(at);
}
inline void getField(const ByteReader &r, const char *, std::size_t at, std::size_t, std::uint16_t &v)
{
    v = r.u16(at);
}
inline void getField(const ByteReader &r, const char *, std::size_t at, std::size_t, std::int32_t &v)
{
    v = r.i32(at);
}
inline void getField(const ByteReader &r, const char *, std::size_t at, std::size_t, std::uint32_t &v)
{
    v = r.u32(at);
}
inline void getField(const ByteReader &r, const char *, std::size_t at, std::size_t, float &v)
{
    v = std::bit_cast<float>(r.u32(at));
}
inline void getField(const ByteReader &r, const char *, std::size_t at, std::size_t width, std::string &v)
{
    v = r.text(at, width);
}
inline void getField(const ByteReader &, const char *in, std::size_t at, std::size_t, DateValue &v)
{
    v = decodeDateValue(in + at);
}

namespace fieldtable_detail {

template <typename Record>
struct Encoder {
    const Record &record;
    char *out;
    ByteWriter w;
    std::size_t pad = 0;

    template <typename T>
    void operator()(std::size_t at, T Record::*field, std::size_t width = fieldWidth<T>())
    {
        putField(w, out, at, width, record.*field);
    }
    void gap(std::size_t at, std::size_t width)
    {
        if constexpr (requires { record.padding; }) {
            for (std::size_t i = 0; i < width; ++i)
                w.u8(at + i, record.padding[pad++]);
        }
    }
};

template <typename Record>
struct Decoder {
    Record record;
    const char *in;
    ByteReader r;
    std::size_t pad = 0;

    template <typename T>
    void operator()(std::size_t at, T Record::*field, std::size_t width = fieldWidth<T>())
    {
        getField(r, in, at, width, record.*field);
    }
    void gap(std::size_t at, std::size_t width)
    {
        if constexpr (requires { record.padding; }) {
            for (std::size_t i = 0; i < width; ++i)
                record.padding[pad++] = r.u8(at + i);
        }
    }
};

template <typename Record>
struct LayoutCheck {
    std::size_t next = 0;
    std::size_t gapBytes = 0;
    bool ok = true;

    template <typename T>
    constexpr void operator()(std::size_t at, T Record::*, std::size_t width = fieldWidth<T>())
    {
        ok = ok && at == next && width > 0;
        next = at + width;
    }
    constexpr void gap(std::size_t at, std::size_t width)
    {
        ok = ok && at == next && width > 0;
        next = at + width;
        gapBytes += width;
    }
};

} // namespace fieldtable_detail

// `out` points at Record::kSize bytes.
template <typename Record>
void encodeFields(const Record &record, char *out)
{
    fieldtable_detail::Encoder<Record> encoder{record, out, ByteWriter(out, Record::kSize)};
    FieldTable<Record>::visit(encoder);
}

template <typename Record>
Record decodeFields(const char *in)
{
    fieldtable_detail::Decoder<Record> decoder{Record{}, in, ByteReader(in)};
    FieldTable<Record>::visit(decoder);
    return decoder.record;
}

// The fields and gaps cover the record exactly, with no hole and no overlap.
// `gapBytes` is how many bytes the gaps hold.
template <typename Record>
constexpr bool tilesExactly(std::size_t gapBytes = 0)
{
    fieldtable_detail::LayoutCheck<Record> check;
    FieldTable<Record>::visit(check);
    return check.ok && check.next == Record::kSize && check.gapBytes == gapBytes;
}

} // namespace vt
