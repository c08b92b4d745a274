/*
 * Makes repeatable test data and writes it in two forms. A seeded generator fills a list of plain
 * occasions; that list then becomes either a user folder in the store's binary format or the text
 * of a reminder file, so both forms describe the same occasions. The folder writer first collects
 * encoded records in three strings, one per destination, and only then writes each file whole.
 * Nothing is shared between calls, so the same arguments to the generator give the same list.
 */
#include "occasiongen.h"

#include <cstdio>
#include <stdexcept>

#include "platform/clock.h"
#include "store/occasiondb.h"
#include "store/occasionfields.h"
#include "store/records.h"
#include "store/recurring.h"

namespace vt::bench {
namespace {

// A small generator whose sequence is the same on every platform.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : m_state(seed) {}
    std::uint32_t next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        // Drops the low eight bits: modulo a power of two they repeat after short cycles (the
        // lowest one just alternates), and below() would show that through its remainder.
        return m_state >> 8;
    }
    // Gives 0 to n - 1. n must be positive, since zero would divide by zero.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint32_t m_state;
};

} // namespace

std::vector<GeneratedOccasion> generateOccasions(std::size_t count, int year, std::uint32_t seed)
{
    Lcg rng(seed);
    std::vector<GeneratedOccasion> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        GeneratedOccasion o{};
        // Every occasion takes six numbers in a fixed order, whatever its kind, so a smaller count
        // with the same seed yields the beginning of a larger list. Adding, dropping or moving a
        // draw changes all the data after it.
        const int pick = rng.below(10);
        o.kind = pick < 6   ? GeneratedOccasion::Kind::AnnualBirthday
                 : pick < 8 ? GeneratedOccasion::Kind::OneTime
                 : pick < 9 ? GeneratedOccasion::Kind::MonthlyByDay
                            : GeneratedOccasion::Kind::EveryNDays;
        o.year = year;
        o.month = 1 + rng.below(12);
        // Stops at 28 so that the day exists in every month, February included; monthly occasions
        // therefore never skip a month.
        o.day = 1 + rng.below(28);
        o.hour = 8 + rng.below(10);
        o.minute = 5 * rng.below(12);
        o.everyDays = 2 + rng.below(13);
        o.message = "Occasion " + std::to_string(i);
        out.push_back(std::move(o));
    }
    return out;
}

