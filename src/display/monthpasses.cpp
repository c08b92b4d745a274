#include "display/monthpasses.h"

#include <algorithm>

#include "platform/localtime.h"
#include "store/categories.h"
#include "store/events.h"
#include "store/occasionfields.h"
#include "store/occasionpair.h"
#include "store/pairreader.h"
#include "store/recordfile.h"
#include "store/recurring.h"

namespace vt {
namespace {

// More occurrences than any rule can put on 37 days; a series that will not
// end for any other reason ends here.
constexpr int kMaxOccurrencesPerRecord = 1000;

// How far around the shown days the recurring pass's local times are
// prepared: the longest look-back of a yearly rule and a little more.
constexpr std::int64_t kZoneMargin = 370 * 86400;

std::optional<TimeStamp32> midnightOf(int year, int month, int day)
{
    return makeTimeStamp32(year, month, day, 0, 0, 0);
}

} // namespace

MonthPasses::MonthPasses(const MonthRequest &request, MonthContent &content)
    : m_request(request), m_content(content),
      m_recurringColours(readColourFile(request.userFolder.empty() ? std::filesystem::path()
                                                                   : recurringColourPath(request.userFolder)))
{
    // The tile of each day the page can show, the first one in tile order
    // as the grid's own lookup gives it.
    const MonthGrid &grid = content.grid;
    for (const GridTile &t : grid.tiles) {
        const int row = t.month - (grid.month - 1);
        if (t.empty() || row < 0 || row > 2 || t.day < 1 || t.day > 31)
            continue;
        int &slot = m_tileOf[static_cast<std::size_t>(row)][static_cast<std::size_t>(t.day)];
        if (slot == 0)
            slot = t.id;
    }
}

int MonthPasses::tileOf(int month, int day) const
{
    const int row = month - (m_content.grid.month - 1);
    if (row < 0 || row > 2 || day < 1 || day > 31)
        return m_content.grid.tileForDate(month, day);
    return m_tileOf[static_cast<std::size_t>(row)][static_cast<std::size_t>(day)];
}

const std::filesystem::path *MonthPasses::folderPath(int folder) const
{
    const std::filesystem::path *p = nullptr;
    if (folder == 0)
        p = &m_request.userFolder;
    else if (folder >= 1 && folder <= static_cast<int>(m_request.sharedFolders.size()))
        p = &m_request.sharedFolders[static_cast<std::size_t>(folder - 1)].path;
    // An empty path would read the working directory.
    return p && !p->empty() ? p : nullptr;
}

PairRead MonthPasses::readMode(int folder)
{
    // A shared folder belongs to someone else: read only, never repaired or
    // given a lock file.
    return folder == 0 ? PairRead::Repairing : PairRead::ReadOnly;
}

bool MonthPasses::readOnly(int folder) const
{
    return folder >= 1 && folder <= static_cast<int>(m_request.sharedFolders.size()) &&
           !m_request.sharedFolders[static_cast<std::size_t>(folder - 1)].canSave;
}

std::optional<TileColour> MonthPasses::lineColour(char category, int folder)
{
    const MonthSwitches &s = m_request.switches;
    if (!s.useOccasionColors)
        return std::nullopt;
    if (category == 'B')
        return s.birthday;
    if (category == 'S')
        return s.special;
    const auto key = std::make_pair(folder, category);
    if (const auto it = m_categoryColours.find(key); it != m_categoryColours.end())
        return it->second;
    const CategoryColors colours{s.anniversary, s.birthday, s.special, s.meeting, s.others, s.customText};
    const std::filesystem::path *path = folderPath(folder);
    const TileColour c = CategoryColor(category, path ? *path : std::filesystem::path(), colours);
    m_categoryColours.emplace(key, c);
    return c;
}

void MonthPasses::place(int month, int day, TileLine line)
{
    const int id = tileOf(month, day);
    if (id == 0)
        return;
    TileContent &tile = m_content.tile(id);
    line.displayText = lineDisplayText(line, m_request.switches.text);
    line.colour = lineColour(line.category, line.folder);
    // Recurring ids are numbered per folder; the colours are kept for the
    // user folder's occasions only.
    if (line.record.recurringId != 0 && line.folder == 0 && !tile.background) {
        const ColourValue c = recurringColourIn(m_recurringColours, line.record.recurringId);
        if (c != kNoColour)
            tile.background = c;
    }
    // Appended in arrival order; loadMonth sorts each tile once at the end.
    if (line.notListed)
        ++tile.notListedCount;
    tile.lines.push_back(std::move(line));
}

void MonthPasses::dated(int selector, bool annual, char letter, int folder)
{
    const std::filesystem::path *path = folderPath(folder);
    if (!path)
        return;
    const Selection one[] = {{selector, letter, nullptr}};
    scan(annual ? PairLocation::annual(*path) : PairLocation::ofYear(*path, m_request.year), folder, one);
}

void MonthPasses::annual(int folder, bool monthlyToo)
{
    const std::filesystem::path *path = folderPath(folder);
    if (!path)
        return;
    // The annual pair holds both the yearly occasions and the monthly ones
    // by day; one read of its index serves both passes, and the monthly
    // lines wait for their turn (the pass order decides among equal lines).
    std::vector<HeldLine> &held = m_heldMonthly[folder];
    held.clear();
    const Selection both[] = {{m_request.month, LineSource::Annual, nullptr},
                              {kMonthlyPage, LineSource::Monthly, &held}};
    scan(PairLocation::annual(*path), folder, std::span<const Selection>(both, monthlyToo ? 2 : 1));
    if (!monthlyToo)
        m_heldMonthly.erase(folder);
}

void MonthPasses::monthlyByDay(int folder)
{
    const auto it = m_heldMonthly.find(folder);
    if (it == m_heldMonthly.end()) {
        dated(kMonthlyPage, true, LineSource::Monthly, folder);
        return;
    }
    for (HeldLine &h : it->second)
        place(h.month, h.day, std::move(h.line));
    m_heldMonthly.erase(it);
}

void MonthPasses::scan(const PairLocation &pair, int folder, std::span<const Selection> selections)
{
    PairReader reader(pair, readMode(folder));
    const int page = m_request.month;
    const bool neighbours = m_request.switches.showAdjacentMonths;
    // The index says which records belong to the shown days; only those are
    // read, and their lines are placed in index order.
    struct Pick {
        std::int64_t recordOffset;
        std::int64_t indexOffset;
        int month;
        int day;
        std::size_t selection;
    };
    std::vector<Pick> picks;
    const bool read = reader.forEachIndexPiece([&](std::string_view entries, std::uint64_t base) {
        for (const RecordAt at : recordsOf(entries, OccasionIndexEntry::kSize)) {
            // The date leads the entry; the rest is decoded for picked entries.
            const auto when = readDateValue(decodeDateValue(at.data()));
            if (!when)
                continue;
            const bool byDay = (when->second & DateFlag::MonthlyByDay) != 0;
            for (std::size_t k = 0; k < selections.size(); ++k) {
                const int selector = selections[k].selector;
                int month = 0;
                if (selector == kMonthlyPage) {
                    if (!byDay)
                        continue;
                    month = page;
                } else if (!byDay && when->month == selector) {
                    month = page;
                } else if (!byDay && neighbours && (when->month == page - 1 || when->month == page + 1)) {
                    month = when->month;
                } else {
                    continue;
                }
                if (tileOf(month, when->day) == 0)
                    continue;
                picks.push_back({decodeOccasionIndexEntry(at.data()).recordOffset,
                                 static_cast<std::int64_t>(base + at.offset), month, when->day, k});
            }
        }
    });
    if (!read)
        return;
    std::vector<std::int64_t> offsets;
    offsets.reserve(picks.size());
    for (const Pick &p : picks)
        offsets.push_back(p.recordOffset);
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    std::vector<std::optional<OccasionRecord>> records(offsets.size());
    std::size_t next = 0;
    if (!reader.readRecords(offsets, [&](std::int64_t offset, std::string_view bytes) {
            while (offsets[next] != offset)
                ++next;
            records[next] = decodeOccasionRecord(bytes.data());
        }))
        return;
    for (const Pick &p : picks) {
        const auto slot = std::lower_bound(offsets.begin(), offsets.end(), p.recordOffset) - offsets.begin();
        const std::optional<OccasionRecord> &record = records[static_cast<std::size_t>(slot)];
        if (!record)
            continue; // no whole record where the entry points
        const auto stored = readDateValue(record->date);
        if (!stored || stored->day != p.day)
            continue; // an entry that no longer describes its record
        const Selection &selection = selections[p.selection];
        const bool byDay = selection.selector == kMonthlyPage;
        TileLine line;
        line.date = record->date;
        line.message = record->message;
        line.category = record->category;
        line.source = selection.letter;
        line.notListed = byDay || readOnly(folder);
        line.notify = record->notify >= 1;
        line.folder = folder;
        line.record = RecordRef{p.recordOffset, p.indexOffset, 0};
        if (selection.keep)
            selection.keep->push_back({p.month, p.day, std::move(line)});
        else
            place(p.month, p.day, std::move(line));
    }
}

void MonthPasses::monthly(int folder)
{
    const std::filesystem::path *path = folderPath(folder);
    if (!path)
        return;
    const auto bytes = readPair(PairLocation::monthly(*path), readMode(folder));
    if (!bytes)
        return;
    const MonthGrid &grid = m_content.grid;
    const int page = m_request.month;
    const int year = m_request.year;
    // The day of the nth weekday (1 = Sunday) of a month of the displayed year.
    auto nthWeekday = [year](int month, int weekday, int n) {
        return 1 + floorMod(weekday - 1 - weekdayOf(year, month, 1), 7) + 7 * (n - 1);
    };
    for (const RecordAt at : recordsOf(bytes->records, MonthlyOccasionRecord::kSize)) {
        const MonthlyOccasionRecord record = decodeMonthlyOccasionRecord(at.data());
        const int w = record.weekday;
        const int k = record.weekOfMonth;
        if (w < 1 || w > 7 || k < 1 || k > 4)
            continue;
        auto lineFor = [&]() {
            const OccasionRecord shown = toOccasionRecord(record);
            TileLine line;
            line.date = shown.date;
            line.message = shown.message;
            line.category = record.category;
            line.source = LineSource::Monthly;
            line.notListed = true;
            line.notify = record.notify >= 1;
            line.folder = folder;
            line.record = RecordRef{static_cast<std::int64_t>(at.offset), -1, 0};
            return line;
        };
        place(page, nthWeekday(page, w, k), lineFor());
        // The neighbour days show the 4th weekday of the month before and the
        // 1st of the month after, when their tiles are shown.
        if (grid.month > 1 && k == 4)
            place(page - 1, nthWeekday(page - 1, w, 4), lineFor());
        if (grid.month < 12 && k == 1)
            place(page + 1, nthWeekday(page + 1, w, 1), lineFor());
    }
}

void MonthPasses::recurring(int folder)
{
    const std::filesystem::path *path = folderPath(folder);
    if (!path)
        return;
    const MonthGrid &grid = m_content.grid;
    // The first and last dated tiles bound the days a series can land on.
    const GridTile *first = nullptr;
    const GridTile *last = nullptr;
    for (const GridTile &t : grid.tiles) {
        if (t.empty())
            continue;
        if (!first)
            first = &t;
        last = &t;
    }
    if (!first)
        return;
    std::int64_t y = 0;
    int m = 0, d = 0;
    civilFromDays(daysFromCivil(grid.year, last->month, last->day) + 1, y, m, d);
    const auto begin = midnightOf(grid.year, first->month, first->day);
    const auto end = midnightOf(static_cast<int>(y), m, d);
    if (!begin || !end)
        return; // outside the range of the recurring store's moments
    const int currentYear = m_request.today ? m_request.today->year : m_request.year;
    // Every occurrence looks back at most about a year for the one before;
    // the local times of that stretch are worked out once for all folders.
    if (!m_zone)
        m_zone.emplace(std::int64_t(*begin) - kZoneMargin, std::int64_t(*end) + kZoneMargin);
    const LocalTimeWindow *zone = &*m_zone;

    for (const RecurringEntry &entry : readRecurring(*path)) {
        const RecurringRecord &r = entry.record;
        if (!m_request.switches.showDailyOccasions && r.every == 1 && r.unit == RecurUnit::Days)
            continue;
        // A series that begins days after the shown ones has nothing here
        // (its first occurrence is its start).
        if (std::int64_t(r.start) >= std::int64_t(*end) + 2 * 86400)
            continue;
        const auto timeOfDay = toLocal(zone, r.timeOfDay);
        // From one of its occurrences an every-n-days or every-n-weeks series
        // steps straight to the next one; the other rules can pass over an
        // occurrence that way and are asked from a period before.
        const bool steps = r.ruleType == RecurRule::Every && (r.unit == RecurUnit::Days || r.unit == RecurUnit::Weeks);
        const RecurringSeries series(r, zone);
        TimeStamp32 t = *begin - 1;
        std::optional<LocalFields> at;
        for (int i = 0; i < kMaxOccurrencesPerRecord; ++i) {
            const auto v = steps && i > 0 ? series.next(t, *at) : series.firstOccurrenceAfter(t);
            if (!v || *v <= t || *v >= *end)
                break;
            t = *v;
            at = toLocal(zone, *v);
            if (!at)
                break;
            TileLine line;
            if (r.ruleType == RecurRule::Annually) {
                // The count typed in the editor is the count of the current
                // year; without one the line shows no count.
                const int stored = r.years > 0 ? currentYear - r.years + kBirthYearBase : kNoYearCount;
                line.date = makeDateValue(stored, at->month, at->day);
                if (!line.date.valid())
                    line.date = makeDateValue(at->year, at->month, at->day);
            } else {
                const int hour = timeOfDay ? timeOfDay->hour : 0;
                const int minute = timeOfDay ? timeOfDay->minute : 0;
                line.date = makeDateValue(at->year, at->month, at->day, hour, minute, r.hasTime == 1 ? 1 : 0);
            }
            line.message = r.message;
            line.category = r.category;
            line.source = LineSource::Recurring;
            line.notListed = true;
            line.notify = r.notify >= 1;
            line.folder = folder;
            line.record = RecordRef{entry.offset, -1, r.id};
            place(at->month, at->day, std::move(line));
        }
    }
}

void MonthPasses::weekly()
{
    if (m_request.userFolder.empty())
        return;
    const MonthGrid &grid = m_content.grid;
    for (const EventEntry &entry : readEvents(m_request.userFolder, EventFile::Weekly)) {
        const int code = entry.record.dayCode();
        if (code < 2 || code > 8)
            continue;                 // not a weekday code: no column to place it in
        const int weekday = code - 2; // 0 = Sunday
        for (const GridTile &t : grid.tiles) {
            if (t.empty() || weekdayOf(grid.year, t.month, t.day) != weekday)
                continue;
            TileLine line;
            line.date = entry.record.date;
            line.message = entry.record.message;
            line.category = 'W';
            line.source = LineSource::Weekly;
            line.notListed = true;
            line.notify = entry.record.active >= 1;
            line.folder = 0;
            line.record = RecordRef{entry.offset, -1, 0};
            place(t.month, t.day, std::move(line));
        }
    }
}

} // namespace vt
