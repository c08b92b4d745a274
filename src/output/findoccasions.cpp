/*
 * Searches stored occasions and events for a text, gives back a row per hit, and can later tell
 * whether a row's record still stands. findOccasions converts the text, builds the matcher and
 * runs a Search, which walks the files folder by folder and appends to a single result list. Each
 * row keeps its folder, offset and found values, which findResultStillThere compares with a fresh
 * read. checkFindYears turns the two year boxes into a checked range.
 */
#include "output/findoccasions.h"

#include <cctype>
#include <cstdio>

#include "output/findmatch.h"
#include "platform/codepage.h"
#include "platform/fileio.h"
#include "rules/formats.h"
#include "rules/timeformat.h"
#include "store/categories.h"
#include "store/events.h"
#include "store/occasionpair.h"
#include "store/records.h"
#include "store/recurring.h"
#include "store/timestamp32.h"

namespace vt {
namespace {

// Progress is reported every this many records, so a large file costs no
// more than a few hundred callbacks.
constexpr std::size_t kProgressStep = 512;

// Either letter case of a code picks the same switch, and a code outside the four pairs counts as
// one of the others, so no record is left without a switch.
bool categoryIncluded(const FindOptions &o, char code)
{
    switch (code) {
    case 'A':
    case 'a': return o.anniversaries;
    case 'B':
    case 'b': return o.birthdays;
    case 'M':
    case 'm': return o.meetings;
    case 'S':
    case 's': return o.special;
    default: return o.others;
    }
}

// Keeps references to the request, progress and matcher, so all three must outlive it. It is good
// for one run, as run moves the results out.
class Search {
public:
    Search(Registry &registry, const FindRequest &request, const FindProgress &progress, const FindMatcher &matcher)
        : m_request(request), m_progress(progress), m_matcher(matcher), m_names(registry, request.sources)
    {
    }

    std::vector<FindResult> run()
    {
        // Index 0 is the user folder and the shares follow from 1, so two shares give the indexes
        // 0, 1 and 2.
        const int folders = static_cast<int>(m_request.sources.shares.size()) + 1;
        for (int year = m_request.firstYear; year <= m_request.lastYear && !stopped(); ++year) {
            char status[64];
            std::snprintf(status, sizeof status, "Searching in the year of %d ...", year);
            say(status);
            for (int f = 0; f < folders && !stopped(); ++f)
                searchPair(f, PairKind::Year, year);
        }
        if (m_request.options.yearly) {
            say("Searching annual occasions ...");
            for (int f = 0; f < folders && !stopped(); ++f)
                searchPair(f, PairKind::Annual, 0);
        }
        // Neither the yearly nor the daily switch governs recurring occasions; they are searched
        // in every run that is not stopped.
        for (int f = 0; f < folders && !stopped(); ++f)
            searchRecurring(f);
        if (m_request.options.daily) {
            say("Searching weekly and daily occasions ...");
            for (const EventFile file : {EventFile::Weekly, EventFile::Daily}) {
                for (int f = 0; f < folders && !stopped(); ++f)
                    searchEvents(f, file);
            }
        }
        // The list is a member, so returning it without the move would copy it. After a cancel it
        // holds the rows found up to then.
        return std::move(m_results);
    }

private:
    // The callback is tested first, since calling an empty std::function throws.
    bool stopped() const { return m_progress.cancelled && m_progress.cancelled(); }

    void say(const char *status)
    {
        if (m_progress.status)
            m_progress.status(status);
    }

    void tick(std::size_t done, std::size_t total)
    {
        // The second test reports the end of a file whose count is no multiple of the step: 1200
        // records give calls at 512, 1024 and 1200.
        if (m_progress.file && (done % kProgressStep == 0 || done == total))
            m_progress.file(done, total);
    }

