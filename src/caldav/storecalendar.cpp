/*
 * Presents the occasions of the user's folder to the sync by UID and writes the sync's changes
 * back into the record files. Each occasion has an own UID, made from the occasion and its ordinal
 * among identical ones; the sync knows it by that or by another UID, kept in a table on disk.
 * load() rebuilds both maps from the folder: list() and apply() begin with it, while get() uses
 * what the last load left. apply() groups the changes by store, has each store rewritten once,
 * then loads again to learn the own UIDs of what it added and saves the table.
 */
#include "caldav/storecalendar.h"

#include <set>
#include <sstream>
#include <unordered_map>

#include "caldav/icstext.h"
#include "caldav/linefields.h"
#include "exchange/icsexport.h"
#include "exchange/vevent.h"
#include "platform/clock.h"
#include "platform/fileio.h"
#include "store/categories.h"
#include "store/datevalue.h"
#include "store/events.h"
#include "store/occasionpair.h"
#include "store/recordfile.h"
#include "store/records.h"
#include "store/recordwalk.h"
#include "store/recurring.h"

namespace vt {
namespace {

// One file (or record/index pair) of the folder.
struct StoreKey {
    // The year matters for Year alone and is 0 for the other kinds. Keys compare by kind, then
    // year, which lets them serve in std::map and std::set.
    enum Kind { Year, Annual, Monthly, Recur, Daily, Weekly } kind = Year;
    int year = 0;
    friend auto operator<=>(const StoreKey &, const StoreKey &) = default;
};

// Tells which store an occasion is written to. A dated one goes by the year of its date, or 0 when
// that cannot be read; annual and monthly-by-day ones share a pair.
StoreKey storeOf(const StoredOccasion &o)
{
    switch (o.kind) {
    case OccasionKind::Dated: {
        const auto f = readDateValue(std::get<OccasionRecord>(o.record).date);
        return {StoreKey::Year, f ? f->year : 0};
    }
    case OccasionKind::Annual:
    case OccasionKind::MonthlyByDay: return {StoreKey::Annual, 0};
    case OccasionKind::NthWeekday: return {StoreKey::Monthly, 0};
    case OccasionKind::Recurring: return {StoreKey::Recur, 0};
    case OccasionKind::DailyEvent: return {StoreKey::Daily, 0};
    case OccasionKind::WeeklyEvent: return {StoreKey::Weekly, 0};
    }
    return {};
}

// Own UIDs in folder order: the 2nd, 3rd... of identical occasions get
// ordinals, as the export gives them.
class UidCounter {
public:
    // Three identical occasions get the ordinals 1, 2 and 3, all counted under the UID of the
    // first. The result depends on the order of the calls, so the same UIDs come out again only if
    // the records are walked in the same order.
    std::pair<std::string, int> next(const StoredOccasion &o)
    {
        std::string first = occasionUid(o, kUserFolderTag, 1);
        const int n = ++m_seen[first];
        return {n == 1 ? std::move(first) : occasionUid(o, kUserFolderTag, n), n};
    }

private:
    std::unordered_map<std::string, int> m_seen;
};

// Rewrites one store without the occasions of `removed` (own UIDs, counted
// over the folder so far by `counter`) and with `added` at its end.
class StoreWriter {
public:
    explicit StoreWriter(const std::filesystem::path &folder) : m_folder(folder) {}

