#include "output/monthcollection.h"

#include <algorithm>
#include <bitset>

#include "platform/fileio.h"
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

class Collector {
public:
    Collector(const CollectRequest &request, const std::array<bool, 13> &months) : m_request(request), m_months(months)
    {
        for (const int d : request.filter.days) {
            if (d >= 1 && d <= 31)
                m_days.set(static_cast<std::size_t>(d));
        }
    }

    YearEntries run()
    {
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

        for (auto &month : m_out) {
            std::stable_sort(month.begin(), month.end(), [](const OutputEntry &a, const OutputEntry &b) {
                const auto key = [](const OutputEntry &e) {
                    return (e.when.day * 24 + e.when.hour) * 60 + e.when.minute;
                };
                return key(a) < key(b);
            });
        }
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
        const auto bytes = readPair(pair, PairRead::ReadOnly);
        if (!bytes)
            return;
        for (const RecordAt at : recordsOf(bytes->records, OccasionRecord::kSize)) {
            OccasionRecord r = decodeOccasionRecord(at.data());
            const auto fields = readDateValue(r.date);
            if (!fields || fields->month < 1 || fields->month > 12 || !m_months[fields->month])
                continue;
            if ((fields->second & DateFlag::MonthlyByDay) || !passes(r.category, r.notify) || !dayWanted(fields->day))
                continue;
            m_out[fields->month].push_back(OutputEntry{*fields, (fields->second & DateFlag::HasTime) != 0, r.category,
                                                       r.notify, std::move(r.message), folderIndex});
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
        for (const auto &entry : readRecurring(folder)) {
            const RecurringRecord &r = entry.record;
            if (!passes(r.category, r.notify))
                continue;
            TimeStamp32 reference = *from - 60;
            // The first occurrence may lie anywhere after the reference; from
            // an occurrence on, the next one is the rule's next step, as the
            // store's own walk takes it.
            bool firstStep = true;
            while (true) {
                const auto next = firstStep ? firstOccurrenceAfter(r, reference) : NextOccurrence(r, reference);
                firstStep = false;
                if (!next || *next <= reference || (until && *next >= *until))
                    break;
                const auto at = readTimeStamp32(*next);
                if (!at || at->year != m_request.year)
                    break;
                reference = *next;
                if (!m_months[at->month] || !dayWanted(at->day))
                    continue;
                const DateFields when{at->year, at->month, at->day, at->hour, at->minute, r.hasTime ? 1 : 0};
                m_out[at->month].push_back(
                    OutputEntry{when, r.hasTime != 0, r.category, r.notify, r.message, folderIndex});
            }
        }
    }

    const CollectRequest &m_request;
    const std::array<bool, 13> &m_months;
    std::bitset<32> m_days;
    YearEntries m_out;
};

} // namespace

YearEntries collectYear(const CollectRequest &request, const std::array<bool, 13> &months)
{
    return Collector(request, months).run();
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
