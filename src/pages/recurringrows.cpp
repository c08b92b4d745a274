/*
 * Gathers the repeating entries of each folder into rows for one list, and deletes the entry
 * behind a row. listRecurringRows() walks the folders and has helpers read each record file whole,
 * decode its fixed-size records and append a row for each. A row keeps its folder index, byte
 * offset and record content, because deleteRecurringRow() must find that record again later. Next
 * dates are worked out in local wall-clock time, except that RecurringRecord entries go through
 * packed time stamps and firstOccurrenceAfter(). Deletion expects the same folder vector the rows
 * were listed with.
 */
#include "pages/recurringrows.h"

#include <cstdio>

#include "rules/names.h"
#include "rules/timeformat.h"
#include "store/events.h"
#include "store/occasionpair.h"
#include "store/recordfile.h"
#include "store/recordremoval.h"
#include "store/records.h"
#include "store/recurring.h"

namespace vt {
namespace {

// With # the month loses its leading zero while the day keeps it: 5 March 2024 gives 3/05/2024.
constexpr const char *kDateFormat = "%#m/%d/%Y";

std::int64_t minutesOf(int year, int month, int day, int hour, int minute)
{
    return (daysFromCivil(year, month, day) * 24 + hour) * 60 + minute;
}

// Whether (y, m, d, h, min) lies after `now`, both as wall-clock fields: a
// page about "when next" compares what the clock will read.
bool after(const LocalFields &now, int year, int month, int day, int hour, int minute)
{
    const std::int64_t at = minutesOf(year, month, day, hour, minute);
    const std::int64_t current = minutesOf(now.year, now.month, now.day, now.hour, now.minute);
    // Strictly later, with seconds left out: at 10:05:40 an entry for 10:05 already counts as
    // past.
    return at > current;
}

std::string timeText(int hour, int minute, bool use24Hour)
{
    LocalFields f;
    f.year = 2000;
    f.hour = hour;
    f.minute = minute;
    return formatDateTime(use24Hour ? "%#H:%M" : "%#I:%M %p", f);
}

std::string dateText(const DateFields &d)
{
    return formatDateTime(kDateFormat, d);
}

std::string ordinal(int week)
{
    switch (week) {
    case 1: return "1st";
    case 2: return "2nd";
    case 3: return "3rd";
    case 4: return "4th";
    default: return {};
    }
}

std::string weekdayName(int weekday, int language)
{
    return std::string(trimmedName(WeekdayName(weekday, language)));
}

void addEvents(const RecurringPageRequest &rq, int folder, const std::filesystem::path &path, EventFile file,
               std::vector<RecurringRow> &rows)
{
    const auto bytes = readRecordFile(eventFilePath(path, file), EventRecord::kSize);
    // When the read gives nothing, this file adds no rows and the others are still listed.
    if (!bytes)
        return;
    // A remainder shorter than one record at the end of the file is left out.
    for (std::size_t off = 0; off + EventRecord::kSize <= bytes->size(); off += EventRecord::kSize) {
        const EventRecord e = decodeEventRecord(bytes->data() + off);
        RecurringRow row;
        row.kind = file == EventFile::Daily ? RecurringRowKind::DailyEvent : RecurringRowKind::WeeklyEvent;
        row.folder = folder;
        row.offset = static_cast<std::int64_t>(off);
        // The undecoded bytes go along with the offset when the row is deleted, to name the record
        // as it was listed.
        row.listedBytes = bytes->substr(off, EventRecord::kSize);
        row.text = e.message;
        row.tag = file == EventFile::Daily ? 'D' : 'W';
        if (file == EventFile::Daily) {
            row.frequency = "Daily";
        } else {
            // Day codes 2..8 are Sunday..Saturday.
            row.frequency = weekdayName(e.dayCode() - 1, rq.language);
        }
        row.nextDate = timeText(e.hour(), e.minute(), rq.use24Hour);
        rows.push_back(std::move(row));
    }
}

void addMonthly(const RecurringPageRequest &rq, int folder, const std::filesystem::path &path,
                std::vector<RecurringRow> &rows, const LocalFields &now)
{
    const auto bytes = readRecordFile(PairLocation::monthly(path).vdbPath(), MonthlyOccasionRecord::kSize);
    if (!bytes)
        return;
    for (std::size_t off = 0; off + MonthlyOccasionRecord::kSize <= bytes->size();
         off += MonthlyOccasionRecord::kSize) {
        const MonthlyOccasionRecord m = decodeMonthlyOccasionRecord(bytes->data() + off);
        RecurringRow row;
        row.kind = RecurringRowKind::MonthlyNthWeekday;
        row.folder = folder;
        row.offset = static_cast<std::int64_t>(off);
        row.listedBytes = bytes->substr(off, MonthlyOccasionRecord::kSize);
        row.text = m.message;
        row.tag = m.category;
        row.packedDate = m.packedDate;
        row.frequency = ordinal(m.weekOfMonth) + " " + weekdayName(m.weekday, rq.language);
        // A stamp that cannot be read still leaves a row: without a time and with its date unset,
        // but with the next date, which needs only week and weekday.
        const auto packed = readTimeStamp32(m.packedDate);
        // The seconds field holds flag bits here, not seconds.
        const bool hasTime = packed && (packed->second & DateFlag::HasTime);
        // An entry without a time counts from midnight, so on its own day it is already past and
        // the following month's date is shown.
        const int hour = hasTime ? packed->hour : 0;
        const int minute = hasTime ? packed->minute : 0;
        if (packed)
            row.date = makeDateValue(packed->year, packed->month, packed->day, packed->hour, packed->minute,
                                     packed->second);
        if (const auto next = nextNthWeekday(now, m.weekOfMonth, m.weekday, hour, minute)) {
            row.nextDate = dateText(*next);
            if (hasTime)
                row.nextDate += " " + timeText(hour, minute, rq.use24Hour);
        }
        row.category = rq.categoryName ? rq.categoryName(m.category, path) : std::string();
        rows.push_back(std::move(row));
    }
}

void addAnnual(const RecurringPageRequest &rq, int folder, const std::filesystem::path &path,
               std::vector<RecurringRow> &rows, const LocalFields &now)
{
    const auto bytes = readRecordFile(PairLocation::annual(path).vdbPath(), OccasionRecord::kSize);
    if (!bytes)
        return;
    for (std::size_t off = 0; off + OccasionRecord::kSize <= bytes->size(); off += OccasionRecord::kSize) {
        const OccasionRecord o = decodeOccasionRecord(bytes->data() + off);
        RecurringRow row;
        row.kind = RecurringRowKind::AnnualOrByDay;
        row.folder = folder;
        row.offset = static_cast<std::int64_t>(off);
        row.listedBytes = bytes->substr(off, OccasionRecord::kSize);
        row.text = o.message;
        row.tag = o.category;
        row.date = o.date;
        const auto d = readDateValue(o.date);
        // One file holds both kinds, told apart by a flag in the seconds field.
        const bool byDay = d && (d->second & DateFlag::MonthlyByDay);
        const bool hasTime = d && (d->second & DateFlag::HasTime);
        // A date that cannot be read falls to Yearly and gets no next date.
        row.frequency = byDay ? "Monthly" : "Yearly";
        if (d) {
            const int hour = hasTime ? d->hour : 0;
            const int minute = hasTime ? d->minute : 0;
            const std::string time = hasTime ? timeText(hour, minute, rq.use24Hour) : std::string();
            // Only the day, or the month and day, of the stored date is used; its year plays no
            // part in the result.
            const auto next = byDay ? nextMonthlyByDay(now, d->day, hour, minute)
                                    : nextAnnual(now, d->month, d->day, hour, minute);
            if (next && byDay) {
                row.nextDate = dateText(*next) + " " + time;
            } else if (next) {
                char year[16];
                std::snprintf(year, sizeof year, "%d", next->year);
                row.nextDate = formatDateTime("%#m/%d", *next) + "/" + year + " " + time;
            }
        }
        row.category = rq.categoryName ? rq.categoryName(o.category, path) : std::string();
        rows.push_back(std::move(row));
    }
}

std::string recurringFrequency(const RecurringRecord &r, int language)
{
    switch (r.ruleType) {
    case RecurRule::Every: {
        static constexpr const char *kSingle[] = {"Daily", "Weekly", "Monthly"};
        static constexpr const char *kPlural[] = {"days", "weeks", "months"};
        // unit indexes both tables above, so its range is checked first.
        if (r.unit < 0 || r.unit > 2)
            return {};
        if (r.every == 1)
            return kSingle[r.unit];
        char buf[64];
        std::snprintf(buf, sizeof buf, "Every %d %s", r.every, kPlural[r.unit]);
        return buf;
    }
    case RecurRule::NthWeekday: return ordinal(r.weekOfMonth) + " " + weekdayName(r.weekday, language);
    case RecurRule::Annually: return "Yearly";
    default: return {};
    }
}

void addRecurring(const RecurringPageRequest &rq, int folder, const std::filesystem::path &path,
                  std::vector<RecurringRow> &rows)
{
    const auto bytes = readRecordFile(path / kRecurFileName, RecurringRecord::kSize);
    if (!bytes)
        return;
    // These records are searched in packed stamps, so the current time is converted once for all
    // of them; without it no search is made.
    const auto now = timeStamp32FromEpoch(rq.now);
    for (std::size_t off = 0; off + RecurringRecord::kSize <= bytes->size(); off += RecurringRecord::kSize) {
        const RecurringRecord r = decodeRecurringRecord(bytes->data() + off);
        RecurringRow row;
        row.kind = RecurringRowKind::Recurring;
        row.folder = folder;
        row.offset = static_cast<std::int64_t>(off);
        row.id = r.id;
        row.listedBytes = bytes->substr(off, RecurringRecord::kSize);
        row.text = r.message;
        row.tag = r.category;
        row.frequency = recurringFrequency(r, rq.language);
        // The first occurrence after now: one still ahead today counts.
        const auto next = now ? firstOccurrenceAfter(r, *now) : std::nullopt;
        const auto at = next ? readTimeStamp32(*next) : std::nullopt;
        if (at) {
            row.nextDate = formatDateTime(kDateFormat, *at) + " ";
            if (r.hasTime == 1)
                row.nextDate += timeText(at->hour, at->minute, rq.use24Hour);
        } else {
            // Shown when no later occurrence was found or its stamp could not be read.
            row.nextDate = "[Ended]";
        }
        row.category = rq.categoryName ? rq.categoryName(r.category, path) : std::string();
        rows.push_back(std::move(row));
    }
}

DateFields fields(int year, int month, int day, int hour, int minute)
{
    return DateFields{year, month, day, hour, minute, 0};
}

} // namespace

int RecurringRow::editKind() const
{
    // 0 stands for records edited by id, 1 for occasions edited by offset and 2 for daily and
    // weekly events.
    switch (kind) {
    case RecurringRowKind::Recurring: return 0;
    case RecurringRowKind::MonthlyNthWeekday:
    case RecurringRowKind::AnnualOrByDay: return 1;
    default: return 2;
    }
}

int RecurringRow::subKind() const
{
    // Daily events share 2 with the annual kind, so the value tells them apart only together with
    // editKind().
    switch (kind) {
    case RecurringRowKind::WeeklyEvent: return 1;
    case RecurringRowKind::MonthlyNthWeekday: return 4;
    case RecurringRowKind::Recurring: return 8;
    default: return 2;
    }
}

std::optional<DateFields> nextMonthlyByDay(const LocalFields &now, int day, int hour, int minute)
{
    if (day < 1 || day > 31)
        return std::nullopt;
    int year = now.year;
    int month = now.month;
    // Every day 1..31 recurs within a few months.
    for (int i = 0; i < 14; ++i) {
        // A month too short for the day is skipped, not shortened: for day 31 without a time, seen
        // on 31 January, February is passed over and 31 March is returned.
        if (day <= daysInMonth(year, month) && after(now, year, month, day, hour, minute))
            return fields(year, month, day, hour, minute);
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return std::nullopt;
}

std::optional<DateFields> nextAnnual(const LocalFields &now, int month, int day, int hour, int minute)
{
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    // 29 February waits for the next leap year (at most eight years on).
    for (int year = now.year; year <= now.year + 8; ++year) {
        // From March 2096 the 29th of February comes again in 2104, as 2100 is no leap year. A
        // date such as 31 April fails in all nine years and gives nothing.
        if (day <= daysInMonth(year, month) && after(now, year, month, day, hour, minute))
            return fields(year, month, day, hour, minute);
    }
    return std::nullopt;
}

std::optional<DateFields> nextNthWeekday(const LocalFields &now, int week, int weekday, int hour, int minute)
{
    if (week < 1 || week > 4 || weekday < 1 || weekday > 7)
        return std::nullopt;
    int year = now.year;
    int month = now.month;
    // Two months are enough: next month's date is later than any moment of this month.
    for (int i = 0; i < 2; ++i) {
        const int first = weekdayOf(year, month, 1); // 0 = Sunday
        // Adding 7 keeps the remainder from going negative. For the third Tuesday in a month that
        // starts on a Friday, first is 5, offset is (3 - 1 - 5 + 7) % 7 = 4 and day is 1 + 4 + 14
        // = 19.
        const int offset = (weekday - 1 - first + 7) % 7;
        const int day = 1 + offset + 7 * (week - 1);
        // day is at most 1 + 6 + 21 = 28, so no check against the month's length is needed.
        if (after(now, year, month, day, hour, minute))
            return fields(year, month, day, hour, minute);
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return std::nullopt;
}

std::vector<RecurringRow> listRecurringRows(const RecurringPageRequest &request)
{
    std::vector<RecurringRow> rows;
    const auto now = epochToLocal(request.now);
    if (!now)
        return rows;
    for (std::size_t n = 0; n < request.folders.size(); ++n) {
        const std::filesystem::path &path = request.folders[n].path;
        // Skipped folders still use up their index, so row.folder keeps pointing into the
        // request's vector.
        if (path.empty())
            continue;
        const int folder = static_cast<int>(n);
        addEvents(request, folder, path, EventFile::Daily, rows);
        addEvents(request, folder, path, EventFile::Weekly, rows);
        addMonthly(request, folder, path, rows, *now);
        addAnnual(request, folder, path, rows, *now);
        addRecurring(request, folder, path, rows);
    }
    return rows;
}

bool rowWritable(const RecurringRow &row, const std::vector<RecurringFolder> &folders)
{
    // The range check has to come before the index is used; the negative test is made first
    // because the cast would turn -1 into a huge number.
    if (row.folder < 0 || static_cast<std::size_t>(row.folder) >= folders.size())
        return false;
    const RecurringFolder &f = folders[static_cast<std::size_t>(row.folder)];
    // Folder 0 is writable without canSave; the others need it.
    return !f.path.empty() && (row.folder == 0 || f.canSave);
}

DbResult deleteRecurringRow(const RecurringRow &row, const std::vector<RecurringFolder> &folders)
{
    // Passing this check also means that the index is in range and the path used next is not
    // empty.
    if (!rowWritable(row, folders))
        return DbResult::failure(RecurringPageMessage::NoSharedAccess);
    const std::filesystem::path &path = folders[static_cast<std::size_t>(row.folder)].path;
    switch (row.kind) {
    case RecurringRowKind::DailyEvent: return deleteEvent(path, EventFile::Daily, row.offset, row.listedBytes);
    case RecurringRowKind::WeeklyEvent: return deleteEvent(path, EventFile::Weekly, row.offset, row.listedBytes);
    case RecurringRowKind::Recurring: return deleteListedRecurring(path, row.offset, row.listedBytes);
    case RecurringRowKind::AnnualOrByDay: {
        // The listed record at its offset while it is still there; else the
        // first one equal in date, text and category.
        DbResult r = deleteByOffsets(path, 0, {{PairKind::Annual, row.offset, row.date, row.text, row.tag}});
        // A count of 0 means nothing was deleted at the offset, so the search by content follows;
        // it also follows a failure.
        if (r.ok && r.count > 0)
            return r;
        r = deleteByContent(PairLocation::annual(path), row.date, row.text, row.tag);
        // Deleting nothing is reported as a failure, so the caller does not take the entry for
        // gone.
        if (r.ok && r.count == 0)
            return DbResult::failure(kCouldNotDelete);
        return r;
    }
    case RecurringRowKind::MonthlyNthWeekday: {
        // The offset plays no part here: the record is found by packed date, text and category.
        DbResult r = deleteMonthlyByContent(path, row.packedDate, row.text, row.tag);
        if (r.ok && r.count == 0)
            return DbResult::failure(kCouldNotDelete);
        return r;
    }
    }
    return DbResult::failure(kCouldNotDelete);
}

} // namespace vt