    // `removed` must hold own UIDs that fit the store's present content. Taking out the first of
    // two identical occasions makes the second the first, so all removals for a store belong in
    // one call.
    bool write(const StoreKey &key, const std::set<std::string> &removed, const std::vector<StoredOccasion> &added)
    {
        switch (key.kind) {
        case StoreKey::Year: return writePair(PairLocation::ofYear(m_folder, key.year), removed, added);
        case StoreKey::Annual: return writePair(PairLocation::annual(m_folder), removed, added);
        case StoreKey::Monthly: return writePair(PairLocation::monthly(m_folder), removed, added);
        case StoreKey::Recur:
            return writeFile<RecurringRecord>(m_folder / kRecurFileName, removed, added, decodeRecurringRecord,
                                              [](RecurringRecord &r) {
                                                  return StoredOccasion{OccasionKind::Recurring, r};
                                              });
        case StoreKey::Daily:
        case StoreKey::Weekly:
            return writeFile<EventRecord>(
                eventFilePath(m_folder, key.kind == StoreKey::Daily ? EventFile::Daily : EventFile::Weekly), removed,
                added, decodeEventRecord, [](EventRecord &r) {
                    return StoredOccasion{r.isWeekly() ? OccasionKind::WeeklyEvent : OccasionKind::DailyEvent, r};
                });
        }
        return false;
    }

private:
    bool writePair(const PairLocation &pair, const std::set<std::string> &removed,
                   const std::vector<StoredOccasion> &added)
    {
        // Held from the read to the replacement, so that no other writer holding the same lock can
        // change the pair in between and have its change overwritten.
        const PairWriteGuard guard(pair);
        if (!guard.held())
            return false;
        const auto bytes = readPairHoldingLock(pair);
        if (!bytes)
            return false;
        std::string records, index;
        UidCounter counter;
        // The counter has to see the removed records too, or the identical ones after them would
        // get lower ordinals and no longer match `removed`. The index is built anew because
        // offsets shift: with the first of three records gone, the third moves from two record
        // sizes to one.
        const auto keep = [&](const auto &record, OccasionKind kind) {
            if (removed.count(counter.next({kind, record}).first))
                return;
            const auto offset = static_cast<std::int32_t>(records.size());
            records += encodeToBytes(record);
            index += encodeToBytes(indexEntryFor(record, offset));
        };
        if (pair.kind == PairKind::Monthly) {
            for (const RecordAt at : recordsOf(bytes->records, MonthlyOccasionRecord::kSize))
                keep(decodeMonthlyOccasionRecord(at.data()), OccasionKind::NthWeekday);
        } else {
            for (const RecordAt at : recordsOf(bytes->records, OccasionRecord::kSize)) {
                const OccasionRecord r = decodeOccasionRecord(at.data());
                OccasionKind kind = OccasionKind::Dated;
                if (pair.kind == PairKind::Annual) {
                    // The shared pair holds both kinds, and the flag in the date tells them apart.
                    // The kind is part of the occasion whose UID is compared with `removed`.
                    const auto f = readDateValue(r.date);
                    kind = f && (f->second & DateFlag::Monthly) ? OccasionKind::MonthlyByDay : OccasionKind::Annual;
                }
                keep(r, kind);
            }
        }
        // New records go after the kept ones, in the order given; apply() relies on this to find
        // their own UIDs.
        for (const auto &o : added) {
            const auto offset = static_cast<std::int32_t>(records.size());
            if (const auto *m = std::get_if<MonthlyOccasionRecord>(&o.record)) {
                records += encodeToBytes(*m);
                index += encodeToBytes(indexEntryFor(*m, offset));
            } else {
                const auto &r = std::get<OccasionRecord>(o.record);
                records += encodeToBytes(r);
                index += encodeToBytes(indexEntryFor(r, offset));
            }
        }
        return replacePair(pair, records, index) == ReplaceResult::Ok;
    }

    template <typename Record, typename Decode, typename Wrap>
    bool writeFile(const std::filesystem::path &path, const std::set<std::string> &removed,
                   const std::vector<StoredOccasion> &added, Decode decode, Wrap wrap)
    {
        const UpdateResult r = updateRecordFile(path, Record::kSize, false, [&](std::string &bytes) {
            std::string out;
            UidCounter counter;
            // Takes in the ids of removed records as well, so a new record does not get one just
            // freed: with ids 3 and 7 the next is 8, even when 7 is being removed.
            std::int32_t lastId = 0;
            for (const RecordAt at : recordsOf(bytes, Record::kSize)) {
                Record rec = decode(at.data());
                if constexpr (std::is_same_v<Record, RecurringRecord>)
                    lastId = std::max(lastId, rec.id);
                if (!removed.count(counter.next(wrap(rec)).first))
                    out += encodeToBytes(rec);
            }
            for (const auto &o : added) {
                Record rec = std::get<Record>(o.record);
                if constexpr (std::is_same_v<Record, RecurringRecord>)
                    rec.id = ++lastId; // ids are unique within the file
                out += encodeToBytes(rec);
            }
            bytes = std::move(out);
            return true;
        });
        // Unchanged counts as success, as the file then already holds the wanted content.
        return r == UpdateResult::Ok || r == UpdateResult::Unchanged;
    }

