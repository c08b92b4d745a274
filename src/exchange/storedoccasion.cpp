/*
 * Collects the records of all of a folder's store files into one list, each tagged with its kind.
 * For most records the file decides the kind; the annual pair and the events each supply two
 * kinds, which are told apart record by record. A pair that cannot be read is noted and the rest
 * is still read. The other functions translate kinds to names and back through one table, and
 * reach the fields that the record types have in common.
 */
#include "exchange/storedoccasion.h"

#include <algorithm>
#include <system_error>

#include "store/occasionpair.h"
#include "store/recordwalk.h"

namespace vt {
namespace {

struct KindNameEntry {
    OccasionKind kind;
    const char *name;
};
// Read in both directions, by kindName() and kindFromName(). With a name changed here, texts
// written with the old one would no longer be recognised.
constexpr KindNameEntry kKindNames[] = {
    {OccasionKind::Dated, "DATED"},
    {OccasionKind::Annual, "ANNUAL"},
    {OccasionKind::MonthlyByDay, "MONTHLY-DAY"},
    {OccasionKind::NthWeekday, "MONTHLY-WEEKDAY"},
    {OccasionKind::Recurring, "RECURRING"},
    {OccasionKind::DailyEvent, "DAILY-EVENT"},
    {OccasionKind::WeeklyEvent, "WEEKLY-EVENT"},
};

// The years of the vtcal<year>.vdb files of a folder, ascending.
std::vector<int> datedYears(const std::filesystem::path &folder)
{
    std::vector<int> years;
    std::error_code ec;
    // With the error code a missing or unreadable folder ends the loop instead of throwing.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The shortest match has 10 characters: "vtcal", one digit and ".vdb".
        if (name.size() < 10 || name.rfind("vtcal", 0) != 0 || name.substr(name.size() - 4) != ".vdb")
            continue;
        // Takes off the 5 characters in front and the 4 behind: "vtcal2024.vdb" has 13, which
        // leaves 4 for "2024".
        const std::string digits = name.substr(5, name.size() - 9);
        // At most four digits keep std::stoi in range, and without leading zeros a year has just
        // one file name.
        if (digits.empty() || digits.size() > 4 || digits[0] == '0' ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        years.push_back(std::stoi(digits));
    }
    // A directory is listed in no particular order.
    std::sort(years.begin(), years.end());
    return years;
}

} // namespace

const char *kindName(OccasionKind kind)
{
    for (const auto &e : kKindNames)
        if (e.kind == kind)
            return e.name;
    return "DATED";
}

// The comparison is exact, including case; `kind` stays as it was when the name is unknown.
bool kindFromName(std::string_view name, OccasionKind &kind)
{
    for (const auto &e : kKindNames) {
        if (name == e.name) {
            kind = e.kind;
            return true;
        }
    }
    return false;
}

char StoredOccasion::category() const
{
    if (const auto *r = std::get_if<OccasionRecord>(&record))
        return r->category;
    if (const auto *m = std::get_if<MonthlyOccasionRecord>(&record))
        return m->category;
    if (const auto *rr = std::get_if<RecurringRecord>(&record))
        return rr->category;
    return 0;
}

void StoredOccasion::setCategory(char code)
{
    std::visit(
        [code](auto &r) {
            // Decided at compile time, because the lambda is instantiated for every record type,
            // EventRecord included.
            if constexpr (!std::is_same_v<std::decay_t<decltype(r)>, EventRecord>)
                r.category = code;
        },
        record);
}

const std::string &StoredOccasion::message() const
{
    // The return type is spelled out because a deduced one would copy the text, and the function
    // would return a reference to a temporary.
    return std::visit([](const auto &r) -> const std::string & { return r.message; }, record);
}

FolderOccasions readFolderOccasions(const std::filesystem::path &folder, bool readOnly)
{
    FolderOccasions out;
    const PairRead how = readOnly ? PairRead::ReadOnly : PairRead::Repairing;
    // A failed pair gives nullopt and puts its path in `unreadable`, so the callers below just
    // skip it.
    auto readRecords = [&](const PairLocation &pair) -> std::optional<std::string> {
        auto bytes = readPair(pair, how);
        if (!bytes) {
            out.unreadable.push_back(pair.vdbPath().string());
            return std::nullopt;
        }
        return std::move(bytes->records);
    };

    for (const int year : datedYears(folder)) {
        if (const auto bytes = readRecords(PairLocation::ofYear(folder, year)))
            for (const RecordAt at : recordsOf(*bytes, OccasionRecord::kSize))
                out.occasions.push_back({OccasionKind::Dated, decodeOccasionRecord(at.data())});
    }
    if (const auto bytes = readRecords(PairLocation::annual(folder))) {
        for (const RecordAt at : recordsOf(*bytes, OccasionRecord::kSize)) {
            OccasionRecord r = decodeOccasionRecord(at.data());
            const auto fields = readDateValue(r.date);
            // The annual pair holds both kinds, told apart by a flag in the date. A record with an
            // unreadable date is kept as Annual; meaningOf() later reports it as a problem.
            const bool monthly = fields && (fields->second & DateFlag::Monthly) != 0;
            out.occasions.push_back({monthly ? OccasionKind::MonthlyByDay : OccasionKind::Annual, std::move(r)});
        }
    }
    if (const auto bytes = readRecords(PairLocation::monthly(folder)))
        for (const RecordAt at : recordsOf(*bytes, MonthlyOccasionRecord::kSize))
            out.occasions.push_back({OccasionKind::NthWeekday, decodeMonthlyOccasionRecord(at.data())});
    for (auto &entry : readRecurring(folder))
        out.occasions.push_back({OccasionKind::Recurring, std::move(entry.record)});
    for (auto &entry : readEvents(folder)) {
        // Daily and weekly events arrive in one list, so each record is asked for its kind. This
        // happens before the record is moved from.
        const OccasionKind kind = entry.record.isWeekly() ? OccasionKind::WeeklyEvent : OccasionKind::DailyEvent;
        out.occasions.push_back({kind, std::move(entry.record)});
    }
    return out;
}

} // namespace vt
