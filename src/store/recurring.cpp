/*
 * Stores recurring occasions as a plain run of 204-byte records and stamps them once their notice
 * is given. Adding, editing and deleting go through updateRecordFile, which replaces the file,
 * while RecurringMarker overwrites just the stamp in place under a lock of its own. A replaced
 * file may have its records at other offsets, so a mark carries both the offset and the id seen
 * when the record was read, and is written only where the two still agree. fillWeekFields and
 * recurringNoticeMoment touch no file: the first prepares a record for saving, the second works
 * out when its notice is due.
 */
#include "store/recurring.h"

#include <fcntl.h>

#include <algorithm>
#include <limits>
#include <set>

#include "platform/fileio.h"
#include "platform/localtime.h"
#include "store/bytecodec.h"
#include "store/fieldtable.h"
#include "store/markruns.h"
#include "store/recordfile.h"
#include "store/records.h"
#include "store/recordwalk.h"

namespace vt {
namespace {

// The offsets the in-place operations use; the field table below has them all.
namespace Rec {
constexpr std::size_t Id = 0, LastNotified = 16;
} // namespace Rec

std::filesystem::path recurPath(const std::filesystem::path &folder)
{
    return folder / kRecurFileName;
}

// Reads the id without decoding the rest of the record; `off` must be the start of a whole record.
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
    // `bytes` holds whole records and is not empty here, so the last record can be found from the
    // end. The sum is done in 64 bits because the last id may be the largest 32-bit value.
    const std::int64_t afterLast = std::int64_t(idAt(bytes, bytes.size() - RecurringRecord::kSize)) + 1;
    // Ids 5, 2, 3 give 4, which is free although 5 is higher.
    if (afterLast >= 1 && afterLast <= kMax && !used.count(static_cast<std::int32_t>(afterLast)))
        return static_cast<std::int32_t>(afterLast);
    // Ids 3, 1, 2 get here because 3 is taken, and give 4. The set is sorted, so its last element
    // is the highest id.
    const std::int64_t afterMax = std::int64_t(*used.rbegin()) + 1;
    if (afterMax >= 1 && afterMax <= kMax)
        return static_cast<std::int32_t>(afterMax);
    // Reached when the highest id leaves no usable id above it, as at the top of the range; ids 1,
    // 2 and the largest value give 3.
    std::int32_t id = 1;
    while (used.count(id))
        ++id;
    return id;
}

} // namespace

template <>
struct FieldTable<RecurringRecord> {
    template <typename Visit>
    static constexpr void visit(Visit &v)
    {
        using R = RecurringRecord;
        v(Rec::Id, &R::id);
        v(4, &R::start);
        v(8, &R::end);
        v(12, &R::timeOfDay);
        v(Rec::LastNotified, &R::lastNotified);
        v(20, &R::message, kMessageWidth);
        v(180, &R::ruleType);
        v(182, &R::unit);
        v(184, &R::every);
        v(186, &R::weekOfMonth);
        v(188, &R::weekday);
        v(190, &R::years);
        v(192, &R::notify);
        v(194, &R::advanceUnit);
        v(196, &R::hasEnd);
        v(198, &R::hasTime);
        v(200, &R::category);
        v.gap(201, 3); // reserved, written as zeros
    }
};
// The 3 counts the reserved bytes 201 to 203, which complete the 204.
static_assert(tilesExactly<RecurringRecord>(3));

void encodeRecord(const RecurringRecord &r, char *out)
{
    encodeFields(r, out);
}

RecurringRecord decodeRecurringRecord(const char *in)
{
    return decodeFields<RecurringRecord>(in);
}

// Day 7 gives (7 + 6) / 7 = 1, day 8 gives 2 and day 28 gives 4, so the result stays within 1 to
// 4. An unreadable start leaves both fields as they were.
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

