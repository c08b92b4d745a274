#include "notify/notificationscan.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "notify/entrybuilder.h"
#include "notify/schedulecheck.h"
#include "notify/snoozerequest.h"
#include "notify/snoozestore.h"
#include "platform/fileio.h"
#include "platform/localtime.h"
#include "platform/log.h"
#include "store/categories.h"
#include "store/events.h"
#include "store/occasionfields.h"
#include "store/occasionpair.h"
#include "store/pairmarker.h"
#include "store/pairreader.h"
#include "store/recordfile.h"
#include "store/records.h"
#include "store/recordwalk.h"
#include "store/recurring.h"

namespace vt {
namespace {

constexpr std::int64_t kDay = 86400;

std::int64_t linear(const DateValue &v)
{
    return linearSeconds(v).value_or(0);
}

// When the advance notice of an occasion falls. A notice in days comes at
// the same wall-clock time that many calendar days before the occasion; one
// in hours or minutes that much real time before it, which across a change
// of summer time is an hour more or less on the clock.
struct Notice {
    std::int64_t wallClock = 0;         // linear seconds of the local date and time
    std::optional<std::int64_t> moment; // the real moment, for hours and minutes
    bool inDays = true;

    bool reachedBy(std::int64_t nowLinear, std::int64_t nowEpoch) const
    {
        return moment ? *moment <= nowEpoch : wallClock <= nowLinear;
    }
};

// `t` is the occasion's linear seconds; `occasion` makes its date value,
// which only a notice in hours or minutes needs.
template <typename MakeOccasion>
std::optional<Notice> noticeBefore(std::int64_t t, const MakeOccasion &occasion, int dateFlags, int amount)
{
    const std::int64_t unit = (dateFlags & DateFlag::AdvanceInHours)     ? 3600
                              : (dateFlags & DateFlag::AdvanceInMinutes) ? 60
                                                                         : kDay;
    const std::int64_t span = static_cast<std::int64_t>(amount) * unit;
    if (unit == kDay)
        return Notice{t - span, std::nullopt, true};
    const auto f = readDateValue(occasion());
    const auto at = f ? localToEpoch(LocalFields{f->year, f->month, f->day, f->hour, f->minute, f->second})
                      : std::nullopt;
    // A time the run time cannot place is counted on the clock.
    if (!at)
        return Notice{t - span, std::nullopt, false};
    const std::int64_t moment = *at - span;
    return Notice{linear(dateValueFromEpoch(moment)), moment, false};
}

// Days 1-7 are the first week of the month, 22-28 the fourth; 29-31 belong
// to no week, so an nth-weekday occasion never falls on them.
int weekOfMonthOf(int day)
{
    return day >= 1 && day <= 28 ? (day - 1) / 7 + 1 : 0;
}

// A record's bytes with its last-notified field blanked: what the record is,
// whatever was last announced of it.
std::string identityOf(std::string bytes, std::size_t lastNotifiedAt, std::size_t width)
{
    bytes.replace(lastNotifiedAt, width, width, '\0');
    return bytes;
}

// What a pass asks of the program around it while it runs.
struct PassHost {
    const ScanInput &in;
    // A name is looked up once per pass: the lookup reads the folder's
    // category file and the registry, and a pass that announces thousands
    // of occasions asks for the same few names again and again. A pass
    // meets a few folders and codes, so a list does, and it is searched
    // without copying the folder's path for a key.
    struct Name {
        char code;
        std::filesystem::path folder;
        std::string name;
    };
    mutable std::vector<Name> names;

    std::string categoryName(char code, const std::filesystem::path &folder) const
    {
        if (!in.categoryName)
            return "Miscellaneous";
        for (const Name &n : names) {
            if (n.code == code && n.folder.native() == folder.native())
                return n.name;
        }
        names.push_back({code, folder, in.categoryName(code, folder)});
        return names.back().name;
    }
};

// The state of one pass: the moment it runs at, the entries it found (handed
// back once the files are closed again), and the shared-folder mark.
struct Pass {
    PassResult &out;
    PassHost host;
    std::map<std::string, std::int64_t> unmarked;
    ScanSettings settings;
    std::int64_t nowEpoch;
    DateValue now;
    std::int64_t nowLinear;
    LocalFields local;
    DateValue sharedStart; // SharedLastNotified as the pass found it
    bool today = false;
    std::vector<NotificationEntry> pending;
    const std::function<void(NotificationEntry)> &deliver;
    // The local times around now, for the recurring occurrences; made by
    // the first recurring scan.
    std::optional<LocalTimeWindow> zone;
    // out.nextCheck on the linear scale, kept beside it: lower() is asked
    // about nearly every record.
    std::optional<std::int64_t> nextCheckLinear;
    DateSplitter dates;
    // The first day (on the linear day scale) and the length of each month
    // from last January to next December: the time of an annual occasion in
    // a year near now is looked up here rather than worked out from its
    // fields for every record.
    struct MonthStart {
        std::int64_t firstDay = 0;
        int days = 0; // 0 for a month outside the calendar's years
    };
    std::array<MonthStart, 36> months{};
    std::int64_t neverLinear = 0;

