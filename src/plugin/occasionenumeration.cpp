/*
 * Gathers the occasions that fall on a queried day and converts stored records into the values
 * handed to outside programs. bridgeDayOccasions resolves the user's folder, and
 * collectDayOccasions joins that folder's results with those of its shared folders. Within a
 * folder, the matching entries of one file pair come first and the recurring occurrences follow.
 * Year 0 selects the annual pair and leaves the recurring ones out. Results keep this order of
 * collection; nothing here sorts them or removes duplicates.
 */
#include "plugin/occasionenumeration.h"

#include <system_error>

#include "plugin/occasionbridge.h"
#include "settings/sharedfolders.h"
#include "store/occasionpair.h"
#include "store/recurring.h"

namespace vt {
namespace {

bool selects(const OccasionIndexEntry &entry, const DayQuery &query)
{
    const auto f = readDateValue(entry.date);
    if (!f || f->day != query.day)
        return false;
    // The seconds of a stored date hold flag bits, not time. An entry for 15 March with this bit
    // set matches day 15 of kMonthlyPage only; without it, the entry matches day 15 of month 3
    // only.
    const bool byDay = (f->second & DateFlag::MonthlyByDay) != 0;
    return query.month == kMonthlyPage ? byDay : (f->month == query.month && !byDay);
}

// The pair's selected records; nullopt when one of them is not there in full.
std::optional<std::vector<OccasionRecord>> selectedRecords(const PairBytes &pair, const DayQuery &query)
{
    std::vector<OccasionRecord> out;
    for (const auto &entry : decodeAll<OccasionIndexEntry>(pair.index, decodeOccasionIndexEntry)) {
        if (!selects(entry, query))
            continue;
        // The negative test must come first: cast to size_t, -1 plus kSize would wrap to kSize - 1
        // and pass the bounds test. One bad entry gives up the whole pair, including records
        // already collected.
        if (entry.recordOffset < 0 ||
            static_cast<std::size_t>(entry.recordOffset) + OccasionRecord::kSize > pair.records.size())
            return std::nullopt;
        out.push_back(decodeOccasionRecord(pair.records.data() + entry.recordOffset));
    }
    return out;
}

OccasionRecord occurrenceRecord(const RecurringRecord &r, TimeStamp32 moment)
{
    OccasionRecord out;
    if (const auto f = readTimeStamp32(moment))
        out.date = makeDateValue(f->year, f->month, f->day, f->hour, f->minute, r.hasTime == 1 ? 1 : 0);
    out.lastNotified = DateValue{0.0, kDateValid};
    out.category = r.category;
    out.notify = r.notify;
    out.message = r.message;
    return out;
}

bool isFolder(const std::filesystem::path &p)
{
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

} // namespace

std::optional<std::vector<OccasionRecord>> selectedPairOccasions(const std::filesystem::path &folder,
                                                                 const DayQuery &query, PairRead how)
{
    const auto location = query.year != 0 ? PairLocation::ofYear(folder, query.year) : PairLocation::annual(folder);
    // A pair that cannot be read at all counts as missing.
    if (const auto pair = readPair(location, how))
        return selectedRecords(*pair, query);
    return std::vector<OccasionRecord>{};
}

std::vector<OccasionRecord> recurringOccasionsOnDay(const std::filesystem::path &folder, int year, int month, int day)
{
    std::vector<OccasionRecord> out;
    for (const auto &entry : readRecurring(folder)) {
        for (const TimeStamp32 moment : occurrencesOnDay(entry.record, year, month, day))
            out.push_back(occurrenceRecord(entry.record, moment));
    }
    return out;
}

std::vector<OccasionRecord> collectFolderOccasions(const std::filesystem::path &folder, const DayQuery &query,
                                                   PairRead how)
{
    auto selected = selectedPairOccasions(folder, query, how);
    // Here nullopt means a damaged pair, and the recurring occasions are dropped with it. A
    // missing pair gives an empty list instead and carries on.
    if (!selected)
        return {};
    auto out = std::move(*selected);
    // A pair that cannot be read still lets the recurring occasions come.
    if (query.year == 0)
        return out;
    auto recurring = recurringOccasionsOnDay(folder, query.year, query.month, query.day);
    out.insert(out.end(), std::make_move_iterator(recurring.begin()), std::make_move_iterator(recurring.end()));
    return out;
}

std::vector<OccasionRecord> collectDayOccasions(const std::filesystem::path &userFolder, const DayQuery &query)
{
    auto out = collectFolderOccasions(userFolder, query);
    for (const auto &share : readSharedFolderPaths(userFolder)) {
        // A relative path would be read from wherever the calling program
        // happens to run.
        if (!share.is_absolute() || !isFolder(share))
            continue;
        auto more = collectFolderOccasions(share, query, PairRead::ReadOnly);
        out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return out;
}

std::vector<OccasionRecord> bridgeDayOccasions(Registry &registry, std::optional<std::string_view> user,
                                               const DayQuery &query)
{
    const auto folder = bridgeUserPath(registry, user);
    // An invalid user name or a relative folder gives an empty list, so the caller cannot tell it
    // from a day without occasions.
    if (!folder || folder->empty() || std::filesystem::path(*folder).is_relative())
        return {};
    return collectDayOccasions(*folder, query);
}

OccasionDelivery deliveryOf(const OccasionRecord &record)
{
    OccasionDelivery d;
    if (const auto f = readDateValue(record.date)) {
        d.hour = f->hour;
        d.minute = f->minute;
        // Only the defined DateFlags: a damaged file may hold any second.
        d.flags = f->second & DateFlag::All;
    }
    d.notify = record.notify;
    // The byte is widened as signed whatever the platform's plain char is: 0x41 gives 65 and 0xC8
    // gives -56.
    d.category = static_cast<std::int32_t>(static_cast<signed char>(record.category));
    return d;
}

} // namespace vt
