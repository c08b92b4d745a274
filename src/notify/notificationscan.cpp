#include "notify/notificationscan.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "notify/entrybuilder.h"
#include "notify/schedulecheck.h"
#include "notify/snoozerequest.h"
#include "notify/snoozestore.h"
#include "platform/fileio.h"
#include "platform/localtime.h"
#include "store/bytecodec.h"
#include "store/categories.h"
#include "store/events.h"
#include "store/occasionfields.h"
#include "store/occasionpair.h"
#include "store/recordfile.h"
#include "store/records.h"
#include "store/recurring.h"

namespace vt {
namespace {

constexpr std::int64_t kDay = 86400;

std::int64_t linear(const DateValue &v)
{
    return linearSeconds(v).value_or(0);
}

// Days 1-7 are the first week of the month, 22-28 the fourth; 29-31 belong
// to no week, so an nth-weekday occasion never falls on them.
int weekOfMonthOf(int day)
{
    return day >= 1 && day <= 28 ? (day - 1) / 7 + 1 : 0;
}

bool writable(const std::filesystem::path &p)
{
    return ::access(p.c_str(), R_OK | W_OK) == 0;
}

} // namespace

// The state of one scan: the moment it runs at, the entries it found (shown
// once the files are closed again), and the shared-folder mark.
struct NotificationScan::Pass {
    NotificationScan &scan;
    ScanHost &host;
    ScanSettings settings;
    std::int64_t nowEpoch;
    DateValue now;
    std::int64_t nowLinear;
    LocalFields local;
    DateValue sharedStart; // SharedLastNotified as the pass found it
    bool sharedAnnounced = false;
    bool today = false;
    std::vector<NotificationEntry> pending;

    Pass(NotificationScan &s, std::int64_t epoch)
        : scan(s), host(s.m_host), settings(s.m_host.scanSettings()), nowEpoch(epoch), now(dateValueFromEpoch(epoch)),
          nowLinear(linear(now)), local(epochToLocal(epoch).value_or(LocalFields{})),
          sharedStart(s.m_host.sharedLastNotified())
    {
        if (!sharedStart.valid())
            sharedStart = neverNotified();
    }

    void announce(NotificationEntry e)
    {
        if (settings.showNotificationDialog)
            pending.push_back(std::move(e));
    }

    void flush()
    {
        for (auto &e : pending)
            host.announce(std::move(e));
        pending.clear();
    }

    void lower(const DateValue &t) { scan.lowerNextCheckTime(t); }

    // ---- dated and annual occasions ----

    // The due and advance checks of one record. `r` is updated in memory
    // when it is marked; returns whether it was announced, and sets `marked`.
    bool checkOccasion(OccasionRecord &r, bool annual, bool shared, const std::filesystem::path &folder,
                       const PairLocation &pair, bool &marked)
    {
        marked = false;
        const auto date = readDateValue(r.date);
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

        // The occasion's time T in the year (and month) it falls this time.
        DateValue due = r.date;
        if (annual) {
            if (monthlyByDay && !settings.allowRecurring)
                return false;
            due = makeDateValue(local.year, monthlyByDay ? local.month : date->month, date->day, date->hour,
                                date->minute, 0);
            if (!due.valid())
                return false; // 29 February in a common year, the 31st of a short month
        }
        const std::int64_t t = linear(due);
        if (!r.lastNotified.valid() || !linearSeconds(r.lastNotified))
            r.lastNotified = neverNotified();
        const std::int64_t last = linear(r.lastNotified);
        // Looked up only for what is announced: the lookup reads files.
        const auto category = [&] { return host.categoryName(r.category, folder); };
        const bool birthday = categoryUpper(r.category) == Category::Birthday;
        const bool anniversary = categoryUpper(r.category) == Category::Anniversary;

        // Due check.
        if (!(t <= (shared ? linear(sharedStart) : last))) {
            if (t < nowLinear) {
                if (!shared) {
                    r.lastNotified = now;
                    marked = true;
                    announce(occasionEntry(r, pair, category(),
                                           OccasionAnnouncement{false, annual, annual, due}, nowEpoch));
                } else {
                    announce(textEntry(r.message, category(), nowEpoch));
                }
                return true;
            }
            lower(due);
        }

        // Advance check.
        if (r.notify <= 1 || t <= last)
            return false;
        const std::int64_t unit = (date->second & DateFlag::AdvanceInHours)     ? 3600
                                  : (date->second & DateFlag::AdvanceInMinutes) ? 60
                                                                                : kDay;
        const std::int64_t notice = t - static_cast<std::int64_t>(r.notify - 1) * unit;
        if (shared) {
            if (notice <= linear(sharedStart))
                return false;
        } else if (notice <= last) {
            // With the "between" setting a notice in days is repeated once a
            // day until the occasion.
            if (unit != kDay || !settings.notifyBetweenAdvanceAndDay)
                return false;
            const std::int64_t repeat = last + kDay;
            if (nowLinear < repeat) {
                if (repeat < t)
                    lower(dateValueFromLinearSeconds(repeat));
                return false;
            }
        }
        if (notice > nowLinear) {
            lower(dateValueFromLinearSeconds(notice));
            return false;
        }
        if (!shared) {
            r.lastNotified = now;
            marked = true;
            announce(occasionEntry(r, pair, category(),
                                   OccasionAnnouncement{true, annual && (birthday || anniversary), annual, due},
                                   nowEpoch));
        } else {
            announce(textEntry(r.message, category() + " - in advance", nowEpoch));
        }
        return true;
    }