    Pass(const ScanInput &in, PassResult &result)
        : out(result), host{in, {}}, unmarked(in.unmarked), settings(in.settings), nowEpoch(in.now),
          now(dateValueFromEpoch(in.now)), nowLinear(linear(now)), local(epochToLocal(in.now).value_or(LocalFields{})),
          sharedStart(in.sharedLastNotified), deliver(in.deliver), nextCheckLinear(linearSeconds(result.nextCheck))
    {
        if (!sharedStart.valid())
            sharedStart = neverNotified();
        neverLinear = linear(neverNotified());
        for (int i = 0; i < 36; ++i) {
            const int year = local.year - 1 + i / 12, month = i % 12 + 1;
            if (const auto first = linearSecondsOf(DateFields{year, month, 1, 0, 0, 0}))
                months[static_cast<std::size_t>(i)] = {*first / kDay, daysInMonth(year, month)};
        }
    }

    // linearSecondsOf() of a day and time of a month, through the table for
    // the months it holds.
    std::optional<std::int64_t> linearOfDay(int year, int month, int day, int hour, int minute) const
    {
        const int i = (year - (local.year - 1)) * 12 + (month - 1);
        if (i < 0 || i >= 36)
            return linearSecondsOf(DateFields{year, month, day, hour, minute, 0});
        const MonthStart &m = months[static_cast<std::size_t>(i)];
        if (day < 1 || day > m.days)
            return std::nullopt;
        return (m.firstDay + day - 1) * kDay + hour * 3600 + minute * 60;
    }

    void announce(NotificationEntry e)
    {
        if (settings.showNotificationDialog)
            pending.push_back(std::move(e));
    }

    // Called once a file is done and its lock given back: an announcement
    // may run an event loop, and what runs there may write the folder.
    void flush()
    {
        out.today = out.today || today;
        if (deliver) {
            for (auto &e : pending)
                deliver(std::move(e));
            pending = {};
            return;
        }
        // Handed over whole where it can be: a large folder announces
        // thousands at once, and two growing copies would double the peak.
        if (out.entries.empty()) {
            out.entries.swap(pending);
        } else {
            out.entries.reserve(out.entries.size() + pending.size());
            for (auto &e : pending)
                out.entries.push_back(std::move(e));
        }
        pending = {};
    }

    // lower() for a moment known in linear seconds, whose date value
    // `make` gives only when it is needed.
    template <typename Make>
    void lowerTo(std::int64_t candidate, const Make &make)
    {
        if (!nextCheckLinear || candidate < *nextCheckLinear) {
            out.nextCheck = make();
            nextCheckLinear = candidate;
        }
    }

    void lower(const DateValue &t)
    {
        const auto candidate = linearSeconds(t);
        if (candidate && (!nextCheckLinear || *candidate < *nextCheckLinear)) {
            out.nextCheck = t;
            nextCheckLinear = candidate;
        }
    }

    // ---- marks that could not be written ----
    //
    // An occasion whose mark cannot be written (a folder this user may not
    // write, a full disk, a record changed by another program) is still
    // announced, and the moment it was announced is kept here for the rest of
    // the run in place of the mark: the record then counts as notified at that
    // moment, so it is not announced again at every scan, while its next
    // occurrence, or the record once changed, is. A new run announces it once
    // more, which loses nothing.

    static std::string noteKey(const std::filesystem::path &folder, std::string_view file, std::int64_t offset,
                               const std::string &identity)
    {
        std::string key = folder.string();
        key += '\0';
        key += file;
        key += '\0';
        key += std::to_string(offset);
        key += '\0';
        key += identity;
        return key;
    }

    static std::string occasionKey(const std::filesystem::path &folder, std::string_view file, std::int64_t offset,
                                   std::string_view record)
    {
        return noteKey(folder, file, offset, identityOf(std::string(record), kOccasionLastNotifiedAt, kDateValueSize));
    }

    // `key` makes the key; it is only made while something is noted, which
    // is seldom, so a scan of a large file builds none.
    template <typename MakeKey>
    std::optional<std::int64_t> notedAt(const MakeKey &key) const
    {
        if (unmarked.empty())
            return std::nullopt;
        const auto it = unmarked.find(key());
        return it == unmarked.end() ? std::nullopt : std::optional<std::int64_t>(it->second);
    }

