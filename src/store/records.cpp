#include "store/records.h"

#include "store/bytecodec.h"

namespace vt {
namespace {

// Field offsets. Each layout's last field must end exactly at its size.
namespace Occ {
constexpr std::size_t Date = 0, LastNotified = kOccasionLastNotifiedAt, Category = 24, Notify = 26, Message = 28;
static_assert(Message + kMessageWidth == OccasionRecord::kSize);
} // namespace Occ
namespace OccIdx {
constexpr std::size_t Date = 0, RecordOffset = 12, Notify = 16, Reserved = 18;
static_assert(Reserved + 2 == OccasionIndexEntry::kSize);
} // namespace OccIdx
namespace Mon {
constexpr std::size_t Notify = 0, Category = 2, PackedDate = 4, LastNotified = kMonthlyLastNotifiedAt, Weekday = 12, WeekOfMonth = 14,
                      Message = 16;
static_assert(Message + kMessageWidth == MonthlyOccasionRecord::kSize);
} // namespace Mon
namespace MonIdx {
constexpr std::size_t PackedDate = 0, Weekday = 4, Notify = 6, WeekOfMonth = 8, Reserved = 10, RecordOffset = 12;
static_assert(Reserved + 2 == RecordOffset && RecordOffset + 4 == MonthlyIndexEntry::kSize);
} // namespace MonIdx
static_assert(Occ::LastNotified - Occ::Date == kDateValueSize);

void putDate(ByteWriter &w, std::size_t off, const DateValue &v)
{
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

void encodeRecord(const OccasionRecord &r, char *out)
{
    ByteWriter w(out, OccasionRecord::kSize);
    putDate(w, Occ::Date, r.date);
    putDate(w, Occ::LastNotified, r.lastNotified);
    w.u8(Occ::Category, static_cast<std::uint8_t>(r.category));
    w.i16(Occ::Notify, r.notify);
    w.text(Occ::Message, kMessageWidth, r.message);
}

OccasionRecord decodeOccasionRecord(const char *in)
{
    const ByteReader r(in);
    OccasionRecord o;
    o.date = getDate(r, Occ::Date);
    o.lastNotified = getDate(r, Occ::LastNotified);
    o.category = static_cast<char>(r.u8(Occ::Category));
    o.notify = r.i16(Occ::Notify);
    o.message = r.text(Occ::Message, kMessageWidth);
    return o;
}

void encodeRecord(const OccasionIndexEntry &e, char *out)
{
    ByteWriter w(out, OccasionIndexEntry::kSize);
    putDate(w, OccIdx::Date, e.date);
    w.i32(OccIdx::RecordOffset, e.recordOffset);
    w.i16(OccIdx::Notify, e.notify);
}

OccasionIndexEntry decodeOccasionIndexEntry(const char *in)
{
    const ByteReader r(in);
    return OccasionIndexEntry{getDate(r, OccIdx::Date), r.i32(OccIdx::RecordOffset), r.i16(OccIdx::Notify)};
}

void encodeRecord(const MonthlyOccasionRecord &m, char *out)
{
    ByteWriter w(out, MonthlyOccasionRecord::kSize);
    w.i16(Mon::Notify, m.notify);
    w.u8(Mon::Category, static_cast<std::uint8_t>(m.category));
    w.i32(Mon::PackedDate, m.packedDate);
    w.i32(Mon::LastNotified, m.lastNotified);
    w.i16(Mon::Weekday, m.weekday);
    w.i16(Mon::WeekOfMonth, m.weekOfMonth);
    w.text(Mon::Message, kMessageWidth, m.message);
}

MonthlyOccasionRecord decodeMonthlyOccasionRecord(const char *in)
{
    const ByteReader r(in);
    MonthlyOccasionRecord m;
    m.notify = r.i16(Mon::Notify);
    m.category = static_cast<char>(r.u8(Mon::Category));
    m.packedDate = r.i32(Mon::PackedDate);
    m.lastNotified = r.i32(Mon::LastNotified);
    m.weekday = r.i16(Mon::Weekday);
    m.weekOfMonth = r.i16(Mon::WeekOfMonth);
    m.message = r.text(Mon::Message, kMessageWidth);
    return m;
}

void encodeRecord(const MonthlyIndexEntry &e, char *out)
{
    ByteWriter w(out, MonthlyIndexEntry::kSize);
    w.i32(MonIdx::PackedDate, e.packedDate);
    w.i16(MonIdx::Weekday, e.weekday);
    w.i16(MonIdx::Notify, e.notify);
    w.i16(MonIdx::WeekOfMonth, e.weekOfMonth);
    w.i32(MonIdx::RecordOffset, e.recordOffset);
}

MonthlyIndexEntry decodeMonthlyIndexEntry(const char *in)
{
    const ByteReader r(in);
    MonthlyIndexEntry e;
    e.packedDate = r.i32(MonIdx::PackedDate);
    e.weekday = r.i16(MonIdx::Weekday);
    e.notify = r.i16(MonIdx::Notify);
    e.weekOfMonth = r.i16(MonIdx::WeekOfMonth);
    e.recordOffset = r.i32(MonIdx::RecordOffset);
    return e;
}

OccasionIndexEntry indexEntryFor(const OccasionRecord &r, std::int32_t recordOffset)
{
    return OccasionIndexEntry{r.date, recordOffset, r.notify};
}

MonthlyIndexEntry indexEntryFor(const MonthlyOccasionRecord &r, std::int32_t recordOffset)
{
    return MonthlyIndexEntry{r.packedDate, r.weekday, r.notify, r.weekOfMonth, recordOffset};
}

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