void writeOccasionFolder(const std::filesystem::path &folder, const std::vector<GeneratedOccasion> &occasions, int year,
                         std::int64_t savedAt, std::optional<std::int64_t> notifiedUntil)
{
    std::filesystem::create_directories(folder);
    const ManualClock clock(savedAt);
    std::string yearly, dated, recur;
    // The last-notified date of a record: as the program sets it on saving,
    // or the moment up to which everything was announced.
    auto lastNotified = [&](const DateValue &asSaved) {
        return notifiedUntil ? dateValueFromEpoch(*notifiedUntil) : asSaved;
    };
    int nextId = 1;
    for (const auto &o : occasions) {
        OccasionRecord r;
        r.notify = 1;
        r.message = o.message;
        switch (o.kind) {
        case GeneratedOccasion::Kind::AnnualBirthday:
            r.category = Category::Birthday;
            // A birthday is stored without a time: the drawn hour and minute are left out and
            // HasTime is not set.
            r.date = makeDateValue(annualStoredYear(year, 30), o.month, o.day, 0, 0, 0);
            r.lastNotified = lastNotified(initialLastNotified(r.date, year, clock));
            yearly += encodeToBytes(r);
            break;
        case GeneratedOccasion::Kind::OneTime:
            r.category = Category::Meeting;
            r.date = makeDateValue(year, o.month, o.day, o.hour, o.minute, DateFlag::HasTime);
            r.lastNotified = lastNotified(initialLastNotified(r.date, year, clock));
            dated += encodeToBytes(r);
            break;
        case GeneratedOccasion::Kind::MonthlyByDay:
            r.category = Category::Special;
            // The MonthlyByDay flag sets these apart from the birthdays, whose string they share:
            // both kinds go to the annual pair, while one-time occasions go to the pair of their
            // year.
            r.date = makeDateValue(year, o.month, o.day, o.hour, o.minute, DateFlag::HasTime | DateFlag::MonthlyByDay);
            r.lastNotified = lastNotified(initialLastNotifiedMonthlyByDay(o.day, clock));
            yearly += encodeToBytes(r);
            break;
        case GeneratedOccasion::Kind::EveryNDays: {
            RecurringRecord rr;
            rr.id = nextId++;
            rr.ruleType = RecurRule::Every;
            rr.unit = RecurUnit::Days;
            rr.every = static_cast<std::int16_t>(o.everyDays);
            // The start holds the date alone; the time of day is a separate stamp on that same
            // first date.
            rr.start = makeTimeStamp32(year, o.month, o.day).value_or(0);
            rr.timeOfDay = makeTimeStamp32(year, o.month, o.day, o.hour, o.minute, 0).value_or(0);
            rr.hasTime = 1;
            rr.notify = 1;
            rr.category = Category::Miscellaneous;
            rr.message = o.message;
            rr.lastNotified = timeStamp32FromEpoch(notifiedUntil.value_or(savedAt)).value_or(0);
            fillWeekFields(rr);
            recur += encodeToBytes(rr);
            break;
        }
        }
    }
    // Written whole, with their indexes, as the program's own appends would.
    auto writePair = [&](const PairLocation &pair, const std::string &records) {
        std::string index;
        // The index is derived by decoding the finished records again, each entry taking its
        // record's byte offset, so it follows the order and positions of the records exactly.
        for (const RecordAt r : recordsOf(records, OccasionRecord::kSize))
            index += encodeToBytes(indexEntryFor(decodeOccasionRecord(r.data()), static_cast<std::int32_t>(r.offset)));
        // Checked before replacePair runs, so nothing is replaced unless the guard is held. It
        // covers one pair and ends with this call.
        const PairWriteGuard guard(pair);
        if (!guard.held() || replacePair(pair, records, index) != ReplaceResult::Ok)
            throw std::runtime_error("could not write " + pair.vdbPath().string());
    };
    writePair(PairLocation::annual(folder), yearly);
    writePair(PairLocation::ofYear(folder, year), dated);
    if (!writeFileAtomically(folder / kRecurFileName, recur))
        throw std::runtime_error("could not write " + (folder / kRecurFileName).string());
}

std::string remindFile(const std::vector<GeneratedOccasion> &occasions)
{
    static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::string out;
    for (const auto &o : occasions) {
        // Months count from 1 and the table from 0: month 6 reads kMonths[5], "Jun". A month
        // outside 1 to 12 would read past the table.
        const std::string month = kMonths[o.month - 1];
        const std::string day = std::to_string(o.day);
        char time[16];
        std::snprintf(time, sizeof time, " AT %02d:%02d", o.hour, o.minute);
        switch (o.kind) {
        case GeneratedOccasion::Kind::AnnualBirthday: out += "REM " + day + " " + month; break;
        case GeneratedOccasion::Kind::OneTime:
            out += "REM " + day + " " + month + " " + std::to_string(o.year) + time;
            break;
        case GeneratedOccasion::Kind::MonthlyByDay: out += "REM " + day + time; break;
        case GeneratedOccasion::Kind::EveryNDays:
            out += "REM " + day + " " + month + " " + std::to_string(o.year) + " *" + std::to_string(o.everyDays) +
                   time;
            break;
        }
        // Closes the line begun in the switch, for example "REM 5 Jun 2005 *7 AT 09:05 MSG
        // Occasion 3" for a seven-day repeat.
        out += " MSG " + o.message + "\n";
    }
    return out;
}

} // namespace vt::bench