    void markFailed(const std::string &key, const std::filesystem::path &folder, std::string_view file,
                    std::int64_t offset, std::string_view reason)
    {
        unmarked[key] = nowEpoch;
        out.newlyUnmarked[key] = nowEpoch;
        logDiagnostic("could not mark the occasion at " + std::to_string(offset) + " of " + (folder / file).string() +
                      " notified (" + std::string(reason) + "); it is not announced again while the program runs");
    }

    // ---- dated and annual occasions ----

    // The due and advance checks of one record. A shared record is announced
    // here; a record of the user's own folder that is due is handed back in
    // `toMark`, to be marked and then announced, with `r.lastNotified` set to now
    // in memory. Returns whether something was announced or handed back.
    bool checkOccasion(OccasionRecord &r, const char *raw, bool annual, bool shared,
                       const std::filesystem::path &folder, const PairLocation &pair,
                       std::optional<NotificationEntry> &toMark)
    {
        toMark.reset();
        // `r` comes without its message; it is decoded from `raw` for what
        // is announced.
        const auto withMessage = [&]() -> OccasionRecord & {
            if (r.message.empty())
                r.message = decodeOccasionRecord(raw).message;
            return r;
        };
        std::int64_t dateLinear = 0;
        const auto date = dates.read(r.date, dateLinear);
        if (!date)
            return false;
        const bool monthlyByDay = (date->second & DateFlag::MonthlyByDay) != 0;
        if (!annual) {
            if (date->year == local.year && date->month == local.month && date->day == local.day)
                today = true;
        } else if (date->day == local.day && (monthlyByDay ? settings.allowRecurring : date->month == local.month)) {
            today = true;
        }
        if (r.notify <= 0)
            return false;
        if (annual && monthlyByDay && !settings.allowRecurring)
            return false;

        // The occasion's time T: a dated record's stored date; an annual one's
        // in this year (this month) - a day that this year (month) lacks, 29
        // February in a common year or the 31st of a short month, gives none.
        const auto periodFields = [&](int periodsAhead) {
            int year = local.year;
            int month = monthlyByDay ? local.month : date->month;
            if (monthlyByDay) {
                month += periodsAhead;
                year += (month - 1) / 12;
                month = (month - 1) % 12 + 1;
            } else {
                year += periodsAhead;
            }
            return DateFields{year, month, date->day, date->hour, date->minute, 0};
        };
        const auto inPeriod = [&](int periodsAhead) {
            return annual ? makeDateValue(periodFields(periodsAhead)) : r.date;
        };
        // Worked out in whole seconds first; the date value itself is only
        // made for what is announced or lowers the next check.
        const auto periodLinear = [&](int periodsAhead) {
            const DateFields f = periodFields(periodsAhead);
            return linearOfDay(f.year, f.month, f.day, f.hour, f.minute);
        };
        const auto dueAt = annual ? periodLinear(0) : std::optional<std::int64_t>(dateLinear);
        auto lastOr = linearSeconds(r.lastNotified);
        if (!lastOr) {
            r.lastNotified = neverNotified();
            lastOr = neverLinear;
        }
        const std::int64_t last = *lastOr;
        // Looked up only for what is announced: the lookup reads files.
        const auto category = [&] { return host.categoryName(r.category, folder); };
        const bool birthday = categoryUpper(r.category) == Category::Birthday;
        const bool anniversary = categoryUpper(r.category) == Category::Anniversary;

        // Due check. At its very second the occasion is due: taking that
        // moment for the advance path would mark the record and lose the
        // announcement at its time.
        const std::int64_t dueLinear = dueAt.value_or(0);
        if (dueAt) {
            const std::int64_t t = dueLinear;
            if (!(t <= (shared ? linear(sharedStart) : last))) {
                if (t <= nowLinear) {
                    if (!shared) {
                        r.lastNotified = now;
                        toMark = occasionEntry(withMessage(), pair, category(),
                                               OccasionAnnouncement{false, annual, annual, inPeriod(0)}, nowEpoch);
                    } else {
                        announce(sharedEntry(withMessage().message, category(), nowEpoch));
                    }
                    return true;
                }
                lowerTo(t, [&] { return inPeriod(0); });
            }
        }

        // Advance check, against the occasion still to come: an annual
        // occasion whose time this year (month) has come goes on to next
        // year's (month's), so a notice reaches back over the year's (month's)
        // end.
        if (r.notify <= 1)
            return false;
        const int ahead = annual && !(dueAt && dueLinear > nowLinear) ? 1 : 0;
        const auto comingLinear = annual ? periodLinear(ahead) : std::optional<std::int64_t>(dateLinear);
        if (!comingLinear)
            return false;
        const std::int64_t t = *comingLinear;
        if (t <= last)
            return false;
        const auto coming = [&] { return inPeriod(ahead); };
        const auto notice = noticeBefore(t, coming, date->second, r.notify - 1);
        if (!notice)
            return false;
        if (shared) {
            if (notice->wallClock <= linear(sharedStart))
                return false;
        } else if (notice->wallClock <= last) {
            // With the "between" setting a notice in days is repeated once a
            // day until the occasion.
            if (!notice->inDays || !settings.notifyBetweenAdvanceAndDay)
                return false;
            const std::int64_t repeat = last + kDay;
            if (nowLinear < repeat) {
                if (repeat < t)
                    lower(dateValueFromLinearSeconds(repeat));
                return false;
            }
        }
        if (!notice->reachedBy(nowLinear, nowEpoch)) {
            lower(dateValueFromLinearSeconds(notice->wallClock));
            return false;
        }
        if (!shared) {
            r.lastNotified = now;
            toMark = occasionEntry(withMessage(), pair, category(),
                                   OccasionAnnouncement{true, annual && (birthday || anniversary), annual, coming()},
                                   nowEpoch);
        } else {
            announce(sharedAdvanceEntry(withMessage().message, category(), nowEpoch));
        }
        return true;
    }

