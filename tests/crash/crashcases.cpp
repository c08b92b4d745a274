/*
 * Holds a fixed table of crash cases, each with a name, a setup, one write and a loader, plus a
 * lookup by name. The setup builds a small data folder under a root path, the write makes one
 * change through the store or settings code, and the loader returns what the files now hold as
 * strings, adding a line to `problems` for whatever it cannot read or finds inconsistent. The
 * three steps share nothing but the files under that root. Setup has to come first, because the
 * edits and deletes name their targets by the contents and positions it laid down.
 */
#include "crashcases.h"

#include <set>
#include <stdexcept>
#include <type_traits>

#include "notify/snoozestore.h"
#include "platform/fileio.h"
#include "platform/localtime.h"
#include "platform/registry.h"
#include "rules/holidays.h"
#include "settings/configuration.h"
#include "settings/scheduledprograms.h"
#include "settings/sharedfolders.h"
#include "settings/username.h"
#include "store/categories.h"
#include "store/customholidays.h"
#include "store/occasiondb.h"
#include "store/recordfile.h"
#include "store/recordremoval.h"
#include "store/recordwalk.h"
#include "store/recurring.h"
#include "support/samplerecords.h"

namespace vt::crash {
namespace {

namespace fs = std::filesystem;

// Occasions, snoozes, recurring occasions, events, categories, holidays and shared folders are
// kept below this folder. The configuration, the registry and the scheduled programs sit directly
// in the root, so their cases do not call this.
fs::path userFolder(const fs::path &root)
{
    return root / "user";
}

// Every case runs at the same moment, in whatever zone TZ names.
const Clock &fixedClock()
{
    // Built on the first call and then kept, so TZ must be set before that; a later change of TZ
    // does not move the moment, noon on 15 June 2005 local time.
    static const ManualClock clock(*localToEpoch(LocalFields{2005, 6, 15, 12, 0, 0, 0}));
    return clock;
}

// Edits and deletes look for a record by its contents, so a write must rebuild its target with
// exactly the arguments the setup used. For example, `occasion(3, 2, "second")` appears in
// setupThree, editSecond and deleteSecond, and changing one of them alone makes the write miss its
// record.
OccasionRecord occasion(int month, int day, const char *text, std::int16_t notify = 1)
{
    return test::sampleOccasion({2005, month, day, 9, 30, DateFlag::HasTime}, 'S', notify, text);
}

MonthlyOccasionRecord monthly(int week, int weekday, const char *text)
{
    return test::sampleMonthly(week, weekday, 18, 0, text);
}

// The year has to agree with the one `occasion` puts in each record, and with the one
// deleteSeveral passes on.
PairLocation yearPair(const fs::path &root)
{
    return PairLocation::ofYear(userFolder(root), 2005);
}

// For setups only. A setup that fails throws, so it cannot be mistaken for a write that failed,
// which returns false.
void must(bool ok)
{
    if (!ok)
        throw std::runtime_error("crash case setup failed");
}

// The folder must exist before the first append. The order of the list matters: in a new pair,
// record n lies at n times the record size, and editSecond and deleteSeveral compute their offsets
// from that.
void addOccasions(const PairLocation &pair, std::initializer_list<OccasionRecord> records)
{
    fs::create_directories(pair.folder);
    for (const auto &r : records)
        must(appendOccasion(pair, r).ok);
}

// ---- loading back, with the checks every reader relies on ----

// The index must list every record once, with the record's own fields.
template <typename Entry, typename Record, typename Decode>
void checkIndex(const std::string &what, const PairBytes &bytes, Decode decodeRecord,
                std::vector<std::string> &problems)
{
    // Integer division counts whole records only, so a file of two and a half records counts as
    // two.
    const std::size_t records = bytes.records.size() / Record::kSize;
    const std::size_t entries = bytes.index.size() / Entry::kSize;
    // Equal counts do not prove a match by themselves: three entries for three records could still
    // name one record twice and miss another. The set of seen offsets below catches that.
    if (records != entries)
        problems.push_back(what + ": " + std::to_string(entries) + " index entries for " + std::to_string(records) +
                           " records");
    std::set<std::int64_t> seen;
    for (std::size_t i = 0; i < entries; ++i) {
        Entry e;
        // The two decoders return different types, so the choice has to be made at compile time;
        // with a plain `if`, the branch for the other type would not compile.
        if constexpr (std::is_same_v<Entry, MonthlyIndexEntry>)
            e = decodeMonthlyIndexEntry(bytes.index.data() + i * Entry::kSize);
        else
            e = decodeOccasionIndexEntry(bytes.index.data() + i * Entry::kSize);
        const std::int64_t off = e.recordOffset;
        // This must come before the record is decoded, since the decoder reads a full record
        // starting at `off`. A bad entry is reported and skipped, and the remaining entries are
        // still checked.
        if (!holdsRecordAt(bytes.records.size(), off, Record::kSize)) {
            problems.push_back(what + ": index entry " + std::to_string(i) + " points past the records");
            continue;
        }
        if (!seen.insert(off).second)
            problems.push_back(what + ": two index entries point at offset " + std::to_string(off));
        // The expected entry is rebuilt from the record with the entry's own offset. The offset
        // therefore agrees by construction, and the comparison is about the fields taken from the
        // record.
        if (!(e == indexEntryFor(decodeRecord(bytes.records.data() + off), e.recordOffset)))
            problems.push_back(what + ": index entry " + std::to_string(i) + " differs from its record");
    }
}

// Returns the records and the index in one string, so a change in either half shows in the result.
// A pair that cannot be read gives a problem line and an empty string.
std::string loadPair(const PairLocation &pair, std::vector<std::string> &problems)
{
    const auto bytes = readPair(pair);
    const std::string what = pair.baseName();
    if (!bytes) {
        problems.push_back(what + ": could not be read");
        return {};
    }
    // Year and annual pairs share one record layout and one entry layout; the monthly pair has its
    // own of each.
    if (pair.kind == PairKind::Monthly) {
        checkIndex<MonthlyIndexEntry, MonthlyOccasionRecord>(what, *bytes, decodeMonthlyOccasionRecord, problems);
    } else {
        checkIndex<OccasionIndexEntry, OccasionRecord>(what, *bytes, decodeOccasionRecord, problems);
    }
    return bytes->records + "|" + bytes->index;
}

// A failed read still yields a string, an empty one, so a loader returns the same number of
// strings either way; the line in `problems` tells a failed read from an empty file.
std::string loadRecords(const fs::path &file, std::size_t size, std::vector<std::string> &problems)
{
    auto bytes = readRecordFile(file, size);
    if (!bytes) {
        problems.push_back(file.filename().string() + ": could not be read");
        return {};
    }
    return *bytes;
}

// ---- occasion pairs ----

void setupThree(const fs::path &root)
{
    addOccasions(yearPair(root), {occasion(3, 1, "first"), occasion(3, 2, "second"), occasion(3, 3, "third")});
}

bool appendOne(const fs::path &root)
{
    // Serves two cases: with setupThree the record becomes the fourth, while in
    // "append-to-new-pair" only the folder exists and the append has to create the pair.
    return appendOccasion(yearPair(root), occasion(12, 24, "appended", 3)).ok;
}

std::vector<std::string> loadYear(const fs::path &root, std::vector<std::string> &problems)
{
    return {loadPair(yearPair(root), problems)};
}

bool editSecond(const fs::path &root)
{
    auto updated = occasion(4, 9, "second, moved", 8);
    // One record size and one entry size are the positions of the second record and its entry, as
    // setupThree appended them. The original is passed along with the new version, whose date,
    // text and notify value all differ from it.
    return rewriteInPlace(yearPair(root), OccasionRecord::kSize, OccasionIndexEntry::kSize, occasion(3, 2, "second"),
                          updated)
        .ok;
}

bool deleteSecond(const fs::path &root)
{
    const auto r = occasion(3, 2, "second");
    // Exactly one match is required, so finding nothing counts as a failed write just as finding
    // several would.
    return deleteByContent(yearPair(root), r.date, r.message, r.category).count == 1;
}

void setupYearAndAnnual(const fs::path &root)
{
    // Enough records that survivors remain around the deleted ones in both pairs: after
    // deleteSeveral, y1 and y3 are left in the year and a0 and a2 in the annual pair.
    addOccasions(yearPair(root),
                 {occasion(5, 1, "y0"), occasion(5, 2, "y1"), occasion(5, 3, "y2"), occasion(5, 4, "y3")});
    addOccasions(PairLocation::annual(userFolder(root)),
                 {occasion(7, 1, "a0"), occasion(7, 2, "a1"), occasion(7, 3, "a2")});
}

bool deleteSeveral(const fs::path &root)
{
    // Turns a position from the setup into a byte offset and adds the contents expected there.
    auto item = [](PairKind kind, int index, const OccasionRecord &r) {
        return OffsetDeletion{kind, index * static_cast<std::int64_t>(OccasionRecord::kSize), r.date, r.message,
                              r.category};
    };
    // The offsets are positions before anything is removed, listed out of order on purpose of
    // coverage: y2 at index 2 comes before y0 at index 0. Once y0 is gone y2 would lie at index 1,
    // so the items cannot be read as offsets into a file that is already shortened. One call
    // covers both pairs.
    const auto result = deleteByOffsets(userFolder(root), 2005,
                                        {item(PairKind::Year, 2, occasion(5, 3, "y2")),
                                         item(PairKind::Year, 0, occasion(5, 1, "y0")),
                                         item(PairKind::Annual, 1, occasion(7, 2, "a1"))});
    return result.ok && result.count == 3;
}

std::vector<std::string> loadYearAndAnnual(const fs::path &root, std::vector<std::string> &problems)
{
    return {loadPair(yearPair(root), problems), loadPair(PairLocation::annual(userFolder(root)), problems)};
}

void setupMonthly(const fs::path &root)
{
    fs::create_directories(userFolder(root));
    must(appendMonthly(userFolder(root), monthly(1, 2, "first Monday")).ok);
    must(appendMonthly(userFolder(root), monthly(3, 6, "third Friday")).ok);
}

bool appendMonthlyOne(const fs::path &root)
{
    return appendMonthly(userFolder(root), monthly(2, 4, "second Wednesday")).ok;
}

bool deleteFirstMonthly(const fs::path &root)
{
    const auto r = monthly(1, 2, "first Monday");
    return deleteMonthlyByContent(userFolder(root), r.packedDate, r.message, r.category).count == 1;
}

std::vector<std::string> loadMonthly(const fs::path &root, std::vector<std::string> &problems)
{
    return {loadPair(PairLocation::monthly(userFolder(root)), problems)};
}

// ---- the configuration file ----

struct ConfigWorld {
    explicit ConfigWorld(const fs::path &root)
        : registry(root / "registry.db"), env{registry,
                                              fixedClock(),
                                              look,
                                              InstallPaths{root / "bin" / "calendar", root / "share",
                                                           root / "autostart"},
                                              {}}
    {
        // The root doubles as program folder, which is why loadConfig looks for calendar.cfg
        // directly in it.
        state.programFolder = root;
        state.currentUser = std::string(kDefaultUserName);
    }
    // Members are built in the order they are declared, and `env` is built from `registry` and
    // `look`, so both must stay above it.
    Registry registry;
    SystemLook look;
    ConfigEnvironment env;
    ConfigState state;
};

void setupConfig(const fs::path &root)
{
    fs::create_directories(root);
    ConfigWorld w(root);
    // Loading in the new folder first fills the state, so the file saved next holds a complete
    // configuration for saveConfig to change.
    LoadConfiguration(w.state, w.env);
    must(SaveConfiguration(w.state, w.env));
}

bool saveConfig(const fs::path &root)
{
    ConfigWorld w(root);
    LoadConfiguration(w.state, w.env);
    w.state.record.UsageCounter += 1;
    w.state.record.YearToView = 2010;
    // Flipped rather than set, so the value changes whatever the setup stored: 1 becomes 0, and
    // anything else becomes 1.
    w.state.record.RunAtStartup = w.state.record.RunAtStartup == 1 ? 0 : 1;
    w.state.holidays.show[HolidayFlag::Halloween] = 0;
    return SaveConfiguration(w.state, w.env);
}

std::vector<std::string> loadConfig(const fs::path &root, std::vector<std::string> &problems)
{
    const auto bytes = readWholeFile(root / "calendar.cfg");
    // Reading the bytes is not enough; they must also parse as a configuration. Only these bytes
    // are returned, while the registry is just checked for opening.
    if (!bytes || !parseConfigFile(*bytes, ConfigUpgradeValues{})) {
        problems.push_back("calendar.cfg: could not be read");
        return {{}};
    }
    if (!Registry(root / "registry.db").isOpen())
        problems.push_back("registry: could not be opened");
    return {*bytes};
}

// ---- snoozes ----

SnoozeRecord snooze(int minute, const char *text)
{
    // The times fall on the day of the fixed clock, from 13:00 on, an hour or more after its noon.
    return SnoozeRecord{makeDateValue(2005, 6, 15, 13, minute, 0), text, "Special", 1};
}

void setupSnoozes(const fs::path &root)
{
    fs::create_directories(userFolder(root));
    // The counter sets both the minute and the text, so record i is `snooze(i, "snoozed i")` at i
    // times the record size. removeMiddleSnooze names its target by both.
    for (int i = 0; i < 3; ++i)
        must(appendSnooze(userFolder(root), snooze(i, ("snoozed " + std::to_string(i)).c_str())));
}

bool addSnooze(const fs::path &root)
{
    return appendSnooze(userFolder(root), snooze(45, "snoozed again"));
}

bool removeMiddleSnooze(const fs::path &root)
{
    return removeSnooze(userFolder(root), SnoozeRecord::kSize, snooze(1, "snoozed 1"));
}

std::vector<std::string> loadSnoozes(const fs::path &root, std::vector<std::string> &problems)
{
    // The file is read twice: once decoded into snoozes, and once as raw bytes for the result. One
    // damaged file can therefore add two lines to `problems`.
    if (!readSnoozes(userFolder(root)))
        problems.push_back("snooze.vdb: could not be read");
    return {loadRecords(userFolder(root) / kSnoozeFileName, SnoozeRecord::kSize, problems)};
}

// ---- recurring occasions ----

RecurringRecord everyWeek(const char *text)
{
    return test::sampleRecurring(RecurUnit::Weeks, 1, text);
}

void setupRecurring(const fs::path &root)
{
    fs::create_directories(userFolder(root));
    // The fixed clock is passed in so that whatever the save takes from the current time is the
    // same in every run.
    must(saveRecurring(userFolder(root), everyWeek("weekly one"), 0, fixedClock()).ok);
    must(saveRecurring(userFolder(root), everyWeek("weekly two"), 0, fixedClock()).ok);
}

bool addRecurring(const fs::path &root)
{
    return saveRecurring(userFolder(root), everyWeek("weekly three"), 0, fixedClock()).ok;
}

bool deleteFirstRecurring(const fs::path &root)
{
    return deleteRecurring(userFolder(root), 1).count == 1;
}

std::vector<std::string> loadRecurring(const fs::path &root, std::vector<std::string> &problems)
{
    return {loadRecords(userFolder(root) / kRecurFileName, RecurringRecord::kSize, problems)};
}

// ---- events ----

std::string weeklyEvent(int weekday, const char *text)
{
    // Events are appended and deleted as encoded bytes, so the delete has to encode the same
    // weekday, time and text as the setup did.
    return encodeToBytes(makeWeeklyEvent(weekday, 9, 0, text));
}

void setupEvents(const fs::path &root)
{
    fs::create_directories(userFolder(root));
    must(appendRecord(eventFilePath(userFolder(root), EventFile::Weekly), weeklyEvent(2, "sunday")));
    must(appendRecord(eventFilePath(userFolder(root), EventFile::Weekly), weeklyEvent(3, "monday")));
}

bool deleteSecondEvent(const fs::path &root)
{
    // The offset and the bytes must name the same record: "monday" was appended second and so
    // starts one record size into the file.
    return deleteEvent(userFolder(root), EventFile::Weekly, EventRecord::kSize, weeklyEvent(3, "monday")).ok;
}

std::vector<std::string> loadEvents(const fs::path &root, std::vector<std::string> &problems)
{
    return {loadRecords(eventFilePath(userFolder(root), EventFile::Weekly), EventRecord::kSize, problems)};
}

// ---- categories and holidays ----

void setupCategories(const fs::path &root)
{
    fs::create_directories(userFolder(root));
    // With -1 both saves add a record, which puts "School" one record size into the file, where
    // deleteCategory expects it.
    must(saveCustomCategory(userFolder(root), -1, "Club", 0x0000FF).ok);
    must(saveCustomCategory(userFolder(root), -1, "School", 0x00FF00).ok);
}

bool addCategory(const fs::path &root)
{
    return saveCustomCategory(userFolder(root), -1, "Garden", 0xFF0000).ok;
}

bool deleteCategory(const fs::path &root)
{
    return deleteCustomCategory(userFolder(root), CategoryRecord::kSize).ok;
}

std::vector<std::string> loadCategories(const fs::path &root, std::vector<std::string> &problems)
{
    return {loadRecords(userFolder(root) / kCategoryFileName, CategoryRecord::kSize, problems)};
}

void setupHolidays(const fs::path &root)
{
    fs::create_directories(userFolder(root));
    must(saveCustomHoliday(userFolder(root), -1, "Company Day", "", 6, 15).ok);
    must(saveCustomHoliday(userFolder(root), -1, "Founders Day", "", 9, 1).ok);
}

bool addHoliday(const fs::path &root)
{
    return saveCustomHoliday(userFolder(root), -1, "Harvest", "", 10, 3).ok;
}

bool deleteHoliday(const fs::path &root)
{
    // The holiday is named by its list text, not by an offset: the name, two spaces, then
    // month/day. "Company Day" saved with 6 and 15 gives "Company Day  6/15", and both spaces
    // count.
    return deleteCustomHoliday(userFolder(root), "Company Day  6/15").count == 1;
}

std::vector<std::string> loadHolidays(const fs::path &root, std::vector<std::string> &problems)
{
    return {loadRecords(userFolder(root) / kCustomHolidayFileName, CustomHolidayRecord::kSize, problems)};
}

// ---- shared folders and scheduled programs ----

void setupShares(const fs::path &root)
{
    fs::create_directories(userFolder(root));
    fs::create_directories(root / "office");
    // Made here although only addShare shares it, which leaves that write with nothing to do but
    // change the list.
    fs::create_directories(root / "club");
    SharedFolderList list;
    list.load(userFolder(root));
    must(list.add((root / "office").string(), "Office", true, true, {}).ok);
}

bool addShare(const fs::path &root)
{
    SharedFolderList list;
    // The list object is new, so the stored shares have to be loaded before the add for it to
    // extend them.
    list.load(userFolder(root));
    return list.add((root / "club").string(), "Club", true, false, {}).ok;
}

std::vector<std::string> loadShares(const fs::path &root, std::vector<std::string> &problems)
{
    const auto bytes = loadRecords(userFolder(root) / SharedFolderList::kFileName, SharedFolderRecord::kSize, problems);
    // The paths name the folder the case ran in; what counts is the rest.
    std::string out;
    for (const RecordAt at : recordsOf(bytes, SharedFolderRecord::kSize)) {
        const auto r = decodeSharedFolderRecord(at.data());
        std::string path = r.path;
        // The last part of a path that ends in a slash is empty, so the slashes go first: a path
        // ending in "/office/" is cut to "/office" and yields "office".
        while (!path.empty() && path.back() == '/')
            path.pop_back();
        out += std::to_string(r.id) + " " + r.title + " " + fs::path(path).filename().string() + " " +
               std::to_string(r.notify) + std::to_string(r.canSave) + "\n";
    }
    return {out};
}

ScheduledProgramRecord program(const char *path)
{
    ScheduledProgramRecord r;
    r.weekdays = 0x7F;
    r.hour = 8;
    r.flags = ScheduleFlag::HasRunTime | ScheduleFlag::ByWeekdays;
    // Marks the program as never run, so the record does not depend on when the case is run.
    r.lastRun = notRunYet();
    r.programPath = path;
    return r;
}

void setupSchedule(const fs::path &root)
{
    fs::create_directories(root);
    must(appendScheduledProgram(root, program("/usr/bin/backup")));
}

bool addSchedule(const fs::path &root)
{
    return appendScheduledProgram(root, program("/usr/bin/report"));
}

std::vector<std::string> loadSchedule(const fs::path &root, std::vector<std::string> &problems)
{
    if (!readScheduledPrograms(root))
        problems.push_back("AutoRun.vdb: could not be read");
    return {loadRecords(scheduledProgramsFile(root), ScheduledProgramRecord::kSize, problems)};
}

} // namespace

const std::vector<CrashCase> &crashCases()
{
    // Built on the first call and never changed, so references to it and pointers from
    // findCrashCase stay valid. The names are lookup keys and must be unique, because the first
    // match wins. A setup may serve several cases, so changing one means checking every write
    // paired with it.
    static const std::vector<CrashCase> cases = {
        {"append", setupThree, appendOne, loadYear},
        {"append-to-new-pair", [](const fs::path &root) { fs::create_directories(userFolder(root)); }, appendOne,
         loadYear},
        {"append-monthly", setupMonthly, appendMonthlyOne, loadMonthly},
        {"monthly-delete", setupMonthly, deleteFirstMonthly, loadMonthly},
        {"edit", setupThree, editSecond, loadYear},
        {"compaction", setupThree, deleteSecond, loadYear},
        {"multi-delete", setupYearAndAnnual, deleteSeveral, loadYearAndAnnual},
        {"configuration-save", setupConfig, saveConfig, loadConfig},
        {"snooze-write", setupSnoozes, addSnooze, loadSnoozes},
        {"snooze-removal", setupSnoozes, removeMiddleSnooze, loadSnoozes},
        {"recurring-add", setupRecurring, addRecurring, loadRecurring},
        {"recurring-delete", setupRecurring, deleteFirstRecurring, loadRecurring},
        {"event-delete", setupEvents, deleteSecondEvent, loadEvents},
        {"category-add", setupCategories, addCategory, loadCategories},
        {"category-delete", setupCategories, deleteCategory, loadCategories},
        {"holiday-add", setupHolidays, addHoliday, loadHolidays},
        {"holiday-delete", setupHolidays, deleteHoliday, loadHolidays},
        {"shared-folder-add", setupShares, addShare, loadShares},
        {"scheduled-program-add", setupSchedule, addSchedule, loadSchedule},
    };
    return cases;
}

// Compares the whole name exactly and returns null for an unknown one, so the caller must check
// before using the result.
const CrashCase *findCrashCase(std::string_view name)
{
    for (const auto &c : crashCases()) {
        if (name == c.name)
            return &c;
    }
    return nullptr;
}

} // namespace vt::crash
