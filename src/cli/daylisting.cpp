/*
 * Gathers one day's occasions by running a FolderListing over the user folder and then over each
 * usable shared folder, with the results appended to one vector. The user folder is read in
 * repairing mode and with its events, the shared ones read-only and without. Sorting comes last
 * and is stable, so the order in which folders and sources were read decides among items of equal
 * time.
 */
#include "cli/daylisting.h"

#include <algorithm>
#include <system_error>

#include "platform/localtime.h"
#include "plugin/occasionenumeration.h"
#include "settings/sharedfolders.h"
#include "store/categories.h"
#include "store/events.h"
#include "store/occasionpair.h"
#include "store/records.h"
#include "store/recordwalk.h"

namespace vt {
namespace {

// Works on one folder and appends to the caller's vector through `out`, so it must not outlive
// that vector.
struct FolderListing {
    Registry &registry;
    std::filesystem::path path;
    std::string shownName;
    PairRead how;
    std::vector<DayItem> &out;

    void addRecord(const OccasionRecord &r, const char *source)
    {
        DayItem item;
        // Without the HasTime flag the hour stays empty, which keeps an untimed occasion apart
        // from one at 00:00.
        if (const auto f = readDateValue(r.date); f && (f->second & DateFlag::HasTime)) {
            item.hour = f->hour;
            item.minute = f->minute;
        }
        item.text = r.message;
        item.category = r.category;
        item.categoryName = CategoryName(r.category, path, registry);
        item.source = source;
        item.folder = shownName;
        out.push_back(std::move(item));
    }

    void addPair(const DayQuery &query, const char *source)
    {
        // A damaged pair gives none of its records, as the enumeration of
        // calbridge does, rather than part of them.
        if (const auto records = selectedPairOccasions(path, query, how)) {
            for (const auto &r : *records)
                addRecord(r, source);
        }
    }

    // Occasions on the nth weekday of every month; days 29 to 31 are in no week.
    void addNthWeekday(int year, int month, int day)
    {
        if (day > 28)
            return;
        const auto bytes = readPair(PairLocation::monthly(path), how);
        if (!bytes)
            return;
        const int weekday = weekdayOf(year, month, day) + 1; // 1 = Sunday
        // Days 1 to 7 are week 1: day 15 gives 14 / 7 + 1 = 3, and day 28 gives 27 / 7 + 1 = 4.
        const int week = (day - 1) / 7 + 1;
        for (const RecordAt at : recordsOf(bytes->records, MonthlyOccasionRecord::kSize)) {
            const auto record = decodeMonthlyOccasionRecord(at.data());
            if (record.weekday == weekday && record.weekOfMonth == week)
                addRecord(toOccasionRecord(record), "monthly");
        }
    }

    void addEvents(int year, int month, int day)
    {
        const int weekday = weekdayOf(year, month, day) + 1;
        for (const auto &entry : readEvents(path)) {
            const auto &r = entry.record;
            // An active daily event passes whatever the day; a weekly one has to match the
            // weekday, counted from 1 as above.
            if (!r.isActive() || (r.isWeekly() && r.weekday() != weekday))
                continue;
            DayItem item;
            item.hour = r.hour();
            item.minute = r.minute();
            item.text = r.message;
            item.source = r.isWeekly() ? "weekly" : "daily";
            out.push_back(std::move(item));
        }
    }

    void run(int year, int month, int day, bool withEvents)
    {
        addPair(DayQuery{year, month, day}, "dated");
        // Year 0 asks for the annual occasions, and kMonthlyPage in the month's place for those of
        // a day of every month.
        addPair(DayQuery{0, month, day}, "annual");
        addPair(DayQuery{0, kMonthlyPage, day}, "monthly");
        addNthWeekday(year, month, day);
        for (const auto &r : recurringOccasionsOnDay(path, year, month, day))
            addRecord(r, "recurring");
        if (withEvents)
            addEvents(year, month, day);
    }
};

bool isFolder(const std::filesystem::path &p)
{
    // With the error code, a folder that cannot be queried gives false and is skipped instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

} // namespace

std::vector<DayItem> listDay(Registry &registry, const std::filesystem::path &userFolder, int year, int month, int day)
{
    std::vector<DayItem> out;
    FolderListing{registry, userFolder, {}, PairRead::Repairing, out}.run(year, month, day, true);

    SharedFolderList shares;
    shares.load(userFolder);
    for (int i = 0; i < shares.count(); ++i) {
        const std::filesystem::path share = shares.item(i)->path;
        // A relative path would be read from wherever vtcal happens to run.
        if (!share.is_absolute() || !isFolder(share))
            continue;
        FolderListing{registry, share, shares.displayNameOf(i), PairRead::ReadOnly, out}.run(year, month, day, false);
    }

    std::stable_sort(out.begin(), out.end(), [](const DayItem &a, const DayItem &b) {
        // Minutes since midnight, 09:30 being 570; -1 puts untimed items ahead of 00:00, which is
        // 0.
        const int ta = a.hour ? *a.hour * 60 + a.minute : -1;
        const int tb = b.hour ? *b.hour * 60 + b.minute : -1;
        return ta < tb;
    });
    return out;
}

} // namespace vt