    int scanOccasionFile(const std::filesystem::path &folder, const PairLocation &pair, bool shared)
    {
        const std::string fileName = pair.vdbPath().filename().string();
        const bool annual = fileName == "yearly.vdb";
        int announced = 0;
        // The records are read a piece at a time and decoded without their
        // message, which only what is announced needs.
        if (shared) {
            // Another person's folder: read as it stands, never repaired or
            // added to from here.
            PairReader reader(pair, PairRead::ReadOnly);
            (void)reader.forEachRecordPiece([&](std::string_view records, std::uint64_t) {
                for (const RecordAt at : recordsOf(records, OccasionRecord::kSize)) {
                    auto r = decodeOccasionRecordHead(at.data());
                    std::optional<NotificationEntry> unused;
                    announced += checkOccasion(r, at.data(), annual, true, folder, pair, unused) ? 1 : 0;
                }
            });
        } else {
            // Decided and marked under the folder's lock, so a writer in
            // another process never sees half of it. A folder this user may
            // not write has no lock to take; its records are still read (a
            // replacement is a rename, so the file reads whole) and their
            // marks fail.
            const PairWriteGuard guard(pair, PairWriteGuard::Work::MarksInPlace);
            PairMarker marker(guard, pair);
            // What a piece found due is marked with one write once the piece
            // is done, and then announced, in file order.
            std::vector<PairMarker::PieceMark> marks;
            std::vector<NotificationEntry> found;
            (void)marker.forEachPiece([&](std::string_view records, std::uint64_t base) {
                marks.clear();
                found.clear();
                for (const RecordAt at : recordsOf(records, OccasionRecord::kSize)) {
                    auto r = decodeOccasionRecordHead(at.data());
                    const auto offset = static_cast<std::int64_t>(base + at.offset);
                    if (const auto noted = notedAt([&] { return occasionKey(folder, fileName, offset, at.bytes); })) {
                        const auto stored = linearSeconds(r.lastNotified);
                        const DateValue announcedAt = dateValueFromEpoch(*noted);
                        if (!stored || linear(announcedAt) > *stored)
                            r.lastNotified = announcedAt;
                    }
                    std::optional<NotificationEntry> entry;
                    checkOccasion(r, at.data(), annual, false, folder, pair, entry);
                    if (!entry)
                        continue;
                    marks.push_back({offset, r.lastNotified});
                    found.push_back(std::move(*entry));
                }
                if (marks.empty())
                    return;
                const auto results = marker.markInPiece(marks);
                for (std::size_t i = 0; i < marks.size(); ++i) {
                    if (results[i] == MarkResult::Marked)
                        continue;
                    const auto offset = marks[i].offset;
                    const auto bytes = records.substr(static_cast<std::size_t>(offset) - base, OccasionRecord::kSize);
                    markFailed(occasionKey(folder, fileName, offset, bytes), folder, fileName, offset,
                               describe(results[i]));
                }
                for (auto &e : found)
                    announce(std::move(e));
                announced += static_cast<int>(found.size());
            });
        }
        flush();
        return announced > 0 ? 1 : 0;
    }

    int scanDatedFiles(const std::filesystem::path &folder, bool shared)
    {
        int count = 0;
        if (local.month == 1)
            count += scanOccasionFile(folder, PairLocation::ofYear(folder, local.year - 1), shared);
        count += scanOccasionFile(folder, PairLocation::ofYear(folder, local.year), shared);
        count += scanOccasionFile(folder, PairLocation::ofYear(folder, local.year + 1), shared);
        count += scanOccasionFile(folder, PairLocation::annual(folder), shared);
        return count;
    }