    void searchPair(int folderIndex, PairKind kind, int year)
    {
        const auto folder = m_request.sources.folderOf(folderIndex);
        if (folder.empty())
            return;
        const PairLocation pair = kind == PairKind::Year ? PairLocation::ofYear(folder, year)
                                                         : PairLocation::annual(folder);
        if (!isRegularFile(pair.vdbPath()))
            return;
        const auto bytes = readPair(pair, PairRead::ReadOnly);
        if (!bytes)
            return;
        const auto records = recordsOf(bytes->records, OccasionRecord::kSize);
        const std::size_t total = records.count();
        std::size_t done = 0;
        for (const RecordAt at : records) {
            tick(++done, total);
            // The caller is asked about stopping at every 256th record only, which keeps the
            // callback out of the inner loop's cost. Rows already added stay in the list.
            if ((done & 0xFF) == 0 && stopped())
                return;
            // Not const, so that a hit can move its message into the row further down.
            OccasionRecord r = decodeOccasionRecord(at.data());
            if (!categoryIncluded(m_request.options, r.category) || !m_matcher.matches(r.message))
                continue;
            FindResult result;
            result.kind = kind == PairKind::Year ? FindResult::Kind::Dated : FindResult::Kind::Annual;
            result.year = year;
            result.folderIndex = folderIndex;
            result.folder = folder;
            // Counted from the start of the record bytes, the same base findResultStillThere adds
            // it to.
            result.offset = static_cast<std::int64_t>(at.offset);
            result.date = r.date;
            result.category = r.category;
            // A date that cannot be read leaves the date text empty; the row is still listed,
            // because its message matched.
            if (const auto fields = readDateValue(r.date)) {
                result.dateText = formatDateTime(kind == PairKind::Year ? findDatedFormat(m_request.dayFirst)
                                                                        : findAnnualFormat(m_request.dayFirst),
                                                 *fields);
            }
            result.occasionText = m_names.name(folderIndex, r.category);
            result.message = std::move(r.message);
            m_results.push_back(std::move(result));
        }
    }

    void searchRecurring(int folderIndex)
    {
        const auto folder = m_request.sources.folderOf(folderIndex);
        if (folder.empty())
            return;
        const auto entries = readRecurring(folder);
        std::size_t done = 0;
        for (const auto &entry : entries) {
            tick(++done, entries.size());
            const RecurringRecord &r = entry.record;
            const auto start = readTimeStamp32(r.start);
            // A series is kept when its span touches the searched years, compared by year alone.
            // For 2005 to 2007, a start in 2008 is dropped while one in 1999 stays unless its end
            // rules it out. An unreadable start drops the record.
            if (!start || start->year > m_request.lastYear)
                continue;
            // Any value but 1 means the series has no end, and the end stamp is then not looked
            // at. With a first year of 2005, an end in 2004 drops the series and one in 2005 keeps
            // it.
            if (r.hasEnd == 1) {
                const auto end = readTimeStamp32(r.end);
                if (!end || end->year < m_request.firstYear)
                    continue;
            }
            if (!categoryIncluded(m_request.options, r.category) || !m_matcher.matches(r.message))
                continue;
            FindResult result;
            result.kind = FindResult::Kind::Recurring;
            result.folderIndex = folderIndex;
            result.folder = folder;
            result.offset = entry.offset;
            result.recurringId = r.id;
            result.category = r.category;
            // The record is a const reference into the entries, so the message is copied here, not
            // moved as in searchPair.
            result.message = r.message;
            result.occasionText = m_names.name(folderIndex, r.category);
            m_results.push_back(std::move(result));
        }
    }

