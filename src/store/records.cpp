/*
 * Converts the dated, annual and monthly records and their index entries between structs and fixed
 * byte layouts. Each FieldTable states a layout once, and encodeFields and decodeFields both work
 * from it, so writing and reading cannot disagree about an offset. A few readers bypass the tables
 * to fetch only part of a record, and repeat some offsets by hand. The indexEntryFor functions and
 * toOccasionRecord work on structs alone.
 */
#include "store/records.h"

#include <cstring>

#include "store/bytecodec.h"
#include "store/fieldtable.h"

namespace vt {
namespace {

constexpr std::size_t kOccasionMessageAt = 28;

void putDate(ByteWriter &w, std::size_t off, const DateValue &v)
{
    // Eight bytes of date and four of status make up kDateValueSize; getDate has to mirror this
    // split.
    w.f64(off, v.date);
    w.i32(off + 8, v.status);
}

DateValue getDate(const ByteReader &r, std::size_t off)
{
    return DateValue{r.f64(off), r.i32(off + 8)};
}

} // namespace

void encodeDateValue(const DateValue &v, char *out)
{
    ByteWriter w(out, kDateValueSize);
    putDate(w, 0, v);
}

DateValue decodeDateValue(const char *in)
{
    return getDate(ByteReader(in), 0);
}

// The layouts, each field once in file order; the bytes between fields are
// written as zeros.
template <>
struct FieldTable<OccasionRecord> {
    template <typename Visit>
    static constexpr void visit(Visit &v)
    {
        using R = OccasionRecord;
        v(0, &R::date);
        v(kOccasionLastNotifiedAt, &R::lastNotified);
        v(24, &R::category);
        v.gap(25, 1);
        v(26, &R::notify);
        v(kOccasionMessageAt, &R::message, kMessageWidth);
    }
};
// Fails the build when the fields and gaps do not fill the record. The 1 is the gap byte at 25;
// the message runs from 28 to 187, which ends the 188 bytes.
static_assert(tilesExactly<OccasionRecord>(1));

template <>
struct FieldTable<OccasionIndexEntry> {
    template <typename Visit>
    static constexpr void visit(Visit &v)
    {
        using E = OccasionIndexEntry;
        v(0, &E::date);
        v(12, &E::recordOffset);
        v(16, &E::notify);
        v.gap(18, 2);
    }
};
static_assert(tilesExactly<OccasionIndexEntry>(2));

template <>
struct FieldTable<MonthlyOccasionRecord> {
    template <typename Visit>
    static constexpr void visit(Visit &v)
    {
        using R = MonthlyOccasionRecord;
        v(0, &R::notify);
        v(2, &R::category);
        v.gap(3, 1);
        v(4, &R::packedDate);
        v(kMonthlyLastNotifiedAt, &R::lastNotified);
        v(12, &R::weekday);
        v(14, &R::weekOfMonth);
        v(16, &R::message, kMessageWidth);
    }
};
static_assert(tilesExactly<MonthlyOccasionRecord>(1));

template <>
struct FieldTable<MonthlyIndexEntry> {
    template <typename Visit>
    static constexpr void visit(Visit &v)
    {
        using E = MonthlyIndexEntry;
        v(0, &E::packedDate);
        v(4, &E::weekday);
        v(6, &E::notify);
        v(8, &E::weekOfMonth);
        v.gap(10, 2);
        v(12, &E::recordOffset);
    }
};
static_assert(tilesExactly<MonthlyIndexEntry>(2));

void encodeRecord(const OccasionRecord &r, char *out)
{
    encodeFields(r, out);
}

OccasionRecord decodeOccasionRecord(const char *in)
{
    return decodeFields<OccasionRecord>(in);
}

// The view points into `in`, so it is good only while the caller keeps those bytes. A field
// without a zero byte gives all 160 bytes, never reading past the record.
std::string_view occasionRecordMessage(const char *in)
{
    const char *p = in + kOccasionMessageAt;
    const void *z = std::memchr(p, 0, kMessageWidth);
    return std::string_view(p, z ? static_cast<std::size_t>(static_cast<const char *>(z) - p) : kMessageWidth);
}

// The message stays empty, so encoding this result over the stored record would wipe its text.
// Offsets 0, 24 and 26 repeat the OccasionRecord table and must change with it.
OccasionRecord decodeOccasionRecordHead(const char *in)
{
    const ByteReader r(in);
    OccasionRecord out;
    out.date = getDate(r, 0);
    out.lastNotified = getDate(r, kOccasionLastNotifiedAt);
    out.category = static_cast<char>(r.u8(24));
    out.notify = r.i16(26);
    return out;
}

void encodeRecord(const OccasionIndexEntry &e, char *out)
{
    encodeFields(e, out);
}

OccasionIndexEntry decodeOccasionIndexEntry(const char *in)
{
    return decodeFields<OccasionIndexEntry>(in);
}

std::int32_t indexEntryRecordOffset(const char *entry)
{
    // Repeats the 12 of both index tables; moving recordOffset in either one means changing this
    // too.
    return ByteReader(entry).i32(12);
}

void encodeRecord(const MonthlyOccasionRecord &m, char *out)
{
    encodeFields(m, out);
}

MonthlyOccasionRecord decodeMonthlyOccasionRecord(const char *in)
{
    return decodeFields<MonthlyOccasionRecord>(in);
}

void encodeRecord(const MonthlyIndexEntry &e, char *out)
{
    encodeFields(e, out);
}

MonthlyIndexEntry decodeMonthlyIndexEntry(const char *in)
{
    return decodeFields<MonthlyIndexEntry>(in);
}

OccasionIndexEntry indexEntryFor(const OccasionRecord &r, std::int32_t recordOffset)
{
    return OccasionIndexEntry{r.date, recordOffset, r.notify};
}

MonthlyIndexEntry indexEntryFor(const MonthlyOccasionRecord &r, std::int32_t recordOffset)
{
    // The values follow the member order of MonthlyIndexEntry. Three of them are 16-bit, so a swap
    // would still compile and put a wrong value in the index.
    return MonthlyIndexEntry{r.packedDate, r.weekday, r.notify, r.weekOfMonth, recordOffset};
}

// weekday and weekOfMonth have no place in an OccasionRecord and are dropped, so the result cannot
// be turned back into the monthly record.
OccasionRecord toOccasionRecord(const MonthlyOccasionRecord &m)
{
    OccasionRecord o;
    o.date = dateValueFromEpoch(m.packedDate);
    o.lastNotified = dateValueFromEpoch(m.lastNotified);
    o.category = m.category;
    o.notify = m.notify;
    o.message = m.message;
    return o;
}

} // namespace vt
