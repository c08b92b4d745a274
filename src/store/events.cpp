/*
 * Builds reminder events, stores them as fixed-size records in two files and marks them as fired.
 * One field table drives both encoding and decoding, so the layout is stated once. readEvents
 * hands out decoded records with their byte offsets; stampEvent takes such an offset back together
 * with the record as it was read, and writes only after finding the same record still there. The
 * date's day field holds a day code rather than a calendar day, and the weekday and file helpers
 * work from that code.
 */
#include "store/events.h"

#include <fcntl.h>

#include "platform/fileio.h"
#include "store/bytecodec.h"
#include "store/fieldtable.h"
#include "store/folderlock.h"
#include "store/recordfile.h"
#include "store/records.h"
#include "store/recordwalk.h"

namespace vt {
namespace {

namespace Ev {
constexpr std::size_t Date = 0, LastNotified = 12; // what stampEvent writes
} // namespace Ev

constexpr int kEventYear = 1000;

// Empty when the stored date cannot be read; the accessors below turn that into 0.
std::optional<DateFields> fieldsOf(const EventRecord &r)
{
    return readDateValue(r.date);
}

} // namespace

int EventRecord::dayCode() const
{
    const auto f = fieldsOf(*this);
    return f ? f->day : 0;
}

bool EventRecord::isWeekly() const
{
    // An unreadable date gives code 0, which falls outside 2 to 8 and so counts as not weekly.
    const int code = dayCode();
    return code >= 2 && code <= 8;
}

int EventRecord::weekday() const
{
    // Code 2 gives 1 (Sunday) and code 8 gives 7 (Saturday), the reverse of the shift in
    // makeWeeklyEvent.
    return isWeekly() ? dayCode() - 1 : 0;
}

int EventRecord::hour() const
{
    const auto f = fieldsOf(*this);
    return f ? f->hour : 0;
}

int EventRecord::minute() const
{
    const auto f = fieldsOf(*this);
    return f ? f->minute : 0;
}

DateValue eventNeverFired()
{
    return makeDateValue(0, 1, 1);
}

EventRecord makeDailyEvent(int hour, int minute, std::string message)
{
    EventRecord r;
    r.date = makeDateValue(kEventYear, 1, kDailyDayCode, hour, minute, 0);
    r.lastNotified = eventNeverFired();
    r.message = std::move(message);
    return r;
}

EventRecord makeWeeklyEvent(int weekday, int hour, int minute, std::string message)
{
    EventRecord r = makeDailyEvent(hour, minute, std::move(message));
    // Replaces the daily date and keeps the rest. `weekday` must be 1 to 7: 7 is stored as code 8,
    // while 0 would be stored as code 1, an every-day event.
    r.date = makeDateValue(kEventYear, 1, weekday + 1, hour, minute, 0);
    return r;
}

const char *eventFileName(EventFile file)
{
    return file == EventFile::Weekly ? "weekly.vdb" : "alerts.vdb";
}

std::filesystem::path eventFilePath(const std::filesystem::path &folder, EventFile file)
{
    return folder / eventFileName(file);
}

EventFile eventFileFor(int dayCode)
{
    return dayCode >= 2 && dayCode <= 8 ? EventFile::Weekly : EventFile::Daily;
}

template <>
struct FieldTable<EventRecord> {
    template <typename Visit>
    static constexpr void visit(Visit &v)
    {
        using E = EventRecord;
        v(0, &E::date);
        v(Ev::LastNotified, &E::lastNotified);
        v(24, &E::active);
        v(26, &E::notify);
        v(28, &E::message, kMessageWidth);
    }
};
// Offsets and widths must meet end to end: 0+12, 12+12, 24+2, 26+2 and 28+160 reach 188. Moving or
// resizing a field without adjusting the others stops the build.
static_assert(tilesExactly<EventRecord>());

DateValue firedEventDate(const EventRecord &r)
{
    const auto f = fieldsOf(r);
    // A date with code 12 at 7:30 comes back with code 1 at 7:30. Codes below 9 and unreadable
    // dates are returned as stored.
    if (!f || f->day < 9)
        return r.date;
    return makeDateValue(kEventYear, 1, kDailyDayCode, f->hour, f->minute, 0);
}

void encodeRecord(const EventRecord &r, char *out)
{
    encodeFields(r, out);
}

EventRecord decodeEventRecord(const char *in)
{
    return decodeFields<EventRecord>(in);
}

std::vector<EventEntry> readEvents(const std::filesystem::path &folder, EventFile file)
{
    std::vector<EventEntry> out;
    const auto bytes = readRecordFile(eventFilePath(folder, file), EventRecord::kSize);
    if (!bytes)
        return out;
    // The offset is kept because stampEvent needs it to find the record again.
    for (const RecordAt r : recordsOf(*bytes, EventRecord::kSize))
        out.push_back(EventEntry{file, static_cast<std::int64_t>(r.offset), decodeEventRecord(r.data())});
    return out;
}

std::vector<EventEntry> readEvents(const std::filesystem::path &folder)
{
    auto out = readEvents(folder, EventFile::Daily);
    auto weekly = readEvents(folder, EventFile::Weekly);
    out.insert(out.end(), weekly.begin(), weekly.end());
    return out;
}

bool stampEvent(const std::filesystem::path &folder, EventFile file, std::int64_t offset, const EventRecord &expected,
                const DateValue &firedAt)
{
    // Under the folder lock, so a stamp never lands in a file that an editor
    // is replacing at the same moment.
    const FolderLock lock(folder, FolderLock::Mode::Exclusive);
    if (!lock.held())
        return false;
    UniqueFd fd = openFile(eventFilePath(folder, file), O_RDWR);
    if (!fd)
        return false;
    const auto size = fileSize(fd.get());
    // The offset comes from an earlier read, and the file may have become shorter since.
    if (!size || !holdsRecordAt(static_cast<std::uint64_t>(*size), offset, EventRecord::kSize))
        return false;
    // Compared as stored bytes: a NaN date is unequal to itself.
    const auto current = readAt(fd.get(), offset, EventRecord::kSize);
    if (!current || current->size() != EventRecord::kSize ||
        encodeToBytes(decodeEventRecord(current->data())) != encodeToBytes(expected))
        return false;
    // The date and the stamp are next to each other: one write puts down both.
    static_assert(Ev::LastNotified == Ev::Date + kDateValueSize);
    // Bytes 0 to 11 hold the date and 12 to 23 the firing time, in file order.
    char stamp[2 * kDateValueSize];
    encodeDateValue(firedEventDate(expected), stamp);
    encodeDateValue(firedAt, stamp + kDateValueSize);
    // A code of 9 or more writes all 24 bytes; otherwise the second half alone goes out, leaving
    // the stored date untouched.
    if (expected.dayCode() >= 9)
        return writeAllAt(fd.get(), std::string_view(stamp, sizeof stamp), offset + Ev::Date);
    return writeAllAt(fd.get(), std::string_view(stamp + kDateValueSize, kDateValueSize), offset + Ev::LastNotified);
}

} // namespace vt