    void searchEvents(int folderIndex, EventFile file)
    {
        const auto folder = m_request.sources.folderOf(folderIndex);
        if (folder.empty())
            return;
        const auto entries = readEvents(folder, file);
        std::size_t done = 0;
        for (const auto &entry : entries) {
            tick(++done, entries.size());
            const EventRecord &r = entry.record;
            // Events carry no category, so the category switches do not apply and the text alone
            // decides.
            if (!m_matcher.matches(r.message))
                continue;
            FindResult result;
            result.kind = FindResult::Kind::Event;
            result.folderIndex = folderIndex;
            result.folder = folder;
            result.offset = entry.offset;
            result.weekly = file == EventFile::Weekly;
            result.date = r.date;
            result.message = r.message;
            result.dateText = formatTimeOfDay(m_request.use24Hour, r.hour(), r.minute());
            result.occasionText = FindMessage::DailyWeekly;
            m_results.push_back(std::move(result));
        }
    }

    const FindRequest &m_request;
    const FindProgress &m_progress;
    const FindMatcher &m_matcher;
    CategoryNameCache m_names;
    std::vector<FindResult> m_results;
};

std::optional<int> yearOfBox(std::string_view text)
{
    // At most four digits also means the value cannot pass 9999, so the sum below cannot overflow.
    if (text.empty() || text.size() > 4)
        return std::nullopt;
    int v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    // The number of digits typed decides, not the value: "49" becomes 2049 and "50" becomes 1950,
    // while "005" stays the year 5.
    if (text.size() <= 2)
        v += v < 50 ? 2000 : 1900;
    return v;
}

} // namespace

std::vector<FindResult> findOccasions(Registry &registry, const FindRequest &request, const FindProgress &progress)
{
    const std::string text = utf8ToCp1252(request.textUtf8);
    // utf8ToCp1252 writes "?" for what the code page lacks: such a text is
    // not what was asked for, and must not find every message with a "?".
    if (cp1252ToUtf8(text) != request.textUtf8)
        return {};
    const FindMatcher matcher(text, request.options.matchCase, request.options.wholeWord);
    // The matcher and the Search both live until run has returned, which the references inside
    // Search rely on.
    return Search(registry, request, progress, matcher).run();
}

std::string findSummary(std::size_t count)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%zu occasion(s) found.", count);
    return buf;
}

// Both boxes must parse before they are compared, and equal years pass as a range of one year. On
// failure first and last stay 0, so callers must look at ok before using them.
FindYears checkFindYears(std::string_view first, std::string_view last)
{
    FindYears out;
    const auto a = yearOfBox(first);
    const auto b = yearOfBox(last);
    if (!a || !b) {
        out.message = FindMessage::NotANumber;
        return out;
    }
    if (*b < *a) {
        out.message = FindMessage::YearsReversed;
        return out;
    }
    out.ok = true;
    out.first = *a;
    out.last = *b;
    return out;
}

bool findResultStillThere(const FindResult &result)
{
    if (result.folder.empty())
        return false;
    switch (result.kind) {
    case FindResult::Kind::Dated:
    case FindResult::Kind::Annual: {
        const PairLocation pair = result.kind == FindResult::Kind::Dated
                                      ? PairLocation::ofYear(result.folder, result.year)
                                      : PairLocation::annual(result.folder);
        const auto bytes = readPair(pair, PairRead::ReadOnly);
        // The negative test must come before the cast, which would turn -1 into a huge number that
        // wraps round in the sum. The whole record has to fit, not just its first byte, as the
        // decoder below reads from that address.
        if (!bytes || result.offset < 0 ||
            static_cast<std::uint64_t>(result.offset) + OccasionRecord::kSize > bytes->records.size())
            return false;
        const OccasionRecord r = decodeOccasionRecord(bytes->records.data() + result.offset);
        // An offset alone proves little, since another record may occupy it by now; date, category
        // and message must all agree.
        return r.date == result.date && r.category == result.category && r.message == result.message;
    }
    case FindResult::Kind::Recurring: {
        // Looked up by id and not by offset, so the row's offset plays no part here.
        const auto found = findRecurring(result.folder, result.recurringId);
        return found.result.ok && found.entry.record.message == result.message &&
               found.entry.record.category == result.category;
    }
    // Events are not looked up again, so the answer for them is false.
    case FindResult::Kind::Event: break;
    }
    return false;
}

} // namespace vt
