/*
 * Lists the occasions of one day, formats them for display and deletes the chosen ones. Listed
 * entries carry their pair, record offset and a copy of the record or its key fields. Deleting an
 * annual or dated entry tries the offset first, with the copied content to match against, and the
 * viewer and line deletes then search by content. Deletes that can reach shared folders ask
 * mayAlter() before anything else is read. The year passed to a delete must be the one the entry
 * was listed for, because it selects the dated pair.
 */
#include "editing/occasionviewer.h"

#include <cstdio>

#include "platform/localtime.h"
#include "rules/names.h"
#include "store/categories.h"
#include "store/occasionfields.h"
#include "store/timestamp32.h"

namespace vt {
namespace {

PairRead readModeFor(int folder)
{
    // A shared folder belongs to someone else: read it without repairing.
    return folder == 0 ? PairRead::Repairing : PairRead::ReadOnly;
}

// Walks the index and decodes a full record only for entries that pass the day, kind and mode
// tests. A pair that cannot be read adds nothing.
void collectPair(std::vector<ViewerEntry> &out, int folder, const PairLocation &pair, const ViewerQuery &q)
{
    const auto bytes = readPair(pair, readModeFor(folder));
    if (!bytes)
        return;
    for (const RecordAt at : recordsOf(bytes->index, OccasionIndexEntry::kSize)) {
        const OccasionIndexEntry e = decodeOccasionIndexEntry(at.data());
        const auto f = readDateValue(e.date);
        if (!f || f->day != q.day || f->month != q.month)
            continue;
        // The seconds of a stored date carry the flag bits.
        const int flags = f->second & DateFlag::All;
        // The annual pair also holds the occasions that recur monthly by day; they are left out of
        // this list.
        if (pair.kind == PairKind::Annual && (flags & DateFlag::MonthlyByDay))
            continue;
        if (pair.kind == PairKind::Year && ((flags & DateFlag::Monthly) || f->year != q.year))
            continue;
        // "Notifications" lists the occasions that notify at all, with or
        // without an advance notice.
        if (q.mode == ViewerMode::Notifications && e.notify < 1)
            continue;
        const auto off = static_cast<std::int64_t>(e.recordOffset);
        // The offset comes from the file, so it must be non-negative, a multiple of the record
        // size and leave room for a whole record. Otherwise the decoder would read outside the
        // buffer or across two records.
        if (off < 0 || off % static_cast<std::int64_t>(OccasionRecord::kSize) != 0 ||
            off + static_cast<std::int64_t>(OccasionRecord::kSize) > static_cast<std::int64_t>(bytes->records.size()))
            continue;
        out.push_back({folder, pair.kind, off, decodeOccasionRecord(bytes->records.data() + off)});
    }
}

bool birthdayOrAnniversary(char code)
{
    const char c = categoryUpper(code);
    return c == Category::Birthday || c == Category::Anniversary;
}

// The record at `offset` of the pair when it is still `expected` (the
// scan's last-notified mark aside), else the first equal in date, message,
// category and notify value; removed or not.
DbResult deleteShown(const PairLocation &pair, std::int64_t offset, const OccasionRecord &expected, int year)
{
    if (pair.kind == PairKind::Year || pair.kind == PairKind::Annual) {
        const DbResult at = deleteByOffsets(
            pair.folder, year, {OffsetDeletion{pair.kind, offset, expected.date, expected.message, expected.category}});
        if (!at.ok)
            return at;
        // Success with a count of 0 means that nothing was removed at that offset, so the search
        // by content below takes over. A real error has already been returned.
        if (at.count > 0)
            return DbResult::success(at.count);
    }
    // The notify value is compared as well, which keeps apart two occasions that differ in nothing
    // else but their notice.
    const DeleteStatus status = deleteFirstOccasionWhere(pair, [&expected](const OccasionRecord &r) {
        return r.date == expected.date && r.message == expected.message && r.category == expected.category &&
               r.notify == expected.notify;
    });
    switch (status) {
    case DeleteStatus::Removed: return DbResult::success(1);
    case DeleteStatus::NotFound: return DbResult::failure(DbMessage::OccasionNotDeleted);
    case DeleteStatus::CouldNotOpen: return DbResult::failure(DbMessage::CouldNotOpen);
    case DeleteStatus::TempFailed: return DbResult::failure(DbMessage::TempFileFailed);
    case DeleteStatus::WriteFailed: break;
    }
    return DbResult::failure(DbMessage::CouldNotAlter);
}

} // namespace

// The user folder comes first, then the shared folders in list order, with the annual entries of
// each before the dated ones. Folders without a usable path are skipped.
std::vector<ViewerEntry> collectViewerEntries(const FolderSet &folders, const ViewerQuery &query)
{
    std::vector<ViewerEntry> out;
    for (int folder = 0; folder <= folders.sharedCount(); ++folder) {
        const std::filesystem::path path = folders.pathOf(folder);
        if (path.empty())
            continue;
        collectPair(out, folder, PairLocation::annual(path), query);
        collectPair(out, folder, PairLocation::ofYear(path, query.year), query);
    }
    return out;
}

ViewerTexts viewerTexts(const ViewerEntry &entry, const std::string &categoryName, bool use24HourTime,
                        const Clock &clock)
{
    ViewerTexts t;
    const OccasionRecord &r = entry.record;
    t.message = r.message;
    t.category = categoryName;
    t.notify = r.notify != 0 ? "YES" : "NO";
    const auto f = readDateValue(r.date);
    // An unreadable date gives no flags, so the time reads "< None >" and the advance unit falls
    // back to days.
    const int flags = f ? f->second & DateFlag::All : 0;
    char buf[64];
    if (!f || !(flags & DateFlag::HasTime)) {
        t.time = "< None >";
    } else if (use24HourTime) {
        std::snprintf(buf, sizeof buf, "%d:%02d ", f->hour, f->minute);
        t.time = buf;
    } else {
        // Hour 0 becomes 12 AM, 12 stays 12 PM and 15 becomes 3 PM.
        const int h = f->hour == 0 ? 12 : f->hour > 12 ? f->hour - 12 : f->hour;
        std::snprintf(buf, sizeof buf, "%d:%02d %s", h, f->minute, f->hour < 12 ? "AM" : "PM");
        t.time = buf;
    }
    // The stored value is the advance plus one: 1 means a notice without advance and leaves the
    // text empty, 2 reads "1 day in advance." and 4 reads "3 days in advance."
    if (r.notify >= 2) {
        const char *unit = (flags & DateFlag::AdvanceInHours)     ? "hour"
                           : (flags & DateFlag::AdvanceInMinutes) ? "minute"
                                                                  : "day";
        if (r.notify == 2)
            std::snprintf(buf, sizeof buf, "%d %s in advance.", 1, unit);
        else
            std::snprintf(buf, sizeof buf, "%d %ss in advance.", r.notify - 1, unit);
        t.advance = buf;
    }
    if (entry.kind == PairKind::Annual && f) {
        // A year from kBirthYearBase upwards holds the starting year added to that base. A stored
        // base + 1980 seen in 2024 gives 2024 - 1980 = 44, less one while this year's date is
        // still ahead. The count follows today's date and not the viewed year.
        if (birthdayOrAnniversary(r.category) && f->year >= kBirthYearBase) {
            const auto today = epochToLocal(clock.now());
            int years = today ? today->year - (f->year - kBirthYearBase) : 0;
            if (today && (today->month < f->month || (today->month == f->month && today->day < f->day)))
                --years;
            if (categoryUpper(r.category) == Category::Birthday)
                std::snprintf(buf, sizeof buf, "Birthday (Age: %d) ", years);
            else
                std::snprintf(buf, sizeof buf, "Anniversary (Years: %d)", years);
            t.annual = buf;
        } else {
            t.annual = "** Annual occasion **";
        }
    }
    return t;
}

std::string viewerCaption(bool dayFirst, int month, int day, int year, int language)
{
    // The copy supplies the terminated text that %s needs; a caption too long for the buffer is
    // cut by snprintf.
    const std::string name(MonthName(month, language));
    char buf[128];
    if (dayFirst)
        std::snprintf(buf, sizeof buf, "Occasions - %d %s %d", day, name.c_str(), year);
    else
        std::snprintf(buf, sizeof buf, "Occasions - %s %d, %d", name.c_str(), day, year);
    return buf;
}

DbResult deleteViewerEntry(const FolderSet &folders, int year, const ViewerEntry &entry)
{
    if (!folders.mayAlter(entry.folder))
        return DbResult::failure(DbMessage::NoPermission);
    const std::filesystem::path path = folders.pathOf(entry.folder);
    if (path.empty())
        return DbResult::failure(DbMessage::OccasionNotDeleted);
    // Any kind other than annual is looked up in the dated pair of `year`.
    const PairLocation pair = entry.kind == PairKind::Annual ? PairLocation::annual(path)
                                                             : PairLocation::ofYear(path, year);
    return deleteShown(pair, entry.recordOffset, entry.record, year);
}

// Reads the records themselves and not the index, so each item's offset is the place where its
// record was found. Both kinds of monthly occasions are left out.
std::vector<RemoveItem> listRemovable(const std::filesystem::path &userFolder, int year, int month, int day)
{
    std::vector<RemoveItem> out;
    for (const PairKind kind : {PairKind::Year, PairKind::Annual}) {
        const PairLocation pair = kind == PairKind::Year ? PairLocation::ofYear(userFolder, year)
                                                         : PairLocation::annual(userFolder);
        const auto bytes = readPair(pair);
        if (!bytes)
            continue;
        for (const RecordAt at : recordsOf(bytes->records, OccasionRecord::kSize)) {
            const OccasionRecord r = decodeOccasionRecord(at.data());
            const auto f = readDateValue(r.date);
            if (!f || f->month != month || f->day != day || (f->second & DateFlag::Monthly))
                continue;
            RemoveItem item;
            // The "Y: " prefix is for display only. The deletion keeps the plain message, which
            // has to match the stored one.
            item.text = kind == PairKind::Annual ? "Y: " + r.message : r.message;
            item.deletion = {kind, static_cast<std::int64_t>(at.offset), r.date, r.message, r.category};
            out.push_back(std::move(item));
        }
    }
    return out;
}

DbResult removeItems(const std::filesystem::path &userFolder, int year, const std::vector<OffsetDeletion> &items)
{
    DbResult r = deleteByOffsets(userFolder, year, items);
    // Items were given but none was removed, which is reported as a failure. An empty list stays a
    // success.
    if (r.ok && r.count == 0 && !items.empty())
        return DbResult::failure(DbMessage::OccasionNotDeleted);
    return r;
}

EditTarget editTargetOf(const OccasionLineRef &line)
{
    EditTarget t;
    // A 'W' line gets the default target, with nothing filled in.
    if (line.source == 'W')
        return t;
    if (line.source == 'R') {
        t.kind = EditTarget::Kind::Recurring;
        return t;
    }
    const auto f = readDateValue(line.date);
    const int flags = f ? f->second & DateFlag::All : 0;
    // An 'M' line can come from either store: with the weekday flag it is in the monthly pair and
    // is identified by its packed stamp, without it the annual pair holds it.
    if (line.source == 'M' && (flags & DateFlag::MonthlyByWeekday)) {
        // The line's date holds the local fields of the stored stamp.
        const auto packed = f ? makeTimeStamp32(LocalFields{f->year, f->month, f->day, f->hour, f->minute, f->second})
                              : std::nullopt;
        if (!packed)
            return t;
        t.kind = EditTarget::Kind::Monthly;
        t.pair = PairKind::Monthly;
        t.packedDate = *packed;
        return t;
    }
    t.kind = EditTarget::Kind::Dated;
    t.pair = line.source == 'Y' || line.source == 'M' ? PairKind::Annual : PairKind::Year;
    return t;
}

DbResult removeLine(const FolderSet &folders, int year, const OccasionLineRef &line,
                    const std::function<void(std::int32_t)> &clearRecurringColour)
{
    // A 'W' line is refused whatever the folder's rights are.
    if (line.source == 'W' || !folders.mayAlter(line.folder))
        return DbResult::failure(DbMessage::NoPermission);
    const std::filesystem::path path = folders.pathOf(line.folder);
    if (path.empty())
        return DbResult::failure(DbMessage::OccasionNotDeleted);
    if (line.source == 'R') {
        DbResult r = deleteRecurring(path, line.recurringId);
        if (r.ok && r.count == 0)
            return DbResult::failure(DbMessage::OccasionNotDeleted);
        // The colour is cleared only after a recurring occasion was really removed, and the
        // callback may be left empty.
        if (r.ok && clearRecurringColour)
            clearRecurringColour(line.recurringId);
        return r;
    }
    const auto f = readDateValue(line.date);
    const int flags = f ? f->second & DateFlag::All : 0;
    if (line.source == 'M' && (flags & DateFlag::MonthlyByWeekday)) {
        // The listed line carries the record's offset; its stored stamp is
        // taken from there while the record is still the listed one.
        const auto bytes = readPair(PairLocation::monthly(path),
                                    line.folder == 0 ? PairRead::Repairing : PairRead::ReadOnly);
        // A missing file, a negative offset or one too close to the end stops here, before the
        // decoder gets a pointer into the buffer.
        if (!bytes || line.recordOffset < 0 ||
            line.recordOffset + static_cast<std::int64_t>(MonthlyOccasionRecord::kSize) >
                static_cast<std::int64_t>(bytes->records.size()))
            return DbResult::failure(DbMessage::OccasionNotDeleted);
        const MonthlyOccasionRecord m = decodeMonthlyOccasionRecord(bytes->records.data() + line.recordOffset);
        // The message and category must still agree before the record's own stamp is used as the
        // key for the delete.
        if (m.message != line.message || m.category != line.category)
            return DbResult::failure(DbMessage::OccasionNotDeleted);
        DbResult r = deleteMonthlyByContent(path, m.packedDate, m.message, m.category);
        if (r.ok && r.count == 0)
            return DbResult::failure(DbMessage::OccasionNotDeleted);
        return r;
    }
    const PairKind kind = line.source == 'Y' || line.source == 'M' ? PairKind::Annual : PairKind::Year;
    const PairLocation pair = kind == PairKind::Annual ? PairLocation::annual(path) : PairLocation::ofYear(path, year);
    // The line's date is the stored one for both stores; the record at the
    // listed offset decides the notify value to match.
    const auto bytes = readPair(pair, line.folder == 0 ? PairRead::Repairing : PairRead::ReadOnly);
    // Starts with what the line knows, which does not include a notify value. The whole record
    // replaces it when the one at the listed offset has the same message and category.
    OccasionRecord expected;
    expected.date = line.date;
    expected.message = line.message;
    expected.category = line.category;
    bool known = false;
    if (bytes && line.recordOffset >= 0 &&
        line.recordOffset + static_cast<std::int64_t>(OccasionRecord::kSize) <=
            static_cast<std::int64_t>(bytes->records.size())) {
        const OccasionRecord at = decodeOccasionRecord(bytes->records.data() + line.recordOffset);
        if (at.message == line.message && at.category == line.category) {
            expected = at;
            known = true;
        }
    }
    // With no record to take the notify value from, the match uses the date, message and category
    // alone.
    if (!known) {
        const DbResult r = deleteByContent(pair, expected.date, expected.message, expected.category);
        if (r.ok && r.count == 0)
            return DbResult::failure(DbMessage::OccasionNotDeleted);
        return r;
    }
    // The record was found, so its notify value takes part if the search by content is needed.
    return deleteShown(pair, line.recordOffset, expected, year);
}

} // namespace vt
