/*
 * Keeps scheduled programs in a file of fixed-size records, and works out whether one is due on a
 * day and which last-run value a new one starts with. The file functions find the file through
 * scheduledProgramsFile and convert records with one encoder and decoder pair, which must stay in
 * step. Records carry no key and are addressed by position, so rewriting and deleting by index can
 * first compare the record found there with the one the caller read.
 */
#include "settings/scheduledprograms.h"

#include <fcntl.h>
#include <system_error>

#include "platform/fileio.h"
#include "store/bytecodec.h"
#include "store/folderlock.h"
#include "store/recordfile.h"
#include "store/records.h"
#include "store/recordwalk.h"

namespace vt {
namespace {

namespace ScheduleOff {
// Byte offsets within one record. The texts fill 21 to 280 and 281 to 540, and three reserved
// bytes bring the total to 544. Bytes 5 to 7 and the reserved ones have no field in
// ScheduledProgramRecord, so decoding drops whatever they hold.
constexpr std::size_t Weekdays = 0, DayOfMonth = 1, Hour = 2, Minute = 3, Flags = 4, LastRun = 8, WindowState = 20,
                      ProgramPath = 21, Parameters = 281, Reserved = 541;
static_assert(ProgramPath + kScheduleTextWidth == Parameters && Parameters + kScheduleTextWidth == Reserved);
static_assert(Reserved + 3 == ScheduledProgramRecord::kSize);
} // namespace ScheduleOff

constexpr const char *kDefaultName = "AutoRun.vdb";

bool equalsNoCase(const std::string &a, const std::string &b)
{
    // Equal lengths also keep b[i] in range in the loop below.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds only A to Z, independent of locale; other bytes must match exactly.
        auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (low(a[i]) != low(b[i]))
            return false;
    }
    return true;
}

// The scheduled minute itself does not count as passed: 9:30 is still ahead at 9:30 and has passed
// at 9:31.
bool timePassed(const ScheduledProgramRecord &r, const LocalFields &now)
{
    return r.hour < now.hour || (r.hour == now.hour && r.minute < now.minute);
}

} // namespace

// `out` must have room for kSize bytes.
void encodeRecord(const ScheduledProgramRecord &r, char *out)
{
    ByteWriter w(out, ScheduledProgramRecord::kSize);
    w.u8(ScheduleOff::Weekdays, r.weekdays);
    w.u8(ScheduleOff::DayOfMonth, r.dayOfMonth);
    w.u8(ScheduleOff::Hour, r.hour);
    w.u8(ScheduleOff::Minute, r.minute);
    w.u8(ScheduleOff::Flags, r.flags);
    encodeDateValue(r.lastRun, out + ScheduleOff::LastRun);
    w.u8(ScheduleOff::WindowState, r.windowState);
    w.text(ScheduleOff::ProgramPath, kScheduleTextWidth, r.programPath);
    w.text(ScheduleOff::Parameters, kScheduleTextWidth, r.parameters);
}

ScheduledProgramRecord decodeScheduledProgramRecord(const char *in)
{
    const ByteReader b(in);
    ScheduledProgramRecord r;
    r.weekdays = b.u8(ScheduleOff::Weekdays);
    r.dayOfMonth = b.u8(ScheduleOff::DayOfMonth);
    r.hour = b.u8(ScheduleOff::Hour);
    r.minute = b.u8(ScheduleOff::Minute);
    r.flags = b.u8(ScheduleOff::Flags);
    r.lastRun = decodeDateValue(in + ScheduleOff::LastRun);
    r.windowState = b.u8(ScheduleOff::WindowState);
    r.programPath = b.text(ScheduleOff::ProgramPath, kScheduleTextWidth);
    r.parameters = b.text(ScheduleOff::Parameters, kScheduleTextWidth);
    return r;
}

std::uint8_t weekdayBit(int weekday)
{
    // Shifts the Sunday bit right, so Wednesday (3) gives 0x40 >> 3 = 0x08. A number outside 0 to
    // 6 gives 0, which matches no day and avoids an invalid shift.
    return weekday >= 0 && weekday <= 6 ? static_cast<std::uint8_t>(0x40 >> weekday) : 0;
}

DateValue notRunYet()
{
    return makeDateValue(1901, 1, 1, 1, 1, 0);
}

bool isDueOn(const ScheduledProgramRecord &r, const LocalFields &today)
{
    // Day of month wins when both flags are set. An entry for day 31 is not due at all in a
    // shorter month.
    if (r.flags & ScheduleFlag::ByDayOfMonth)
        return r.dayOfMonth == today.day;
    if (r.flags & ScheduleFlag::ByWeekdays)
        return (r.weekdays & weekdayBit(today.weekday)) != 0;
    // With neither flag the entry belongs to no day.
    return false;
}

DateValue initialLastRunForDialog(const ScheduledProgramRecord &r, const Clock &clock)
{
    const DateValue now = dateValueFromEpoch(clock.now());
    if (!(r.flags & ScheduleFlag::HasRunTime))
        return now;
    const auto local = epochToLocal(clock.now());
    // A Monday 9:00 entry saved on Monday at 10:00 counts as run, so the missed time is not made
    // up; saved at 8:00, it counts as not run. If the local time cannot be worked out, it also
    // counts as not run.
    if (local && isDueOn(r, *local) && timePassed(r, *local))
        return now;
    return notRunYet();
}

