#include "output/monthcollection.h"

#include <algorithm>
#include <bitset>
#include <deque>
#include <memory>

#include "platform/fileio.h"
#include "platform/localtimewindow.h"
#include "store/occasionpair.h"
#include "store/records.h"
#include "store/recurring.h"
#include "store/timestamp32.h"

namespace vt {
namespace {

bool categoryIncluded(const OutputFilter &f, char code)
{
    switch (code) {
    case 'B': return f.birthdays;
    case 'A': return f.anniversaries;
    case 'M': return f.meetings;
    case 'S': return f.special;
    default: return f.others;
    }
}

// What the views of a collection point into: the records of each file read.
// A deque never moves what it holds, so the views stay put while it grows.
struct HeldRecords {
    std::deque<std::string> files;
    std::deque<std::vector<RecurringEntry>> recurring;
};

// How far around the year the recurring walk's local times are prepared: the
// longest look-back of a yearly rule and a little more. A moment outside
// goes to the run time, with the same answer.
constexpr std::int64_t kZoneMargin = 370 * 86400;

class Collector {
public:
    Collector(const CollectRequest &request, const std::array<bool, 13> &months) : m_request(request), m_months(months)
    {
        for (const int d : request.filter.days) {
            if (d >= 1 && d <= 31)
                m_days.set(static_cast<std::size_t>(d));
        }
    }

    CollectedYear run()
    {
        auto held = std::make_shared<HeldRecords>();
        m_held = held.get();
        const auto &sources = m_request.sources;
        dated(0, PairLocation::ofYear(sources.userFolder, m_request.year));
        for (std::size_t i = 0; i < sources.shares.size(); ++i) {
            const auto &path = sources.shares[i].path;
            if (path.empty())
                continue;
            const int index = static_cast<int>(i) + 1;
            dated(index, PairLocation::ofYear(path, m_request.year));
            dated(index, PairLocation::annual(path));
            recurring(index, path);
        }
        dated(0, PairLocation::annual(sources.userFolder));
        recurring(0, sources.userFolder);

        // Stable: entries of the same minute keep the order they were read in.
        for (auto &month : m_out.months) {
            std::stable_sort(month.begin(), month.end(), [](const EntryView &a, const EntryView &b) {
                const auto key = [](const EntryView &e) {
                    return (e.when.day * 24 + e.when.hour) * 60 + e.when.minute;
                };
                return key(a) < key(b);
            });
        }
        m_out.records = std::move(held);
        return std::move(m_out);
    }

private:
    bool dayWanted(int day) const { return m_request.filter.days.empty() || (day >= 1 && day <= 31 && m_days[day]); }

    bool passes(char category, std::int16_t notify) const
    {
        return categoryIncluded(m_request.filter, category) && !(m_request.filter.notificationsOnly && notify == 0);
    }

    void dated(int folderIndex, const PairLocation &pair)
    {
        if (pair.folder.empty() || !isRegularFile(pair.vdbPath()))
            return;
        auto bytes = readPair(pair, PairRead::ReadOnly);
        if (!bytes)
            return;
        const std::string &records = m_held->files.emplace_back(std::move(bytes->records));
        for (const RecordAt at : recordsOf(records, OccasionRecord::kSize)) {
            const OccasionRecord r = decodeOccasionRecordHead(at.data());
            const auto fields = readDateValue(r.date);
            if (!fields || fields->month < 1 || fields->month > 12 || !m_months[fields->month])
                continue;
            if ((fields->second & DateFlag::MonthlyByDay) || !passes(r.category, r.notify) || !dayWanted(fields->day))
                continue;
            m_out.months[fields->month].push_back(EntryView{*fields, occasionRecordMessage(at.data()), folderIndex,
                                                            r.notify, r.category,
                                                            (fields->second & DateFlag::HasTime) != 0});
        }
    }

    // Every occurrence from the first wanted month to the end of the last,
    // walked once, so no occurrence is passed over; a moment of another year
    // or an unwanted month adds nothing.
    void recurring(int folderIndex, const std::filesystem::path &folder)
    {
        int first = 0;
        int last = 0;
        for (int m = 1; m <= 12; ++m) {
            if (m_months[m]) {
                first = first ? first : m;
                last = m;
            }
        }
        if (!first)
            return;
        // The walk starts a minute before the first month that the stamps can
        // hold and ends where they cannot go on.
        std::optional<TimeStamp32> from;
        for (int m = first; m <= last && !from; ++m)
            from = makeTimeStamp32(m_request.year, m, 1);
        if (!from)
            return;
        const auto until = last == 12 ? makeTimeStamp32(m_request.year + 1, 1, 1)
                                      : makeTimeStamp32(m_request.year, last + 1, 1);
        // The local times of the walk are worked out once for all folders.
        if (!m_zone) {
            const std::int64_t end = until ? std::int64_t(*until) : std::int64_t(*from) + 366 * 86400;
            m_zone.emplace(std::int64_t(*from) - kZoneMargin, end + kZoneMargin);
        }
        const LocalTimeWindow *zone = &*m_zone;
        const auto &entries = m_held->recurring.emplace_back(readRecurring(folder));
        for (const auto &entry : entries) {
            const RecurringRecord &r = entry.record;
            if (!passes(r.category, r.notify))
                continue;
            const RecurringSeries series(r, zone);
            TimeStamp32 reference = *from - 60;
            // The first occurrence may lie anywhere after the reference; from
            // an occurrence on, the next one is the rule's next step, as the
            // store's own walk takes it.
            std::optional<LocalFields> at;
            while (true) {
                const auto next = at ? series.next(reference, *at) : series.firstOccurrenceAfter(reference);
                if (!next || *next <= reference || (until && *next >= *until))
                    break;
                at = toLocal(zone, *next);
                if (!at || at->year != m_request.year)
                    break;
                reference = *next;
                if (!m_months[at->month] || !dayWanted(at->day))
                    continue;
                const DateFields when{at->year, at->month, at->day, at->hour, at->minute, r.hasTime ? 1 : 0};
                m_out.months[at->month].push_back(
                    EntryView{when, r.message, folderIndex, r.notify, r.category, r.hasTime != 0});
            }
        }
    }

    const CollectRequest &m_request;
    const std::array<bool, 13> &m_months;
    std::bitset<32> m_days;
    std::optional<LocalTimeWindow> m_zone;
    HeldRecords *m_held = nullptr;
    CollectedYear m_out;
};

} // namespace

EntryView viewOf(const OutputEntry &e)
{
    return EntryView{e.when, e.message, e.folderIndex, e.notify, e.category, e.hasTime};
}

CollectedYear collectYearViews(const CollectRequest &request, const std::array<bool, 13> &months)
{
    return Collector(request, months).run();
}

YearEntries collectYear(const CollectRequest &request, const std::array<bool, 13> &months)
{
    const CollectedYear views = collectYearViews(request, months);
    YearEntries out;
    for (std::size_t m = 0; m < out.size(); ++m) {
        out[m].reserve(views.months[m].size());
        for (const EntryView &e : views.months[m])
            out[m].push_back(
                OutputEntry{e.when, e.hasTime, e.category, e.notify, std::string(e.message), e.folderIndex});
    }
    return out;
}

std::vector<OutputEntry> collectMonth(const CollectRequest &request, int month)
{
    if (month < 1 || month > 12)
        return {};
    std::array<bool, 13> months{};
    months[month] = true;
    return std::move(collectYear(request, months)[month]);
}

} // namespace vt
