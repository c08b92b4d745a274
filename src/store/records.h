#pragma once

// The dated, annual and monthly occasion records and their index entries, with
// their codecs. Every record is a fixed-size little-endian byte layout, encoded
// and decoded field by field (bytecodec.h), never by laying a struct over the
// bytes. Text fields are byte strings in the file's code page (Windows-1252),
// zero-filled.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/datevalue.h"
#include "store/recordwalk.h"
#include "store/timestamp32.h"

namespace vt {

constexpr std::size_t kDateValueSize = 12;
constexpr std::size_t kMessageWidth = 160;

// Where the last-notified field starts in a dated occasion record and in a
// monthly one: the only bytes the notification scan changes in place.
constexpr std::size_t kOccasionLastNotifiedAt = 12;
constexpr std::size_t kMonthlyLastNotifiedAt = 8;

// One dated occasion (vtcal<year>.vdb, yearly.vdb, alerts.vdb, weekly.vdb).
struct OccasionRecord {
    static constexpr std::size_t kSize = 188;
    DateValue date;
    DateValue lastNotified;
    char category = 0;
    std::int16_t notify = 0;
    std::string message; // bytes, at most 159 are stored

    friend bool operator==(const OccasionRecord &, const OccasionRecord &) = default;
};

// One entry of the .idx beside a dated or annual .vdb.
struct OccasionIndexEntry {
    static constexpr std::size_t kSize = 20;
    DateValue date;
    std::int32_t recordOffset = 0;
    std::int16_t notify = 0;

    friend bool operator==(const OccasionIndexEntry &, const OccasionIndexEntry &) = default;
};

// One occasion on the nth weekday of every month (monthly.vdb). packedDate is
// a TimeStamp32 of (shown year, weekOfMonth, weekday, hour, minute, DateFlags).
struct MonthlyOccasionRecord {
    static constexpr std::size_t kSize = 176;
    std::int16_t notify = 0;
    char category = 0;
    TimeStamp32 packedDate = 0;
    TimeStamp32 lastNotified = 0;
    std::int16_t weekday = 0;     // 1 = Sunday ... 7 = Saturday
    std::int16_t weekOfMonth = 0; // 1-4
    std::string message;

    friend bool operator==(const MonthlyOccasionRecord &, const MonthlyOccasionRecord &) = default;
};

struct MonthlyIndexEntry {
    static constexpr std::size_t kSize = 16;
    TimeStamp32 packedDate = 0;
    std::int16_t weekday = 0;
    std::int16_t notify = 0;
    std::int16_t weekOfMonth = 0;
    std::int32_t recordOffset = 0;

    friend bool operator==(const MonthlyIndexEntry &, const MonthlyIndexEntry &) = default;
};

// Codecs. `out` and `in` point at exactly kSize bytes.
void encodeDateValue(const DateValue &v, char *out);
DateValue decodeDateValue(const char *in);

void encodeRecord(const OccasionRecord &r, char *out);
void encodeRecord(const OccasionIndexEntry &e, char *out);
void encodeRecord(const MonthlyOccasionRecord &r, char *out);
void encodeRecord(const MonthlyIndexEntry &e, char *out);

OccasionRecord decodeOccasionRecord(const char *in);
// All but the message, for readers that look at many records and show few.
OccasionRecord decodeOccasionRecordHead(const char *in);
// The message where it lies in the record's bytes (up to its first zero
// byte), for readers that keep the bytes and copy no message.
std::string_view occasionRecordMessage(const char *in);
OccasionIndexEntry decodeOccasionIndexEntry(const char *in);
// The recordOffset of an OccasionIndexEntry or a MonthlyIndexEntry: both
// layouts keep it at byte 12.
std::int32_t indexEntryRecordOffset(const char *entry);
MonthlyOccasionRecord decodeMonthlyOccasionRecord(const char *in);
MonthlyIndexEntry decodeMonthlyIndexEntry(const char *in);

// The record as a byte string of its size.
template <typename Record>
std::string encodeToBytes(const Record &r)
{
    std::string out(Record::kSize, '\0');
    encodeRecord(r, out.data());
    return out;
}

// Every whole record of a file's bytes; a trailing partial record is ignored.
template <typename Record, typename Decode>
std::vector<Record> decodeAll(std::string_view bytes, Decode decode)
{
    std::vector<Record> out;
    out.reserve(bytes.size() / Record::kSize);
    for (const RecordAt r : recordsOf(bytes, Record::kSize))
        out.push_back(decode(r.data()));
    return out;
}

// Index entries built from their records.
OccasionIndexEntry indexEntryFor(const OccasionRecord &r, std::int32_t recordOffset);
MonthlyIndexEntry indexEntryFor(const MonthlyOccasionRecord &r, std::int32_t recordOffset);

// A monthly record shown where dated records are expected: both stamps become
// DateValues of the same local fields; category, notify and message are copied.
OccasionRecord toOccasionRecord(const MonthlyOccasionRecord &m);

} // namespace vt
