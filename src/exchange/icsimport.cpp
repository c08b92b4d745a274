/*
 * Turns the events of an iCalendar text into store records and adds those that the user folder
 * lacks. importIcs converts all events into a list, adds missing category records, sorts the
 * indexes of the list into one batch per store and lets Writer handle the batches one after
 * another. The list of converted events and the result's items run in parallel, so one index names
 * the same event in both, and neither may be reordered or shortened on the way. Writer compares
 * each batch with what its store holds by identity and counts before it appends. The first store
 * that fails ends the import.
 */
#include "exchange/icsimport.h"

#include <libical/ical.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <system_error>
#include <unordered_map>

#include "exchange/icsstream.h"
#include "exchange/veventcomponent.h"
#include "platform/codepage.h"
#include "platform/registry.h"
#include "store/categories.h"
#include "store/occasionfields.h"
#include "store/occasionpair.h"
#include "store/recordfile.h"
#include "store/recordwalk.h"

namespace vt {
namespace {

using Status = VEventRead::Status;

// Works byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative values other than EOF.
std::string lowerAscii(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isBuiltInCategory(char code)
{
    // The code goes through categoryUpper first, as the codes in ensureCustomCategories do before
    // they are compared with the file's records.
    const char c = categoryUpper(code);
    return c == Category::Birthday || c == Category::Anniversary || c == Category::Special || c == Category::Meeting ||
           c == Category::Miscellaneous || c == Category::Holiday;
}

// The folder's categories by name, for events that carry a name and no code.
class CategoryNames {
public:
    // emplace keeps the entry that came first, so a built-in category wins over a custom one of
    // the same name, and of two custom ones the first listed wins.
    CategoryNames(Registry &registry, const std::filesystem::path &folder)
    {
        for (const char code : {Category::Birthday, Category::Anniversary, Category::Special, Category::Meeting,
                                Category::Miscellaneous, Category::Holiday})
            m_codes.emplace(lowerAscii(CategoryName(code, folder, registry)), code);
        for (const auto &entry : listCustomCategories(folder))
            m_codes.emplace(lowerAscii(entry.record.name), entry.record.code);
    }
    // Returns 0 when the folder has no category of that name; the name is lowered the same way as
    // the keys.
    char codeFor(const std::string &name) const
    {
        const auto it = m_codes.find(lowerAscii(name));
        return it == m_codes.end() ? 0 : it->second;
    }

private:
    std::map<std::string, char> m_codes;
};

// Gives a custom code that the folder does not know a category record with
// the event's name, so the occasion keeps its code and shows its name. Where
// none can be added (no name, a name too long, 20 categories in use), the
// occasion keeps its code and the report says that it shows no name.
void ensureCustomCategories(const std::filesystem::path &folder, std::vector<VEventRead> &reads,
                            std::vector<IcsImportItem> &items)
{
    // Codes to add, each with the name from the first event that carries it; emplace ignores later
    // names for the same code.
    std::map<char, std::string> wanted;
    std::map<char, bool> known; // each code looked up in the folder once
    for (const auto &r : reads) {
        // Events that will not be imported must not leave a category behind, and built-in codes
        // need no record in the folder.
        if ((r.status != Status::Ok && r.status != Status::FirstOnly) || !r.categoryCode ||
            isBuiltInCategory(*r.categoryCode))
            continue;
        const auto it = known.find(*r.categoryCode);
        const bool inFolder = it != known.end()
                                  ? it->second
                                  : (known[*r.categoryCode] = findCategoryRecord(folder, *r.categoryCode).has_value());
        if (!inFolder)
            wanted.emplace(*r.categoryCode, r.categoryName);
    }
    if (wanted.empty())
        return;
    std::map<char, bool> made;
    // The lambda edits the file's bytes in memory and returns whether it changed them. Presence
    // and the number in use are worked out from these bytes, not from the lookups above.
    const UpdateResult result = updateRecordFile(
        folder / kCategoryFileName, CategoryRecord::kSize, false, [&](std::string &bytes) {
            int inUse = 0;
            std::map<char, bool> present;
            for (const RecordAt at : recordsOf(bytes, CategoryRecord::kSize)) {
                const CategoryRecord r = decodeCategoryRecord(at.data());
                // A deleted record still marks its code as present, so no second record is
                // appended for it, but it does not count towards the limit of categories in use.
                present[categoryUpper(r.code)] = true;
                inUse += r.deleted ? 0 : 1;
            }
            bool changed = false;
            for (const auto &[code, name] : wanted) {
                if (present.count(categoryUpper(code))) {
                    made[code] = true;
                    continue;
                }
                // Such a code stays out of `made`, which is what later gives its events their
                // note.
                if (name.empty() || name.size() > kCategoryNameMax || inUse >= kMaxCustomCategories)
                    continue;
                CategoryRecord r;
                r.code = code;
                r.name = name;
                bytes += encodeToBytes(r);
                // Noted at once, so that another wanted code which categoryUpper maps to the same
                // value does not get a second record.
                present[categoryUpper(code)] = true;
                made[code] = true;
                ++inUse;
                changed = true;
            }
            return changed;
        });
    // Unchanged is no failure: the codes were all present already or none could be added, and
    // `made` tells the two apart.
    const bool written = result == UpdateResult::Ok || result == UpdateResult::Unchanged;
    for (std::size_t i = 0; i < reads.size(); ++i) {
        const auto &code = reads[i].categoryCode;
        // For a code that was never entered, made[*code] yields false. When the write failed,
        // `made` says nothing about the file, so each event with a wanted code gets the note.
        if (code && wanted.count(*code) && (!written || !made[*code]))
            items[i].notes.push_back("its category \"" + cp1252ToUtf8(reads[i].categoryName) +
                                     "\" could not be added to the folder, so it shows no category name");
    }
}

// One store of the folder and the occasions that go to it (indexes into the
// import's list).
struct Batch {
    // Indexes instead of copies, because the result's items have to be marked by the same index.
    std::vector<std::size_t> members;
};

// Counts the identities of what a store holds, then takes from `members` only
// the occasions beyond those counts (so two identical events of a file are
// both added to an empty folder, and neither a second time).
class IdentityCounts {
public:
    void add(const StoredOccasion &o) { ++m_counts[occasionIdentity(o)]; }
    // Uses up one stored copy for each match. If the store holds one copy and the file has three
    // identical events, the first brings the count from 1 to 0 and is reported as already there;
    // the other two are added.
    bool takeIfPresent(const StoredOccasion &o)
    {
        const auto it = m_counts.find(occasionIdentity(o));
        if (it == m_counts.end() || it->second == 0)
            return false;
        --it->second;
        return true;
    }

private:
    std::unordered_map<std::string, int> m_counts;
};

// Holds only references to importIcs's folder, list and result, so it must not outlive them. Its
// write methods return false after fail has filled in the error, and the caller then stops.
struct Writer {
    const std::filesystem::path &folder;
    std::vector<VEventRead> &reads;
    IcsImportResult &result;

    // Sets the item's flag and raises exactly one of the two counters, so it must run once per
    // event.
    void mark(std::size_t i, bool added)
    {
        result.items[i].added = added;
        ++(added ? result.added : result.alreadyThere);
    }

    // Takes back the ok that importIcs set before writing; returning false lets callers write
    // "return fail(...)".
    bool fail(const std::string &what)
    {
        result.ok = false;
        result.error = what;
        return false;
    }

    bool writePair(const PairLocation &pair, const Batch &batch)
    {
        // The guard lives until the method returns, so reading, comparing and replacing happen
        // under one lock and the offsets computed below still fit the records when they are
        // written.
        const PairWriteGuard guard(pair);
        if (!guard.held())
            return fail("the folder " + folder.string() + " could not be locked for writing");
        const auto bytes = readPairHoldingLock(pair);
        if (!bytes)
            return fail(pair.vdbPath().string() + " could not be read");
        std::string records = bytes->records;
        std::string index = bytes->index;
        IdentityCounts existing;
        if (pair.kind == PairKind::Monthly) {
            for (const RecordAt at : recordsOf(records, MonthlyOccasionRecord::kSize))
                existing.add({OccasionKind::NthWeekday, decodeMonthlyOccasionRecord(at.data())});
        } else {
            for (const RecordAt at : recordsOf(records, OccasionRecord::kSize)) {
                OccasionRecord r = decodeOccasionRecord(at.data());
                OccasionKind kind = OccasionKind::Dated;
                // The annual store holds two kinds in one record type, told apart by a flag in the
                // date's seconds field. The kind has to be recovered here so that stored records
                // are compared as the same kind as the events in the batch. A date that cannot be
                // read counts as Annual.
                if (pair.kind == PairKind::Annual) {
                    const auto f = readDateValue(r.date);
                    kind = f && (f->second & DateFlag::Monthly) ? OccasionKind::MonthlyByDay : OccasionKind::Annual;
                }
                existing.add({kind, std::move(r)});
            }
        }
        bool changed = false;
        for (const std::size_t i : batch.members) {
            const StoredOccasion &o = reads[i].occasion;
            if (existing.takeIfPresent(o)) {
                mark(i, false);
                continue;
            }
            // Taken before the record is appended, because the index entry needs the position
            // where the record starts: the first new record gets the old size of the file, the
            // next one that size plus one record.
            const auto offset = static_cast<std::int32_t>(records.size());
            if (const auto *m = std::get_if<MonthlyOccasionRecord>(&o.record)) {
                records += encodeToBytes(*m);
                index += encodeToBytes(indexEntryFor(*m, offset));
            } else {
                const auto &r = std::get<OccasionRecord>(o.record);
                records += encodeToBytes(r);
                index += encodeToBytes(indexEntryFor(r, offset));
            }
            mark(i, true);
            changed = true;
        }
        // When the store already holds the whole batch, neither of the pair's files is replaced.
        if (changed && replacePair(pair, records, index) != ReplaceResult::Ok)
            return fail(pair.vdbPath().string() + " could not be written");
        return true;
    }

    // recur.vdb, alerts.vdb or weekly.vdb: one replacement of the file.
    template <typename Record, typename Decode>
    bool writeRecordFile(const std::filesystem::path &path, OccasionKind kindOfFile, const Batch &batch, Decode decode)
    {
        // Collects index and outcome for each event, so that the result is touched only after the
        // update has succeeded.
        std::vector<std::pair<std::size_t, bool>> outcome;
        const UpdateResult r = updateRecordFile(path, Record::kSize, false, [&](std::string &bytes) {
            // Starts afresh on each call, so a repeated run of the edit would not report an event
            // twice.
            outcome.clear();
            IdentityCounts existing;
            std::int32_t lastId = 0;
            for (const RecordAt at : recordsOf(bytes, Record::kSize)) {
                Record rec = decode(at.data());
                OccasionKind kind = kindOfFile;
                // Recurring records carry the id that numbering continues from, and the file fixes
                // their kind. Event records tell their own kind, so kindOfFile is not used for
                // them.
                if constexpr (std::is_same_v<Record, RecurringRecord>)
                    lastId = rec.id;
                else
                    kind = rec.isWeekly() ? OccasionKind::WeeklyEvent : OccasionKind::DailyEvent;
                existing.add({kind, std::move(rec)});
            }
            bool changed = false;
            for (const std::size_t i : batch.members) {
                const StoredOccasion &o = reads[i].occasion;
                if (existing.takeIfPresent(o)) {
                    outcome.emplace_back(i, false);
                    continue;
                }
                // A copy, because the new id must not alter the converted event. std::get throws
                // on another record type, so a batch may hold only events whose record is of type
                // Record; the grouping in importIcs sees to that.
                Record rec = std::get<Record>(o.record);
                // If the last record has id 7, the new ones get 8 and 9; in an empty file they
                // start at 1.
                if constexpr (std::is_same_v<Record, RecurringRecord>)
                    rec.id = ++lastId; // ids follow the last record's, as the store gives them
                bytes += encodeToBytes(rec);
                outcome.emplace_back(i, true);
                changed = true;
            }
            return changed;
        });
        if (r != UpdateResult::Ok && r != UpdateResult::Unchanged)
            return fail(path.string() + " could not be written");
        for (const auto &[i, added] : outcome)
            mark(i, added);
        return true;
    }
};

} // namespace

IcsImportResult importIcs(Registry &registry, const IcsImportRequest &request, const Clock &clock)
{
    IcsImportResult result;
    // With bytes, the stream is given a view and not a string, so request.bytes has to stay
    // unchanged while events are read.
    const auto stream = request.file.empty() ? std::make_unique<IcsEventStream>(std::string_view(request.bytes))
                                             : std::make_unique<IcsEventStream>(request.file);
    // Comes before the folder is created, so text that fails the check leaves no trace on disk;
    // result.ok is still false here.
    if (!stream->check(result.error))
        return result;

    std::error_code ec;
    std::filesystem::create_directories(request.userFolder, ec);
    const CategoryNames names(registry, request.userFolder);
    VEventReadOptions options;
    options.firstOnly = request.firstOnly;
    options.clock = &clock;
    // Captured by reference, so `names` must outlive the reading below. It holds the categories as
    // they were before ensureCustomCategories adds any.
    options.categoryForName = [&names](const std::string &name) { return names.codeFor(name); };

    std::vector<VEventRead> reads;
    if (!stream->forEachEvent([&](icalcomponent *e) { reads.push_back(readVEventComponent(e, options)); },
                              result.error))
        return result;
    // One item per event, including those that will not be imported, which keeps the indexes of
    // both lists equal.
    for (const auto &r : reads)
        result.items.push_back({r.uid, r.summary, r.status, r.problem, r.notes, false});
    // Needs the items to exist already, since it adds notes to them by index.
    ensureCustomCategories(request.userFolder, reads, result.items);

    // Group by store, keeping file order within each.
    std::map<int, Batch> dated; // by year
    Batch annual, monthly, recurring, daily, weekly;
    for (std::size_t i = 0; i < reads.size(); ++i) {
        const auto &r = reads[i];
        if (r.status != Status::Ok && r.status != Status::FirstOnly) {
            ++result.notImported;
            continue;
        }
        switch (r.occasion.kind) {
        case OccasionKind::Dated: {
            const auto f = readDateValue(std::get<OccasionRecord>(r.occasion.record).date);
            // A date that cannot be read goes to the batch of year 0.
            dated[f ? f->year : 0].members.push_back(i);
            break;
        }
        case OccasionKind::Annual:
        case OccasionKind::MonthlyByDay: annual.members.push_back(i); break;
        case OccasionKind::NthWeekday: monthly.members.push_back(i); break;
        case OccasionKind::Recurring: recurring.members.push_back(i); break;
        case OccasionKind::DailyEvent: daily.members.push_back(i); break;
        case OccasionKind::WeeklyEvent: weekly.members.push_back(i); break;
        }
    }

    // Set only once reading is complete; from here on Writer::fail is what clears it.
    result.ok = true;
    Writer w{request.userFolder, reads, result};
    const auto &folder = request.userFolder;
    // A year's batch exists only because an event was put in it, so it needs no test for emptiness
    // as the other stores do. The map hands out the years in ascending order.
    for (const auto &[year, batch] : dated)
        if (!w.writePair(PairLocation::ofYear(folder, year), batch))
            return result;
    // The || stops at the first failure, so the monthly store is not tried after the annual one
    // has failed.
    if ((!annual.members.empty() && !w.writePair(PairLocation::annual(folder), annual)) ||
        (!monthly.members.empty() && !w.writePair(PairLocation::monthly(folder), monthly)))
        return result;
    if (!recurring.members.empty() &&
        !w.writeRecordFile<RecurringRecord>(folder / kRecurFileName, OccasionKind::Recurring, recurring,
                                            decodeRecurringRecord))
        return result;
    if (!daily.members.empty() && !w.writeRecordFile<EventRecord>(eventFilePath(folder, EventFile::Daily),
                                                                  OccasionKind::DailyEvent, daily, decodeEventRecord))
        return result;
    if (!weekly.members.empty() &&
        !w.writeRecordFile<EventRecord>(eventFilePath(folder, EventFile::Weekly), OccasionKind::WeeklyEvent, weekly,
                                        decodeEventRecord))
        return result;
    return result;
}

// Events that were not imported give one line with their reason and skip their notes; imported
// ones give a line only for each note. After a successful import the three counts add up to the
// number of items: six events may end as "3 imported, 1 already there, 2 not imported".
std::string importReport(const IcsImportResult &result, bool firstOnlyHint)
{
    std::string out;
    for (const auto &item : result.items) {
        const std::string name = "\"" + item.summary + "\"" + (item.uid.empty() ? "" : " (" + item.uid + ")");
        switch (item.status) {
        case Status::Ok:
        // Leaves only the switch and goes on to the notes, while the other cases continue with the
        // next item.
        case Status::FirstOnly: break;
        case Status::Unsupported:
            out += "skipped " + name + ": " + item.problem +
                   (firstOnlyHint ? " (--first-only imports its first occurrence)\n" : "\n");
            continue;
        case Status::TooLong: out += "refused " + name + ": " + item.problem + "\n"; continue;
        case Status::Invalid: out += "skipped " + name + ": " + item.problem + "\n"; continue;
        }
        for (const auto &note : item.notes)
            out += "note " + name + ": " + note + "\n";
    }
    out += std::to_string(result.added) + " imported, " + std::to_string(result.alreadyThere) + " already there, " +
           std::to_string(result.notImported) + " not imported\n";
    return out;
}

} // namespace vt