    // ---- daily and weekly events ----

    int scanEvents(const std::filesystem::path &folder, EventFile file)
    {
        int announced = 0;
        for (const auto &ev : readEvents(folder, file)) {
            const auto &r = ev.record;
            const auto key = [&] {
                EventRecord blank = r;
                blank.lastNotified = DateValue{};
                return noteKey(folder, eventFileName(file), ev.offset, encodeToBytes(blank));
            };
            const auto noted = notedAt(key);
            if (ranToday(r.lastNotified, local) || (noted && ranToday(dateValueFromEpoch(*noted), local)))
                continue;
            const int code = r.dayCode();
            if (code < 1)
                continue;
            const bool dayMatches = code == 1 || code >= 9 || code - 1 == local.weekday + 1;
            if (!r.isActive() || !dayMatches)
                continue;
            if (r.hour() < local.hour || (r.hour() == local.hour && r.minute() <= local.minute)) {
                if (!stampEvent(folder, file, ev.offset, r, now))
                    markFailed(key(), folder, eventFileName(file), ev.offset,
                               "the file cannot be written or the event changed");
                announce(eventEntry(r, folder, file));
                ++announced;
            } else {
                lower(makeDateValue(local.year, local.month, local.day, r.hour(), r.minute(), 0));
            }
        }
        flush();
        return announced > 0 ? 1 : 0;
    }

    // ---- snoozed entries ----

    int scanSnooze(const std::filesystem::path &folder)
    {
        const auto entries = readSnoozes(folder);
        if (!entries)
            return 0;
        int count = 0;
        std::vector<const SnoozeEntry *> back;
        for (const auto &s : *entries) {
            const auto due = snoozeDueMoment(s.record.due);
            if (!due)
                continue;
            if (*due > nowEpoch) {
                lower(s.record.due);
                continue;
            }
            ++count;
            if (settings.showNotificationDialog)
                back.push_back(&s);
        }
        // From the end, so the offsets of the others stay put.
        for (auto it = back.rbegin(); it != back.rend(); ++it)
            removeSnooze(folder, (*it)->offset, (*it)->record);
        for (const auto *s : back)
            announce(snoozeEntry(s->record, folder));
        flush();
        return count;
    }

    // ---- nth-weekday occasions ----

    int scanMonthly(const std::filesystem::path &folder)
    {
        const int count = markMonthly(folder);
        flush(); // with the lock given back
        return count;
    }

    // The monthly pair's part of scanMonthly, under the folder's lock.
    int markMonthly(const std::filesystem::path &folder)
    {
        if (!settings.allowRecurring)
            return 0;
        const auto pair = PairLocation::monthly(folder);
        // As for the dated pairs: read even without the lock, marks fail then.
        const PairWriteGuard guard(pair, PairWriteGuard::Work::MarksInPlace);
        PairMarker marker(guard, pair);
        const int weekday = local.weekday + 1;
        const int week = weekOfMonthOf(local.day);
        // The entries are picked from the index a piece at a time, and only
        // the records of those due now are read: a handful a day, however
        // many the pair holds.
        std::vector<MonthlyIndexEntry> picked;
        const bool indexRead = forEachRecordPiece(
            pair.idxPath(), MonthlyIndexEntry::kSize, [&](std::string_view entries, std::uint64_t) {
                for (const RecordAt at : recordsOf(entries, MonthlyIndexEntry::kSize)) {
                    const auto entry = decodeMonthlyIndexEntry(at.data());
                    if (entry.notify < 1 || entry.weekday != weekday || week == 0 || entry.weekOfMonth != week)
                        continue;
                    picked.push_back(entry);
                }
            });
        if (!indexRead)
            return 0;
        const UniqueFd records = openFile(pair.vdbPath(), O_RDONLY);
        if (!records && isRegularFile(pair.vdbPath()))
            return 0;
        const std::uint64_t recordBytes = records ? static_cast<std::uint64_t>(fileSize(records.get()).value_or(0)) : 0;
        int announced = 0;
        for (const auto &entry : picked) {
            const auto time = readTimeStamp32(entry.packedDate);
            if (!time)
                continue;
            if (!(time->hour < local.hour || (time->hour == local.hour && time->minute <= local.minute))) {
                lower(makeDateValue(local.year, local.month, local.day, time->hour, time->minute, 0));
                continue;
            }
            if (!settings.showNotificationDialog)
                continue; // neither announced nor marked
            // An entry that points at no whole record belongs to a damaged
            // pair: nothing there is announced or marked.
            if (!holdsRecordAt(recordBytes, entry.recordOffset, MonthlyOccasionRecord::kSize))
                continue;
            const auto bytes = readAt(records.get(), entry.recordOffset, MonthlyOccasionRecord::kSize);
            if (!bytes || bytes->size() != MonthlyOccasionRecord::kSize)
                continue;
            const std::string_view raw = *bytes;
            auto record = decodeMonthlyOccasionRecord(raw.data());
            const auto key = [&] {
                return noteKey(folder, "monthly.vdb", entry.recordOffset,
                               identityOf(std::string(raw), kMonthlyLastNotifiedAt, 4));
            };
            std::int64_t last = record.lastNotified;
            if (const auto noted = notedAt(key))
                last = std::max(last, *noted);
            // At most once every two days: once on each matching day.
            if ((last - nowEpoch) / kDay > -2)
                continue;
            const auto stamp = timeStamp32FromEpoch(nowEpoch);
            if (!stamp)
                continue;
            const auto result = marker.markMonthlyNotified(entry.recordOffset, raw, *stamp);
            if (result != MarkResult::Marked)
                markFailed(key(), folder, "monthly.vdb", entry.recordOffset, describe(result));
            auto shown = occasionEntry(toOccasionRecord(record), pair, host.categoryName(record.category, folder),
                                       OccasionAnnouncement{}, nowEpoch);
            shown.kind = NotifyKind::Monthly;
            announce(std::move(shown));
            ++announced;
        }
        return announced > 0 ? 1 : 0;
    }