    int scanOccasionFile(const std::filesystem::path &folder, const PairLocation &pair, bool shared)
    {
        const std::string fileName = pair.vdbPath().filename().string();
        const bool annual = fileName == "yearly.vdb";
        int announced = 0;
        if (shared) {
            const auto bytes = readPair(pair);
            if (!bytes)
                return 0;
            for (std::size_t off = 0; off + OccasionRecord::kSize <= bytes->records.size(); off += OccasionRecord::kSize) {
                auto r = decodeOccasionRecord(bytes->records.data() + off);
                bool marked = false;
                announced += checkOccasion(r, annual, true, folder, pair, marked) ? 1 : 0;
            }
        } else {
            // Decided and marked under the folder's lock, so a writer in
            // another process never sees half of it.
            const PairWriteGuard guard(pair);
            if (!guard.held() || !writable(pair.vdbPath()))
                return 0;
            UniqueFd fd = openFile(pair.vdbPath(), O_RDWR);
            const auto records = fd ? readRecordFile(pair.vdbPath(), OccasionRecord::kSize) : std::nullopt;
            if (!records)
                return 0;
            for (std::size_t off = 0; off + OccasionRecord::kSize <= records->size(); off += OccasionRecord::kSize) {
                auto r = decodeOccasionRecord(records->data() + off);
                bool marked = false;
                announced += checkOccasion(r, annual, false, folder, pair, marked) ? 1 : 0;
                if (marked) {
                    // Only the last-notified date changes; the rest of the
                    // record's bytes are kept as they are.
                    std::string bytes = records->substr(off, OccasionRecord::kSize);
                    encodeDateValue(r.lastNotified, bytes.data() + 12);
                    writeAllAt(fd.get(), bytes, static_cast<std::int64_t>(off));
                }
            }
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
        if (!writable(eventFilePath(folder, file)))
            return 0;
        int announced = 0;
        for (const auto &ev : readEvents(folder, file)) {
            const auto &r = ev.record;
            if (ranToday(r.lastNotified, local))
                continue;
            const int code = r.dayCode();
            if (code < 1)
                continue;
            const bool dayMatches = code == 1 || code >= 9 || code - 1 == local.weekday + 1;
            if (!r.isActive() || !dayMatches)
                continue;
            if (r.hour() < local.hour || (r.hour() == local.hour && r.minute() <= local.minute)) {
                stampEvent(folder, file, ev.offset, now);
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
        if (!settings.allowRecurring)
            return 0;
        const auto pair = PairLocation::monthly(folder);
        const PairWriteGuard guard(pair);
        if (!guard.held() || !writable(pair.vdbPath()) || !writable(pair.idxPath()))
            return 0;
        UniqueFd fd = openFile(pair.vdbPath(), O_RDWR);
        const auto index = readRecordFile(pair.idxPath(), MonthlyIndexEntry::kSize);
        if (!fd || !index)
            return 0;
        const int weekday = local.weekday + 1;
        const int week = weekOfMonthOf(local.day);
        int announced = 0;
        for (std::size_t off = 0; off + MonthlyIndexEntry::kSize <= index->size(); off += MonthlyIndexEntry::kSize) {
            const auto entry = decodeMonthlyIndexEntry(index->data() + off);
            if (entry.notify < 1 || entry.weekday != weekday || week == 0 || entry.weekOfMonth != week)
                continue;
            const auto time = readTimeStamp32(entry.packedDate);
            if (!time)
                continue;
            if (!(time->hour < local.hour || (time->hour == local.hour && time->minute <= local.minute))) {
                lower(makeDateValue(local.year, local.month, local.day, time->hour, time->minute, 0));
                continue;
            }
            if (!settings.showNotificationDialog)
                continue; // neither announced nor marked
            if (entry.recordOffset < 0)
                continue;
            const auto raw = readAt(fd.get(), entry.recordOffset, MonthlyOccasionRecord::kSize);
            if (!raw || raw->size() != MonthlyOccasionRecord::kSize)
                continue;
            auto record = decodeMonthlyOccasionRecord(raw->data());
            // At most once every two days: once on each matching day.
            if ((static_cast<std::int64_t>(record.lastNotified) - nowEpoch) / kDay > -2)
                continue;
            const auto stamp = timeStamp32FromEpoch(nowEpoch);
            if (!stamp)
                continue;
            // Only the last-notified stamp (bytes 8-11) changes.
            char mark[4];
            ByteWriter(mark, sizeof mark).i32(0, *stamp);
            writeAllAt(fd.get(), std::string_view(mark, sizeof mark), entry.recordOffset + 8);
            auto shown = occasionEntry(toOccasionRecord(record), pair,
                                       host.categoryName(record.category, folder), OccasionAnnouncement{}, nowEpoch);
            shown.kind = NotifyKind::Monthly;
            announce(std::move(shown));
            ++announced;
        }
        flush();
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
        int announced = 0;
        for (const auto &entry : readRecurring(folder)) {
            const auto &r = entry.record;
            if (r.notify <= (advance ? 1 : 0))
                continue;
            const TimeStamp32 ref = referenceFor(r, shared);
            const auto occurrence = firstOccurrenceAfter(r, ref);
            if (!occurrence)
                continue;
            std::int64_t at = *occurrence;
            if (advance) {
                at -= recurringAdvanceSeconds(r);
                if (at <= ref)
                    continue;
            }
            if (at > nowEpoch) {
                lower(dateValueFromEpoch(at));
                continue;
            }
            if (!shared) {
                const auto stamp = timeStamp32FromEpoch(nowEpoch);
                if (!stamp || !markRecurringNotified(folder, entry.offset, r.id, *stamp))
                    continue; // not marked: left for the next scan rather than announced twice
            }
            announce(recurringEntry(r, folder, host.categoryName(r.category, folder), advance, nowEpoch));
            ++announced;
        }
        flush();
        return announced > 0 ? 1 : 0;
    }

    // ---- shared folders ----

    int scanSharedFolder(int i)
    {
        const auto path = host.sharedFolders().pathOf(
            i + 1, [this](const std::string &msg) { return host.askUnreachableShare(msg); });
        if (path.empty())
            return 0;
        int total = scanDatedFiles(path, true);
        total += scanRecurring(path, true, false);
        total += scanRecurring(path, true, true);
        if (total > 0)
            sharedAnnounced = true;
        return total;
    }

    void finish()
    {
        if (sharedAnnounced)
            host.setSharedLastNotified(now);
    }
};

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

void NotificationScan::runOnePass()
{
    m_host.fullScanStarted();
    Pass pass(*this, m_clock.now());
    const auto folder = m_host.userFolder();
    int count = pass.scanDatedFiles(folder, false);
    count += pass.scanEvents(folder, EventFile::Daily);
    count += pass.scanEvents(folder, EventFile::Weekly);
    count += pass.scanSnooze(folder);
    count += pass.scanMonthly(folder);
    count += pass.scanRecurring(folder, false, false);
    count += pass.scanRecurring(folder, false, true);
    auto &shares = m_host.sharedFolders();
    for (int i = 0; i < shares.count(); ++i) {
        if (shares.item(i) && shares.item(i)->notify)
            count += pass.scanSharedFolder(i);
    }
    pass.finish();
    LastScanTime = timeStamp32FromEpoch(m_clock.now()).value_or(LastScanTime);
    m_host.runScheduleCheck();
    if (count >= 1 && pass.settings.playSound) {
        m_host.playSound(pass.settings.soundFile);
        m_host.soundPlayedAfterScan();
    }
    TodayFlag = pass.today;
    m_host.fullScanFinished();
}

void NotificationScan::CheckSharedFolders(bool refresh)
{
    if (SuspendFlag || m_running)
        return;
    m_running = true;
    Pass pass(*this, m_clock.now());
    std::int64_t latest = LastScanTime;
    bool announced = false;
    auto &shares = m_host.sharedFolders();
    const int year = pass.local.year;
    const int shown = m_host.displayedYear();
    for (int i = 0; i < shares.count(); ++i) {
        const auto *item = shares.item(i);
        if (!item || item->unavailable || item->path.empty())
            continue;
        const std::filesystem::path folder = item->path;
        std::vector<std::string> names = {"vtcal" + std::to_string(year - 1) + ".idx",
                                          "vtcal" + std::to_string(year) + ".idx",
                                          "vtcal" + std::to_string(year + 1) + ".idx", "yearly.idx", kRecurFileName};
        if (shown != 0 && shown != year)
            names.push_back("vtcal" + std::to_string(shown) + ".idx");
        std::int64_t changed = LastScanTime;
        for (const auto &n : names) {
            struct stat st {};
            if (::stat((folder / n).c_str(), &st) == 0)
                changed = std::max<std::int64_t>(changed, st.st_mtime);
        }
        if (changed > LastScanTime && item->notify && pass.scanSharedFolder(i) >= 1)
            announced = true;
        latest = std::max(latest, changed);
    }
    pass.finish();
    if (announced && pass.settings.playSound)
        m_host.playSound(pass.settings.soundFile);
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