DateValue initialLastRunForLibrary(const ScheduledProgramRecord &r, const Clock &clock)
{
    const DateValue now = dateValueFromEpoch(clock.now());
    if (!(r.flags & ScheduleFlag::HasRunTime))
        return now;
    const auto local = epochToLocal(clock.now());
    // Without the day test, a Friday 9:00 entry added on Monday at 10:00 gets the current time,
    // where the dialog's version would give notRunYet().
    if (local && timePassed(r, *local))
        return now;
    return DateValue{0.0, kDateValid};
}

std::filesystem::path scheduledProgramsFile(const std::filesystem::path &programFolder)
{
    const auto exact = programFolder / kDefaultName;
    std::error_code ec;
    // The exact spelling is tried first, so it wins where a case-sensitive folder holds several
    // variants. Among other variants the first one listed is taken, in no fixed order.
    if (std::filesystem::exists(exact, ec))
        return exact;
    // A folder that cannot be opened gives an empty loop through `ec`, and the default path is
    // returned.
    for (const auto &entry : std::filesystem::directory_iterator(programFolder, ec)) {
        if (equalsNoCase(entry.path().filename().string(), kDefaultName))
            return entry.path();
    }
    return exact;
}

std::optional<std::vector<ScheduledProgramRecord>> readScheduledPrograms(const std::filesystem::path &programFolder)
{
    const auto bytes = readRecordFile(scheduledProgramsFile(programFolder), ScheduledProgramRecord::kSize);
    if (!bytes)
        return std::nullopt;
    return decodeAll<ScheduledProgramRecord>(*bytes, decodeScheduledProgramRecord);
}

bool appendScheduledProgram(const std::filesystem::path &programFolder, const ScheduledProgramRecord &r)
{
    return appendRecord(scheduledProgramsFile(programFolder), encodeToBytes(r));
}

bool rewriteScheduledProgram(const std::filesystem::path &programFolder, std::size_t index,
                             const ScheduledProgramRecord &r, const ScheduledProgramRecord *expected)
{
    // The writers of the file serialise on the program folder's lock.
    const FolderLock lock(programFolder, FolderLock::Mode::Exclusive);
    // Without the lock nothing is read or written.
    if (!lock.held())
        return false;
    UniqueFd fd = openFile(scheduledProgramsFile(programFolder), O_RDWR);
    if (!fd)
        return false;
    // Index 2 starts at byte 1088.
    const auto at = static_cast<std::int64_t>(index * ScheduledProgramRecord::kSize);
    const auto current = readAt(fd.get(), at, ScheduledProgramRecord::kSize);
    // A short read means the index lies past the last whole record; stopping here keeps the write
    // from extending the file.
    if (!current || current->size() != ScheduledProgramRecord::kSize)
        return false;
    // Compared while the lock is held, so no other writer that takes it can change the record
    // between this test and the write.
    if (expected && decodeScheduledProgramRecord(current->data()) != *expected)
        return false;
    return writeAllAt(fd.get(), encodeToBytes(r), at);
}

bool deleteScheduledProgram(const std::filesystem::path &programFolder, std::size_t index,
                            const ScheduledProgramRecord *expected)
{
    const auto result = updateRecordFile(scheduledProgramsFile(programFolder), ScheduledProgramRecord::kSize, true,
                                         [index, expected](std::string &bytes) {
                                             const std::size_t at = index * ScheduledProgramRecord::kSize;
                                             // With five records (2720 bytes), index 4 ends
                                             // exactly at the end and is accepted, while index 5
                                             // is refused.
                                             if (at + ScheduledProgramRecord::kSize > bytes.size())
                                                 return false;
                                             if (expected &&
                                                 decodeScheduledProgramRecord(bytes.data() + at) != *expected)
                                                 return false;
                                             // Later records move down by one, so indexes a caller
                                             // holds for them are now stale.
                                             bytes.erase(at, ScheduledProgramRecord::kSize);
                                             return true;
                                         });
    return result == UpdateResult::Ok;
}

bool deleteScheduledProgramsByPath(const std::filesystem::path &programFolder, const std::string &path)
{
    const auto result = updateRecordFile(scheduledProgramsFile(programFolder), ScheduledProgramRecord::kSize, true,
                                         [&](std::string &bytes) {
                                             std::string kept;
                                             for (const RecordAt at : recordsOf(bytes, ScheduledProgramRecord::kSize)) {
                                                 const auto r = decodeScheduledProgramRecord(at.data());
                                                 // Kept records are copied as raw bytes rather than
                                                 // encoded again, so bytes without a field survive.
                                                 if (!equalsNoCase(r.programPath, path))
                                                     kept += at.bytes;
                                             }
                                             bytes = std::move(kept);
                                             // Returned even when nothing matched, so success does
                                             // not tell the caller that a record was removed.
                                             return true;
                                         });
    return result == UpdateResult::Ok;
}

} // namespace vt