    // ---- recurring occasions ----

    TimeStamp32 referenceFor(const RecurringRecord &r, bool shared) const
    {
        if (!shared)
            return r.lastNotified;
        const auto f = readDateValue(sharedStart);
        const auto stamp = f ? makeTimeStamp32(f->year, f->month, f->day, f->hour, f->minute, f->second) : std::nullopt;
        return stamp.value_or(neverNotifiedStamp());
    }

    int scanRecurring(const std::filesystem::path &folder, bool shared, bool advance)
    {
        const int announced = markRecurring(folder, shared, advance);
        flush(); // with the lock given back
        return announced > 0 ? 1 : 0;
    }

    // The recurring file's part of scanRecurring, under the folder's lock
    // once something is marked; the number announced.
    int markRecurring(const std::filesystem::path &folder, bool shared, bool advance)
    {
        int announced = 0;
        RecurringMarker marker(folder); // locks the folder at its first mark
        // What a piece found due is marked with one read and one write once
        // the piece is done, and then announced, in file order.
        struct Due {
            RecurringMarker::Mark mark;
            std::string record; // as read, for the note of a failed mark
            NotificationEntry entry;
        };
        std::vector<Due> due;
        std::vector<RecurringMarker::Mark> marks;
        // Read a piece at a time: the memory stays the same however many
        // recurring occasions the folder holds.
        (void)forEachRecordPiece(
            folder / kRecurFileName, RecurringRecord::kSize, [&](std::string_view records, std::uint64_t base) {
                due.clear();
                for (const RecordAt piece : recordsOf(records, RecurringRecord::kSize)) {
                    const RecurringEntry entry{static_cast<std::int64_t>(base + piece.offset),
                                               decodeRecurringRecord(piece.data())};
                    const auto &r = entry.record;
                    if (r.notify <= (advance ? 1 : 0))
                        continue;
                    const auto key = [&] {
                        RecurringRecord blank = r;
                        blank.lastNotified = 0;
                        return noteKey(folder, kRecurFileName, entry.offset, encodeToBytes(blank));
                    };
                    TimeStamp32 ref = referenceFor(r, shared);
                    if (const auto noted = notedAt(key); noted && !shared)
                        ref = static_cast<TimeStamp32>(std::max<std::int64_t>(ref, *noted));
                    if (!zone)
                        zone.emplace(nowEpoch - 400 * kDay, nowEpoch + 400 * kDay);
                    const auto occurrence = firstOccurrenceAfter(r, ref, &*zone);
                    if (!occurrence)
                        continue;
                    std::int64_t at = *occurrence;
                    if (advance) {
                        const auto notice = recurringNoticeMoment(r, *occurrence);
                        if (!notice || *notice <= ref)
                            continue;
                        at = *notice;
                    }
                    if (at > nowEpoch) {
                        // Through the window: the run time's answer, without
                        // its lock and TZ lookup for every record not yet due.
                        const auto f = zone->toLocal(at);
                        lower(f ? makeDateValue(f->year, f->month, f->day, f->hour, f->minute, f->second)
                                : DateValue{0.0, kDateInvalid});
                        continue;
                    }
                    auto shown = recurringEntry(r, folder, host.categoryName(r.category, folder), advance, nowEpoch);
                    if (shared) {
                        announce(std::move(shown));
                        ++announced;
                        continue;
                    }
                    due.push_back({{entry.offset, r.id}, std::string(piece.bytes), std::move(shown)});
                }
                if (due.empty())
                    return;
                marks.clear();
                for (const auto &d : due)
                    marks.push_back(d.mark);
                const auto stamp = timeStamp32FromEpoch(nowEpoch);
                const auto done = stamp ? marker.markAll(marks, *stamp) : std::vector<bool>(marks.size(), false);
                for (std::size_t i = 0; i < due.size(); ++i) {
                    if (!done[i]) {
                        RecurringRecord blank = decodeRecurringRecord(due[i].record.data());
                        blank.lastNotified = 0;
                        markFailed(noteKey(folder, kRecurFileName, due[i].mark.offset, encodeToBytes(blank)), folder,
                                   kRecurFileName, due[i].mark.offset,
                                   "the file cannot be written or the record changed");
                    }
                    announce(std::move(due[i].entry));
                    ++announced;
                }
            });
        return announced;
    }