    std::filesystem::path m_folder;
};

} // namespace

StoreCalendar::StoreCalendar(Registry &registry, std::filesystem::path userFolder, const Clock &clock)
    : m_registry(registry), m_folder(std::move(userFolder)), m_clock(clock)
{
}

// Rebuilds both maps from disk, so changes to m_syncUidOf that were not saved are lost. False
// means a record file or the UID table could not be read in full.
bool StoreCalendar::load()
{
    m_bySyncUid.clear();
    m_syncUidOf.clear();
    const FolderOccasions read = readFolderOccasions(m_folder, false);
    // A file that cannot be read would look like occasions deleted here.
    if (!read.unreadable.empty())
        return false;
    const auto table = m_folder / kSyncUidTableFileName;
    // No table is normal and leaves each occasion under its own UID. A damaged one stops the load,
    // since occasions would otherwise turn up under the wrong UIDs.
    if (isRegularFile(table)) {
        const auto bytes = readWholeFile(table);
        if (!bytes)
            return false;
        std::istringstream in(*bytes);
        std::string own, sync;
        // Splitting at blanks works because an encoded field holds none and is not empty.
        while (in >> own >> sync) {
            const auto o = decodeLineField(own), s = decodeLineField(sync);
            if (!o || !s)
                return false;
            m_syncUidOf[*o] = *s;
        }
    }
    UidCounter counter;
    for (const auto &occasion : read.occasions) {
        if (occasionIdentity(occasion).empty())
            continue; // no event can be written for it
        auto [own, ordinal] = counter.next(occasion);
        const auto mapped = m_syncUidOf.find(own);
        // Looked up and copied before `own` is moved into the entry below.
        const std::string sync = mapped == m_syncUidOf.end() ? own : mapped->second;
        m_bySyncUid[sync] = {occasion, std::move(own), ordinal};
    }
    m_loaded = true;
    return true;
}

bool StoreCalendar::saveUidTable()
{
    std::string out;
    for (const auto &[own, sync] : m_syncUidOf)
        out += encodeLineField(own) + " " + encodeLineField(sync) + "\n";
    return writeFileAtomically(m_folder / kSyncUidTableFileName, out);
}

// Loads afresh on each call. The hash covers the occasion's identity and not the text from get(),
// which is built with the current time as its stamp.
std::optional<std::map<std::string, std::string>> StoreCalendar::list()
{
    if (!load())
        return std::nullopt;
    std::map<std::string, std::string> out;
    for (const auto &[uid, held] : m_bySyncUid)
        out[uid] = contentHash(occasionIdentity(held.occasion));
    return out;
}

std::optional<std::string> StoreCalendar::get(const std::string &uid)
{
    if (!m_loaded && !load())
        return std::nullopt;
    const auto it = m_bySyncUid.find(uid);
    if (it == m_bySyncUid.end())
        return std::nullopt;
    const Held &held = it->second;
    VEventContext context;
    context.folderTag = kUserFolderTag;
    context.ordinal = held.ordinal;
    context.stamp = m_clock.now();
    // Code 0 means no category. A name is looked up once per code and then kept for later calls.
    if (const char code = held.occasion.category(); code != 0) {
        auto name = m_categoryNames.find(code);
        if (name == m_categoryNames.end())
            name = m_categoryNames.emplace(code, CategoryName(code, m_folder, m_registry)).first;
        context.categoryName = name->second;
    }
    const VEventText event = occasionToVEvent(held.occasion, context);
    if (event.text.empty())
        return std::nullopt;
    const std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vantorel//Vantorel Calendar//EN\r\n" +
                            event.text + "END:VCALENDAR\r\n";
    // The event text was built from the tag and ordinal and so bears the own UID; under any other
    // sync UID that has to be replaced.
    if (uid == held.ownUid)
        return ics;
    return icsWithUid(ics, uid);
}

std::optional<std::map<std::string, std::string>> StoreCalendar::apply(const std::vector<LocalChange> &changes,
                                                                       std::map<std::string, std::string> &rejected)
{
    // Own UIDs depend on the ordinals at this moment, so the removals below need the folder as it
    // is now.
    if (!load())
        return std::nullopt;
    std::map<StoreKey, std::set<std::string>> removals;
    std::map<StoreKey, std::vector<StoredOccasion>> additions;
    std::vector<std::pair<std::string, StoredOccasion>> puts; // sync UID, occasion
    VEventReadOptions options;
    options.clock = &m_clock;
    for (const auto &change : changes) {
        const auto existing = m_bySyncUid.find(change.uid);
        if (change.kind == LocalChange::Kind::Put) {
            const VEventRead read = occasionFromVEvent(change.ics, options);
            if (read.status != VEventRead::Status::Ok) {
                rejected[change.uid] = read.problem.empty() ? "the event cannot be read" : read.problem;
                // Skips the removal below too, so a rejected put leaves the occasion already here
                // in place.
                continue;
            }
            additions[storeOf(read.occasion)].push_back(read.occasion);
            puts.emplace_back(change.uid, read.occasion);
        }
        // A put over a known UID is a removal and an addition, perhaps in different stores: an
        // occasion moved from 2024 to 2025 leaves one year's pair and joins another's. Removing an
        // unknown UID does nothing.
        if (existing != m_bySyncUid.end())
            removals[storeOf(existing->second.occasion)].insert(existing->second.ownUid);
    }
    // The union of both key sets, so a store with removals and additions is still written only
    // once.
    std::set<StoreKey> stores;
    for (const auto &[key, uids] : removals)
        stores.insert(key);
    for (const auto &[key, list] : additions)
        stores.insert(key);
    StoreWriter writer(m_folder);
    for (const auto &key : stores)
        if (!writer.write(key, removals[key], additions[key]))
            return std::nullopt;

    // The own UIDs of what was added: the last ones of their identity.
    const auto before = m_syncUidOf;
    if (!load())
        return std::nullopt;
    // The load took the mapping from the table on disk; work goes on from the one held before it.
    m_syncUidOf = before;
    std::map<std::string, std::vector<std::string>> ownByFirst; // first-ordinal UID -> own UIDs in order
    std::set<std::string> ownNow;
    for (const auto &[sync, held] : m_bySyncUid) {
        ownNow.insert(held.ownUid);
        // The walk goes by sync UID, not by ordinal, so the list grows to the highest ordinal met
        // and never shrinks. If ordinal 3 comes first it gets three slots, and ordinal 1 later
        // fills slot 0.
        ownByFirst[occasionUid(held.occasion, kUserFolderTag, 1)].resize(std::max<std::size_t>(
            ownByFirst[occasionUid(held.occasion, kUserFolderTag, 1)].size(), static_cast<std::size_t>(held.ordinal)));
        ownByFirst[occasionUid(held.occasion, kUserFolderTag, 1)][held.ordinal - 1] = held.ownUid;
    }
    std::map<std::string, int> pendingOfFirst;
    for (const auto &[uid, occasion] : puts)
        ++pendingOfFirst[occasionUid(occasion, kUserFolderTag, 1)];
    std::map<std::string, std::string> hashes;
    for (const auto &[uid, occasion] : puts) {
        const std::string first = occasionUid(occasion, kUserFolderTag, 1);
        const auto &owns = ownByFirst[first];
        // Counts the puts of this identity still to be matched, this one included. With three
        // identical occasions of which two were just put, `left` is 2 and then 1, which picks
        // slots 1 and 2, the last ones.
        const int left = pendingOfFirst[first]--;
        if (owns.size() < static_cast<std::size_t>(left))
            continue;
        const std::string own = owns[owns.size() - static_cast<std::size_t>(left)];
        // An occasion under its own UID needs no entry, as load() falls back to that; an old entry
        // would override it.
        if (own == uid)
            m_syncUidOf.erase(own);
        else
            m_syncUidOf[own] = uid;
        hashes[uid] = contentHash(occasionIdentity(occasion));
    }
    // Drops entries whose occasion is gone, or a later one that gets the same own UID would take
    // over the old sync UID.
    for (auto it = m_syncUidOf.begin(); it != m_syncUidOf.end();)
        it = ownNow.count(it->first) ? std::next(it) : m_syncUidOf.erase(it);
    // Saved before the load, which reads the table back from disk and rebuilds m_bySyncUid with
    // the new sync UIDs.
    const bool saved = saveUidTable();
    load();
    if (!saved)
        return std::nullopt;
    return hashes;
}

} // namespace vt
