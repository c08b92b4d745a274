#include "output/monthcollection.h"

#include <algorithm>
#include <bitset>
#include <memory>

#include "platform/fileio.h"
#include "platform/localtimewindow.h"
#include "store/occasionpair.h"
#include "store/pairreader.h"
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

// The messages of a collection, copied into blocks that never move: a
// collection holds few bytes per occasion instead of the files it read.
class TextBlocks {
public:
    std::string_view add(std::string_view text)
    {
        if (m_blocks.empty() || m_left < text.size()) {
            m_left = std::max(kBlockBytes, text.size());
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_left));
            m_next = m_blocks.back().get();
        }
        char *at = m_next;
        std::copy(text.begin(), text.end(), at);
        m_next += text.size();
        m_left -= text.size();
        return std::string_view(at, text.size());
    }

private:
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_next = nullptr;
    std::size_t m_left = 0; // bytes free in the last block
};

// How far around the year the recurring walk's local times are prepared: the
// longest look-back of a yearly rule and a little more. A moment outside
// goes to the run time, with the same answer.
constexpr std::int64_t kZoneMargin = 370 * 86400;

// The sort keys of a month: every minute up to the last of day 31,
// (31 * 24 + 23) * 60 + 59, has one.
constexpr std::size_t kMinutesOfMonth = 32 * 24 * 60;

std::uint16_t minuteOfMonth(int day, int hour, int minute)
{
    return static_cast<std::uint16_t>((day * 24 + hour) * 60 + minute);
}

// Orders a month's entries by minute, entries of the same minute in the
// order they were read: a counting sort, the keys being few.
void sortByMinute(std::vector<CollectedYear::Entry> &entries, std::vector<std::uint32_t> &counts,
                  std::vector<CollectedYear::Entry> &spare)
{
    if (entries.size() < 2)
        return;
    counts.assign(kMinutesOfMonth + 1, 0);
    for (const auto &e : entries)
        ++counts[e.minuteOfMonth + 1u];
    for (std::size_t k = 1; k < counts.size(); ++k)
        counts[k] += counts[k - 1];
    spare.resize(entries.size());
    for (const auto &e : entries)
        spare[counts[e.minuteOfMonth]++] = e;
    entries.swap(spare);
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

    CollectedYear run()
    {
        auto texts = std::make_shared<TextBlocks>();
        m_texts = texts.get();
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

        std::vector<std::uint32_t> counts;
        std::vector<CollectedYear::Entry> spare;
        for (auto &month : m_out.months)
            sortByMinute(month, counts, spare);
        m_out.texts = std::move(texts);
        return std::move(m_out);
    }

private:
    bool dayWanted(int day) const { return m_request.filter.days.empty() || (day >= 1 && day <= 31 && m_days[day]); }

    bool passes(char category, std::int16_t notify) const
    {
        return categoryIncluded(m_request.filter, category) && !(m_request.filter.notificationsOnly && notify == 0);
    }

    void add(int month, std::uint32_t source, int day, int hour, int minute)
    {
        m_out.months[static_cast<std::size_t>(month)].push_back(
            CollectedYear::Entry{source, minuteOfMonth(day, hour, minute)});
    }

    std::uint32_t addSource(CollectedYear::Source source)
    {
        m_out.sources.push_back(source);
        return static_cast<std::uint32_t>(m_out.sources.size() - 1);
    }

    // The file is read a piece at a time; a file that cannot be read whole
    // adds nothing, as if it could not be read at all.
    void dated(int folderIndex, const PairLocation &pair)
    {
        if (pair.folder.empty() || !isRegularFile(pair.vdbPath()))
            return;
        PairReader reader(pair, PairRead::ReadOnly);
        if (!reader.ok())
            return;
        std::array<std::size_t, 13> before{};
        for (std::size_t m = 0; m < before.size(); ++m)
            before[m] = m_out.months[m].size();
        const std::size_t sourcesBefore = m_out.sources.size();
        const bool whole = reader.forEachRecordPiece([&](std::string_view records, std::uint64_t) {
            for (const RecordAt at : recordsOf(records, OccasionRecord::kSize)) {
                const OccasionRecord r = decodeOccasionRecordHead(at.data());
                const auto fields = readDateValue(r.date);
                if (!fields || fields->month < 1 || fields->month > 12 || !m_months[fields->month])
                    continue;
                if ((fields->second & DateFlag::MonthlyByDay) || !passes(r.category, r.notify) ||
                    !dayWanted(fields->day))
                    continue;
                const auto source = addSource({m_texts->add(occasionRecordMessage(at.data())), fields->year,
                                               fields->second, folderIndex, r.notify, r.category,
                                               (fields->second & DateFlag::HasTime) != 0});
                add(fields->month, source, fields->day, fields->hour, fields->minute);
            }
        });
        if (!whole) {
            for (std::size_t m = 0; m < before.size(); ++m)
                m_out.months[m].resize(before[m]);
            m_out.sources.resize(sourcesBefore);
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
        for (const auto &entry : readRecurring(folder)) {
            const RecurringRecord &r = entry.record;
            if (!passes(r.category, r.notify))
                continue;
            const RecurringSeries series(r, zone);
            std::optional<std::uint32_t> source;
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
                if (!source) {
                    source = addSource({m_texts->add(r.message), at->year, r.hasTime ? 1 : 0, folderIndex, r.notify,
                                        r.category, r.hasTime != 0});
                }
                add(at->month, *source, at->day, at->hour, at->minute);
            }
        }
    }

    const CollectRequest &m_request;
    const std::array<bool, 13> &m_months;
    std::bitset<32> m_days;
    std::optional<LocalTimeWindow> m_zone;
    TextBlocks *m_texts = nullptr;
    CollectedYear m_out;
};

} // namespace

EntryView viewOf(const OutputEntry &e)
{
    return EntryView{e.when, e.message, e.folderIndex, e.notify, e.category, e.hasTime};
}

CollectedYear collectCompactYear(const CollectRequest &request, const std::array<bool, 13> &months)
{
    return Collector(request, months).run();
}

YearEntries collectYear(const CollectRequest &request, const std::array<bool, 13> &months)
{
    const CollectedYear views = collectCompactYear(request, months);
    YearEntries out;
    for (std::size_t m = 0; m < out.size(); ++m) {
        out[m].reserve(views.months[m].size());
        for (const CollectedYear::Entry &entry : views.months[m]) {
            const EntryView e = views.view(static_cast<int>(m), entry);
            out[m].push_back(
                OutputEntry{e.when, e.hasTime, e.category, e.notify, std::string(e.message), e.folderIndex});
        }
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