    // ---- shared folders ----

    int scanSharedFolder(const std::filesystem::path &path)
    {
        int total = scanDatedFiles(path, true);
        total += scanRecurring(path, true, false);
        total += scanRecurring(path, true, true);
        if (total > 0)
            out.sharedAnnounced = true;
        return total;
    }
};

bool isFolder(const std::filesystem::path &p)
{
    struct stat st {};
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

PassResult scanUserFolder(const ScanInput &in)
{
    PassResult out;
    Pass pass(in, out);
    const auto &folder = in.userFolder;
    int count = pass.scanDatedFiles(folder, false);
    count += pass.scanEvents(folder, EventFile::Daily);
    count += pass.scanEvents(folder, EventFile::Weekly);
    count += pass.scanSnooze(folder);
    count += pass.scanMonthly(folder);
    count += pass.scanRecurring(folder, false, false);
    count += pass.scanRecurring(folder, false, true);
    out.count = count;
    out.today = out.today || pass.today;
    return out;
}

PassResult scanSharedFolder(const ScanInput &in, const std::filesystem::path &folder)
{
    PassResult out;
    if (!isFolder(folder)) {
        out.unreachable = true;
        return out;
    }
    Pass pass(in, out);
    out.count = pass.scanSharedFolder(folder);
    out.today = out.today || pass.today;
    return out;
}

ShareCheckResult checkSharedFolder(const ScanInput &in, const std::filesystem::path &folder, bool notify,
                                   std::int64_t lastScanTime, int displayedYear)
{
    ShareCheckResult out;
    const int year = epochToLocal(in.now).value_or(LocalFields{}).year;
    std::vector<std::string> names = {"vtcal" + std::to_string(year - 1) + ".idx",
                                      "vtcal" + std::to_string(year) + ".idx",
                                      "vtcal" + std::to_string(year + 1) + ".idx", "yearly.idx", kRecurFileName};
    if (displayedYear != 0 && displayedYear != year)
        names.push_back("vtcal" + std::to_string(displayedYear) + ".idx");
    out.changed = lastScanTime;
    for (const auto &n : names) {
        struct stat st {};
        if (::stat((folder / n).c_str(), &st) == 0)
            out.changed = std::max<std::int64_t>(out.changed, st.st_mtime);
    }
    if (out.changed > lastScanTime && notify) {
        out.scanned = true;
        out.pass = scanSharedFolder(in, folder);
    }
    return out;
}

NotificationScan::NotificationScan(ScanHost &host, const Clock &clock)
    : NextCheckTime(farFuture()), LastScanTime(timeStamp32FromEpoch(clock.now()).value_or(0)), m_host(host),
      m_clock(clock)
{
}

void NotificationScan::lowerNextCheckTime(const DateValue &t)
{
    const auto candidate = linearSeconds(t);
    const auto current = linearSeconds(NextCheckTime);
    if (candidate && (!current || *candidate < *current))
        NextCheckTime = t;
}

bool NotificationScan::nextCheckPassed() const
{
    const auto next = linearSeconds(NextCheckTime);
    const auto now = linearSeconds(dateValueFromEpoch(m_clock.now()));
    return next && now && *next < *now;
}

ScanInput NotificationScan::takeInput(std::int64_t now)
{
    ScanInput in;
    in.settings = m_host.scanSettings();
    in.userFolder = m_host.userFolder();
    in.sharedLastNotified = m_host.sharedLastNotified();
    in.now = now;
    in.unmarked = m_unmarked;
    in.categoryName = [this](char code, const std::filesystem::path &folder) {
        return m_host.categoryName(code, folder);
    };
    return in;
}

void NotificationScan::applyUserPass(PassResult &result)
{
    for (const auto &[key, at] : result.newlyUnmarked)
        m_unmarked.insert_or_assign(key, at);
    lowerNextCheckTime(result.nextCheck);
    for (auto &e : result.entries)
        m_host.announce(std::move(e));
    result.entries = {};
}

void NotificationScan::applySharePass(PassResult &result, std::int64_t passNow)
{
    lowerNextCheckTime(result.nextCheck);
    for (auto &e : result.entries)
        m_host.announce(std::move(e));
    result.entries.clear();
    if (!result.sharedAnnounced)
        return;
    // Passes may come back out of order; the mark only moves forward.
    const DateValue at = dateValueFromEpoch(passNow);
    const auto current = linearSeconds(m_host.sharedLastNotified());
    const auto candidate = linearSeconds(at);
    if (!current || (candidate && *candidate > *current))
        m_host.setSharedLastNotified(at);
}

void NotificationScan::RunFullScan()
{
    if (SuspendFlag)
        return;
    if (m_running) {
        m_again = true;
        return;
    }
    m_running = true;
    do {
        m_again = false;
        runOnePass();
    } while (m_again && !SuspendFlag);
    m_running = false;
}

std::filesystem::path NotificationScan::reachShare(int i)
{
    return m_host.sharedFolders().pathOf(i + 1,
                                         [this](const std::string &msg) { return m_host.askUnreachableShare(msg); });
}

void NotificationScan::runOnePass()
{
    m_host.fullScanStarted();
    ScanInput in = takeInput(m_clock.now());
    // On this thread each file's entries go to the host as soon as the file
    // is done, rather than all of them once the pass ends.
    in.deliver = [this](NotificationEntry e) { m_host.announce(std::move(e)); };
    PassResult user = scanUserFolder(in);
    applyUserPass(user);
    int count = user.count;
    bool today = user.today;
    bool sharedAnnounced = false;
    auto &shares = m_host.sharedFolders();
    for (int i = 0; i < shares.count(); ++i) {
        if (!shares.item(i) || !shares.item(i)->notify)
            continue;
        const auto path = reachShare(i);
        if (path.empty())
            continue;
        PassResult shared = scanSharedFolder(in, path);
        count += shared.count;
        today = today || shared.today;
        sharedAnnounced = sharedAnnounced || shared.sharedAnnounced;
        shared.sharedAnnounced = false; // set once below, as one pass
        applySharePass(shared, in.now);
    }
    if (sharedAnnounced)
        m_host.setSharedLastNotified(dateValueFromEpoch(in.now));
    LastScanTime = timeStamp32FromEpoch(m_clock.now()).value_or(LastScanTime);
    m_host.runScheduleCheck();
    if (count >= 1 && in.settings.playSound) {
        m_host.playSound(in.settings.soundFile);
        m_host.soundPlayedAfterScan();
    }
    TodayFlag = today;
    m_host.fullScanFinished();
}

void NotificationScan::CheckSharedFolders(bool refresh)
{
    if (SuspendFlag || m_running)
        return;
    m_running = true;
    const ScanInput in = takeInput(m_clock.now());
    std::int64_t latest = LastScanTime;
    bool announced = false;
    bool sharedAnnounced = false;
    auto &shares = m_host.sharedFolders();
    const int shown = m_host.displayedYear();
    for (int i = 0; i < shares.count(); ++i) {
        const auto *item = shares.item(i);
        if (!item || item->unavailable || item->path.empty())
            continue;
        // The folder is only asked for (and asked about) when it changed.
        auto check = checkSharedFolder(in, item->path, false, LastScanTime, shown);
        if (check.changed > LastScanTime && item->notify) {
            const auto path = reachShare(i);
            if (!path.empty()) {
                PassResult shared = scanSharedFolder(in, path);
                if (shared.count >= 1)
                    announced = true;
                sharedAnnounced = sharedAnnounced || shared.sharedAnnounced;
                shared.sharedAnnounced = false;
                applySharePass(shared, in.now);
            }
        }
        latest = std::max(latest, check.changed);
    }
    if (sharedAnnounced)
        m_host.setSharedLastNotified(dateValueFromEpoch(in.now));
    if (announced && in.settings.playSound)
        m_host.playSound(in.settings.soundFile);
    if (latest > LastScanTime && refresh)
        m_host.sharedFoldersChanged();
    LastScanTime = timeStamp32FromEpoch(latest).value_or(LastScanTime);
    m_running = false;
    if (m_again) {
        m_again = false;
        RunFullScan();
    }
}

} // namespace vt