std::optional<std::int64_t> recurringNoticeMoment(const RecurringRecord &r, std::int64_t occurrence)
{
    if (r.notify <= 1)
        return occurrence;
    const int amount = r.notify - 1;
    // Hours and minutes are plain seconds: notify 16 with unit 2 is 15 minutes, so 900 seconds are
    // taken off.
    if (r.advanceUnit == 1 || r.advanceUnit == 2)
        return occurrence - std::int64_t(amount) * (r.advanceUnit == 1 ? 3600 : 60);
    // Going through local fields keeps the clock time, where taking off 86400 seconds a day would
    // shift it by an hour across a change of summer time.
    auto fields = epochToLocal(occurrence);
    if (!fields)
        return std::nullopt;
    // The run time carries a day before the 1st back into the month before.
    fields->day -= amount;
    return localToEpoch(*fields);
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
    // Stamps the record as notified now; when the current time does not fit a TimeStamp32 the
    // stamp passed in is kept.
    record.lastNotified = timeStamp32FromEpoch(clock.now()).value_or(record.lastNotified);
    fillWeekFields(record);
    bool gone = false;
    const auto result = updateRecordFile(recurPath(folder), RecurringRecord::kSize, false, [&](std::string &bytes) {
        if (editedId == 0) {
            // The id is chosen from the bytes read under the lock, so two writers adding at once
            // cannot both take the same one.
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
    // Checked before `result`, since an edit that returns false is not Ok and would be reported as
    // a file that could not be opened. A missing file also ends here when editing, as it reads as
    // empty.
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
    // A missing file reads as empty bytes, so its existence is asked separately: no file gives
    // CouldNotOpen, an empty one goes on to EntryNotFound.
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
        // The kept records are gathered in a second string because `r.bytes` views `bytes`, which
        // must stay unchanged until the loop ends.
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
    // An id that is not in the file is a success with count 0, and the file is not replaced; a
    // missing file falls to the default.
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
    // The marker lives for this one call, so the lock and the file are let go before it returns.
    return RecurringMarker(folder).mark(offset, id, moment);
}

bool RecurringMarker::ready()
{
    // The lock is tried once for each marker: after a failed lock or open, later calls find m_lock
    // set and return false without trying again.
    if (!m_lock) {
        m_lock.emplace(m_folder, FolderLock::Mode::Exclusive);
        if (m_lock->held())
            m_fd = openFile(recurPath(m_folder), O_RDWR);
    }
    return m_lock->held() && m_fd;
}

std::vector<bool> RecurringMarker::markAll(const std::vector<Mark> &marks, TimeStamp32 moment)
{
    // Indexed like `marks`, whatever order the runs are visited in; a mark that is skipped
    // anywhere below stays false.
    std::vector<bool> done(marks.size(), false);
    if (marks.empty() || !ready())
        return done;
    constexpr auto size = static_cast<std::int64_t>(RecurringRecord::kSize);
    const auto offsetOf = [&](std::size_t i) { return marks[i].offset; };
    // Drops offsets that cannot start a record, such as -1 or 205, and leaves the rest as indexes
    // into `marks`.
    const auto order = marksInFileOrder(marks.size(), offsetOf,
                                        [&](std::size_t i) { return marks[i].offset >= 0 && marks[i].offset % size == 0; });
    forEachNearRun(std::span<const std::size_t>(order), offsetOf, [&](std::span<const std::size_t> run) {
        // Relies on the run being in ascending offsets. Marks at 204 and 612 read 612 - 204 + 204
        // = 612 bytes from 204, so the last record is included whole.
        const std::int64_t first = marks[run.front()].offset;
        // Read now, under the lock: a record the file no longer holds whole,
        // or that holds another id, is not the one decided on.
        auto span = readAt(m_fd.get(), first, static_cast<std::size_t>(marks[run.back()].offset - first + size));
        if (!span)
            return;
        // Only the fields from the first mark to the last go back.
        std::int64_t writeFrom = -1, writeEnd = -1;
        for (const auto i : run) {
            const auto at = marks[i].offset - first;
            // The read can come back short at the end of the file, so the length is tested before
            // the id is read.
            if (at + size > static_cast<std::int64_t>(span->size()) ||
                ByteReader(span->data() + at).i32(Rec::Id) != marks[i].id)
                continue;
            ByteWriter(span->data() + at + Rec::LastNotified, 4).i32(0, moment);
            done[i] = true;
            const auto field = at + static_cast<std::int64_t>(Rec::LastNotified);
            // With the marks at 204 and 612 the stamps lie at 16 and 424 in the span, so bytes 16
            // to 427 are written back, starting at file offset 220.
            if (writeFrom < 0)
                writeFrom = field;
            writeEnd = field + 4;
        }
        if (writeFrom < 0)
            return;
        const auto bytes = std::string_view(*span).substr(static_cast<std::size_t>(writeFrom),
                                                          static_cast<std::size_t>(writeEnd - writeFrom));
        // A failed write may have stored part of the span, so none of the run is reported as
        // marked.
        if (!writeAllAt(m_fd.get(), bytes, first + writeFrom)) {
            for (const auto i : run)
                done[i] = false;
        }
    });
    return done;
}

bool RecurringMarker::mark(std::int64_t offset, std::int32_t id, TimeStamp32 moment)
{
    if (!ready())
        return false;
    // The whole record is read: one that a cut left short is not the one
    // decided on.
    if (offset < 0 || offset % static_cast<std::int64_t>(RecurringRecord::kSize) != 0)
        return false;
    const auto record = readAt(m_fd.get(), offset, RecurringRecord::kSize);
    if (!record || record->size() != RecurringRecord::kSize || ByteReader(record->data()).i32(Rec::Id) != id)
        return false;
    // Writes just the stamp: for the record at 408 that is the 4 bytes from 424, and the id and
    // message are left alone.
    char stamp[4];
    ByteWriter(stamp, sizeof stamp).i32(0, moment);
    return writeAllAt(m_fd.get(), std::string_view(stamp, sizeof stamp), offset + Rec::LastNotified);
}

} // namespace vt
