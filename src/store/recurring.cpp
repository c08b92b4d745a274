#include "store/recurring.h"

#include <fcntl.h>
#include <limits>
#include <set>

#include "platform/fileio.h"
#include "store/bytecodec.h"
#include "store/recordfile.h"
#include "store/records.h"
#include "store/recordwalk.h"

namespace vt {
namespace {

namespace Rec {
constexpr std::size_t Id = 0, Start = 4, End = 8, TimeOfDay = 12, LastNotified = 16, Message = 20, RuleType = 180,
                      Unit = 182, Every = 184, WeekOfMonth = 186, Weekday = 188, Years = 190, Notify = 192,
                      AdvanceUnit = 194, HasEnd = 196, HasTime = 198, Category = 200, Reserved = 201;
static_assert(Message + kMessageWidth == RuleType);
static_assert(Reserved + 3 == RecurringRecord::kSize);
} // namespace Rec

std::filesystem::path recurPath(const std::filesystem::path &folder)
{
    return folder / kRecurFileName;
}

std::int32_t idAt(const std::string &bytes, std::size_t off)
{
    return ByteReader(bytes.data() + off).i32(Rec::Id);
}

// The id after the last record's. Ids are unique within the file; where the
// last id + 1 would not be (a file written elsewhere, or the top of the
// range), the first free id above all others, else the lowest free one.
std::int32_t nextId(const std::string &bytes)
{
    if (bytes.empty())
        return 1;
    std::set<std::int32_t> used;
    for (const RecordAt r : recordsOf(bytes, RecurringRecord::kSize))
        used.insert(idAt(bytes, r.offset));
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    const std::int64_t afterLast = std::int64_t(idAt(bytes, bytes.size() - RecurringRecord::kSize)) + 1;
    if (afterLast >= 1 && afterLast <= kMax && !used.count(static_cast<std::int32_t>(afterLast)))
        return static_cast<std::int32_t>(afterLast);
    const std::int64_t afterMax = std::int64_t(*used.rbegin()) + 1;
    if (afterMax >= 1 && afterMax <= kMax)
        return static_cast<std::int32_t>(afterMax);
    std::int32_t id = 1;
    while (used.count(id))
        ++id;
    return id;
}

} // namespace

void encodeRecord(const RecurringRecord &r, char *out)
{
    ByteWriter w(out, RecurringRecord::kSize);
    w.i32(Rec::Id, r.id);
    w.i32(Rec::Start, r.start);
    w.i32(Rec::End, r.end);
    w.i32(Rec::TimeOfDay, r.timeOfDay);
    w.i32(Rec::LastNotified, r.lastNotified);
    w.text(Rec::Message, kMessageWidth, r.message);
    w.i16(Rec::RuleType, r.ruleType);
    w.i16(Rec::Unit, r.unit);
    w.i16(Rec::Every, r.every);
    w.i16(Rec::WeekOfMonth, r.weekOfMonth);
    w.i16(Rec::Weekday, r.weekday);
    w.i16(Rec::Years, r.years);
    w.i16(Rec::Notify, r.notify);
    w.i16(Rec::AdvanceUnit, r.advanceUnit);
    w.i16(Rec::HasEnd, r.hasEnd);
    w.i16(Rec::HasTime, r.hasTime);
    w.u8(Rec::Category, static_cast<std::uint8_t>(r.category));
}

RecurringRecord decodeRecurringRecord(const char *in)
{
    const ByteReader b(in);
    RecurringRecord r;
    r.id = b.i32(Rec::Id);
    r.start = b.i32(Rec::Start);
    r.end = b.i32(Rec::End);
    r.timeOfDay = b.i32(Rec::TimeOfDay);
    r.lastNotified = b.i32(Rec::LastNotified);
    r.message = b.text(Rec::Message, kMessageWidth);
    r.ruleType = b.i16(Rec::RuleType);
    r.unit = b.i16(Rec::Unit);
    r.every = b.i16(Rec::Every);
    r.weekOfMonth = b.i16(Rec::WeekOfMonth);
    r.weekday = b.i16(Rec::Weekday);
    r.years = b.i16(Rec::Years);
    r.notify = b.i16(Rec::Notify);
    r.advanceUnit = b.i16(Rec::AdvanceUnit);
    r.hasEnd = b.i16(Rec::HasEnd);
    r.hasTime = b.i16(Rec::HasTime);
    r.category = static_cast<char>(b.u8(Rec::Category));
    return r;
}

bool fillWeekFields(RecurringRecord &r)
{
    const auto start = readTimeStamp32(r.start);
    if (!start)
        return false;
    r.weekday = static_cast<std::int16_t>(start->weekday + 1);
    // A start in the fifth week falls on the first such weekday of each month.
    r.weekOfMonth = static_cast<std::int16_t>(start->day >= 29 ? 1 : (start->day + 6) / 7);
    return true;
}

std::int64_t recurringAdvanceSeconds(const RecurringRecord &r)
{
    if (r.notify <= 1)
        return 0;
    const std::int64_t unit = r.advanceUnit == 1 ? 3600 : r.advanceUnit == 2 ? 60 : 86400;
    return std::int64_t(r.notify - 1) * unit;
}

std::vector<RecurringEntry> readRecurring(const std::filesystem::path &folder)
{
    std::vector<RecurringEntry> out;
    const auto bytes = readRecordFile(recurPath(folder), RecurringRecord::kSize);
    if (!bytes)
        return out;
    for (const RecordAt r : recordsOf(*bytes, RecurringRecord::kSize))
        out.push_back(RecurringEntry{static_cast<std::int64_t>(r.offset), decodeRecurringRecord(r.data())});
    return out;
}

DbResult saveRecurring(const std::filesystem::path &folder, RecurringRecord record, std::int32_t editedId,
                       const Clock &clock, FolderAccess access, std::int32_t *savedId)
{
    if (access == FolderAccess::ReadOnly)
        return DbResult::failure(DbMessage::NoPermission);
    record.lastNotified = timeStamp32FromEpoch(clock.now()).value_or(record.lastNotified);
    fillWeekFields(record);
    bool gone = false;
    const auto result = updateRecordFile(recurPath(folder), RecurringRecord::kSize, false, [&](std::string &bytes) {
        if (editedId == 0) {
            record.id = nextId(bytes);
            bytes += encodeToBytes(record);
            return true;
        }
        for (const RecordAt r : recordsOf(bytes, RecurringRecord::kSize)) {
            if (idAt(bytes, r.offset) == editedId) {
                record.id = editedId;
                bytes.replace(r.offset, RecurringRecord::kSize, encodeToBytes(record));
                return true;
            }
        }
        gone = true;
        return false;
    });
    if (gone)
        return DbResult::failure(RecurMessage::EntryGone);
    if (result != UpdateResult::Ok)
        return DbResult::failure(DbMessage::CouldNotOpen);
    if (savedId)
        *savedId = record.id;
    return DbResult::success(1);
}

RecurringLookup findRecurring(const std::filesystem::path &folder, std::int32_t id)
{
    RecurringLookup out;
    const auto path = recurPath(folder);
    const auto bytes = readRecordFile(path, RecurringRecord::kSize);
    if (!bytes || (bytes->empty() && !std::filesystem::exists(path))) {
        out.result = DbResult::failure(DbMessage::CouldNotOpen);
        return out;
    }
    for (const RecordAt r : recordsOf(*bytes, RecurringRecord::kSize)) {
        if (idAt(*bytes, r.offset) == id) {
            out.entry = RecurringEntry{static_cast<std::int64_t>(r.offset), decodeRecurringRecord(r.data())};
            out.result = DbResult::success(1);
            return out;
        }
    }
    out.result = DbResult::failure(RecurMessage::EntryNotFound);
    return out;
}

DbResult deleteRecurring(const std::filesystem::path &folder, std::int32_t id)
{
    int removed = 0;
    const auto result = updateRecordFile(recurPath(folder), RecurringRecord::kSize, true, [&](std::string &bytes) {
        std::string kept;
        kept.reserve(bytes.size());
        for (const RecordAt r : recordsOf(bytes, RecurringRecord::kSize)) {
            if (idAt(bytes, r.offset) == id)
                ++removed;
            else
                kept += r.bytes;
        }
        bytes = std::move(kept);
        return removed > 0;
    });
    switch (result) {
    case UpdateResult::Ok:
    case UpdateResult::Unchanged: return DbResult::success(removed);
    case UpdateResult::TempFailed: return DbResult::failure(RecurMessage::TempFileFailed);
    default: return DbResult::failure(DbMessage::CouldNotOpen);
    }
}

bool markRecurringNotified(const std::filesystem::path &folder, std::int64_t offset, std::int32_t id,
                           TimeStamp32 moment)
{
    const FolderLock lock(folder, FolderLock::Mode::Exclusive);
    if (!lock.held())
        return false;
    UniqueFd fd = openFile(recurPath(folder), O_RDWR);
    if (!fd)
        return false;
    const auto size = fileSize(fd.get());
    if (!size || !holdsRecordAt(static_cast<std::uint64_t>(*size), offset, RecurringRecord::kSize))
        return false;
    const auto idBytes = readAt(fd.get(), offset + Rec::Id, 4);
    if (!idBytes || idBytes->size() != 4 || ByteReader(idBytes->data()).i32(0) != id)
        return false;
    char stamp[4];
    ByteWriter(stamp, sizeof stamp).i32(0, moment);
    return writeAllAt(fd.get(), std::string_view(stamp, sizeof stamp), offset + Rec::LastNotified);
}

} // namespace vt
