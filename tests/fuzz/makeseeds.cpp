// Writes the seed corpus of every fuzz target from the record layouts:
//   fuzz_makeseeds <corpus folder>   (tests/fuzz/corpus)
// Each folder target's seed is its parameter bytes followed by one chunk per
// file (fuzzinput.h); the configuration target takes a file as it stands.
#include <bit>
#include <cstring>
#include <fstream>
#include <iostream>

#include "fuzzinput.h"
#include "notify/snoozestore.h"
#include "platform/localtime.h"
#include "settings/configfile.h"
#include "settings/scheduledprograms.h"
#include "settings/sharedfolders.h"
#include "store/categories.h"
#include "store/customholidays.h"
#include "store/events.h"
#include "store/records.h"
#include "store/recurring.h"
#include "support/bmpbytes.h"
#include "support/samplerecords.h"

using namespace vt;
namespace fs = std::filesystem;

namespace {

fs::path g_corpus;

void write(const std::string &target, const std::string &name, const std::string &bytes)
{
    const auto folder = g_corpus / target;
    fs::create_directories(folder);
    std::ofstream out(folder / ("seed-" + name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A folder seed: the parameter bytes, then each file as one chunk.
class Seed {
public:
    explicit Seed(std::string params) : m_bytes(std::move(params)) {}
    // The number is the position in the target's list of names. The length field has two bytes, so
    // longer contents become several chunks that the reader joins again: 70000 bytes give chunks
    // of 65535 and 4465. Empty contents still give one chunk of length 0.
    Seed &file(int number, const std::string &bytes)
    {
        for (std::size_t at = 0; at < bytes.size() || (at == 0 && bytes.empty()); at += 0xFFFF) {
            const std::string part = bytes.substr(at, 0xFFFF);
            m_bytes += static_cast<char>(number);
            m_bytes += static_cast<char>(part.size() & 0xFF);
            m_bytes += static_cast<char>(part.size() >> 8);
            m_bytes += part;
            if (bytes.empty())
                break;
        }
        return *this;
    }
    const std::string &bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Lowest byte first, the order FuzzInput::u32 reads: 0x01020304 becomes 04 03 02 01.
std::string le32(std::uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    return s;
}

// Records stand back to back with no header or separator, so record i starts at i times its size;
// indexOf and the rule loop in main rely on it.
template <typename R>
std::string joined(std::initializer_list<R> records)
{
    std::string out;
    for (const auto &r : records)
        out += encodeToBytes(r);
    return out;
}

OccasionRecord occasion(int year, int month, int day, int flags, char category, std::int16_t notify, const char *text)
{
    return test::sampleOccasion({year, month, day, 9, 30, flags}, category, notify, text);
}

std::string indexOf(const std::string &records)
{
    std::string out;
    for (const RecordAt r : recordsOf(records, OccasionRecord::kSize))
        out += encodeToBytes(indexEntryFor(decodeOccasionRecord(r.data()), static_cast<std::int32_t>(r.offset)));
    return out;
}

MonthlyOccasionRecord monthly(int week, int weekday, const char *text)
{
    return test::sampleMonthly(week, weekday, 18, 0, text);
}

std::string monthlyIndexOf(const std::string &records)
{
    std::string out;
    for (const RecordAt r : recordsOf(records, MonthlyOccasionRecord::kSize))
        out += encodeToBytes(indexEntryFor(decodeMonthlyOccasionRecord(r.data()), static_cast<std::int32_t>(r.offset)));
    return out;
}

// A birthday series from Thursday 31 March 2005, notified on 1 June.
RecurringRecord recurring(std::int32_t id, int rule, int unit, int every, const char *text)
{
    RecurringRecord r = test::sampleRecurring(unit, every, text);
    r.id = id;
    r.ruleType = static_cast<std::int16_t>(rule);
    r.start = *makeTimeStamp32(2005, 3, 31);
    r.lastNotified = *makeTimeStamp32(2005, 6, 1, 12, 0, 0);
    r.notify = 3;
    r.category = 'B';
    fillWeekFields(r);
    return r;
}

// Seven records that mix rule types and units, one with an end and one with an advance in hours.
// The order matters to main, which takes them apart by position and names the seeds rule0 to
// rule6.
std::string recurringFile()
{
    auto ended = recurring(6, RecurRule::Every, RecurUnit::Days, 3, "every 3 days until June");
    ended.hasEnd = 1;
    ended.end = *makeTimeStamp32(2005, 6, 30, 23, 59, 0);
    // notify is one more than the advance: 6 means 5 hours here, as 3 means two days in the year
    // seed.
    auto hours = recurring(7, RecurRule::Annually, 0, 0, "annually, 5 hours ahead");
    hours.advanceUnit = 1;
    hours.notify = 6;
    return joined({recurring(1, RecurRule::Every, RecurUnit::Days, 2, "every 2 days"),
                   recurring(2, RecurRule::Every, RecurUnit::Weeks, 1, "every week"),
                   recurring(3, RecurRule::Every, RecurUnit::Months, 1, "every month on the 31st"),
                   recurring(4, RecurRule::NthWeekday, 0, 0, "the 5th-week Thursday"),
                   recurring(5, 9, 0, 0, "a rule of a later version"), ended, hours});
}

std::string eventsDaily()
{
    auto off = makeDailyEvent(7, 0, "switched off");
    off.active = 0;
    return joined({makeDailyEvent(8, 15, "every morning"), off});
}

std::string eventsWeekly()
{
    // Weekdays count from Sunday as 1, so 2 is Monday and 6 is Friday; the monthly records use the
    // same numbers.
    return joined({makeWeeklyEvent(2, 9, 0, "Monday meeting"), makeWeeklyEvent(6, 16, 30, "Friday report")});
}

std::string snoozes()
{
    // One entry on each side of 5 December 10:00, the moment of the larger scan seed: the first is
    // due by then, the second is not.
    return joined({SnoozeRecord{makeDateValue(2005, 12, 5, 9, 0, 0), "due already", "Special", 1},
                   SnoozeRecord{makeDateValue(2005, 12, 5, 11, 0, 0), "later today", "Meeting  (Snooze)", 2}});
}

std::string categories()
{
    CategoryRecord gone{'|', "Gone", 0x0000FF, 1};
    return joined({CategoryRecord{'{', "Club", 0x00FF00, 0}, gone, CategoryRecord{'}', "School", 0xFF0000, 0}});
}

std::string holidays()
{
    // The first and last records are identical, so the seed has a duplicate from the start.
    return joined({CustomHolidayRecord{"Company Day", "", 6, 15}, CustomHolidayRecord{"Founders", "/x/y.bmp", 9, 1},
                   CustomHolidayRecord{"Company Day", "", 6, 15}});
}

std::string shares()
{
    // Ids 1 and 3 leave a gap, so an id cannot be mistaken for a position; one path exists on a
    // usual system and the other is meant not to.
    return joined({SharedFolderRecord{1, "Office", "/tmp", true, true, false},
                   SharedFolderRecord{3, "", "/no/such/folder", false, false, false}});
}

std::string schedule()
{
    ScheduledProgramRecord weekdays;
    weekdays.weekdays = 0x3E;
    weekdays.hour = 9;
    weekdays.flags = ScheduleFlag::HasRunTime | ScheduleFlag::ByWeekdays;
    weekdays.lastRun = notRunYet();
    weekdays.programPath = "/usr/bin/backup";
    // A copy, so the weekday mask and the hour stay in the record although the flags no longer ask
    // for them.
    ScheduledProgramRecord monthlyRun = weekdays;
    monthlyRun.dayOfMonth = 5;
    monthlyRun.flags = ScheduleFlag::ByDayOfMonth;
    monthlyRun.programPath = "/usr/bin/report";
    ScheduledProgramRecord atLoad = weekdays;
    atLoad.flags = ScheduleFlag::RunAtLoad;
    atLoad.programPath = "/usr/bin/BACKUP";
    return joined({weekdays, monthlyRun, atLoad});
}

void configSeeds()
{
    ConfigRecord r;
    r.YearToView = 2005;
    r.LastMonth = 12;
    r.SharedLastNotified = makeDateValue(2005, 12, 1, 8, 0, 0);
    r.SoundFile = "/usr/share/sounds/alert.wav";
    r.FormatVersion = kConfigVersion;
    write("config", "current", encodeConfigFile(r, CommonHolidayFlags{}));

    // Older versions: header with version 3.3 and 3.1 and their record sizes.
    auto header = [](float version) {
        ConfigFileHeader h;
        h.version = version;
        std::string out(ConfigFileHeader::kSize, '\0');
        encodeRecord(h, out.data());
        return out;
    };
    // The part after the header is 2068 zero bytes and 14 bytes of value 1, 2082 in all, so the
    // tail can be told from the rest.
    write("config", "v3.3", header(3.3f) + std::string(2068, '\0') + std::string(14, '\1'));
    write("config", "v3.1", header(3.1f) + std::string(2336, '\0'));
    // No header: a bare record that is usable only as version 3.0.
    ConfigRecord bare = r;
    bare.FormatVersion = 3.0f;
    std::string bareBytes(ConfigRecord::kSize, '\0');
    encodeRecord(bare, bareBytes.data());
    write("config", "headerless", bareBytes);
    write("config", "short", header(kConfigVersion) + std::string(100, '\0'));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: fuzz_makeseeds <corpus folder>\n";
        return 2;
    }
    g_corpus = argv[1];
    // Set before any time stamp is made, since the stamps below come from local times. It is entry
    // 1 of zoneFor, the zone the pairs and recurring targets run in.
    setTimeZone("CET-1CEST,M3.5.0,M10.5.0/3");

    configSeeds();

    const std::string year = joined(
        {occasion(2005, 3, 1, DateFlag::HasTime, 'S', 1, "dated"), occasion(2005, 12, 5, 0, 'M', 3, "two days ahead"),
         occasion(2005, 12, 5, DateFlag::HasTime | DateFlag::AdvanceInHours, 'A', 4, "three hours ahead")});
    // The birthday has year 4975, 3000 on top of the birth year 1975. 29 February is given in
    // 2999, which is no leap year, so that date does not exist as written.
    const std::string annual = joined(
        {occasion(3000 + 1975, 12, 5, 0, 'B', 1, "birthday"),
         occasion(2005, 1, 31, DateFlag::MonthlyByDay | DateFlag::HasTime, 'S', 2, "monthly on the 31st"),
         occasion(2999, 2, 29, 0, 'A', 1, "29 February")});
    const std::string months = encodeToBytes(monthly(1, 2, "first Monday")) +
                               encodeToBytes(monthly(4, 6, "fourth Friday"));

    // Pairs: whole, with an append cut after its record, and mid-replacement.
    const std::string p8(8, '\0');
    write("pairs", "whole",
          Seed(p8)
              .file(0, year)
              .file(1, indexOf(year))
              .file(2, annual)
              .file(3, indexOf(annual))
              .file(4, months)
              .file(5, monthlyIndexOf(months))
              .bytes());
    // All three records are there but the index stops at byte 50, so reading has to supply what is
    // missing.
    write("pairs", "cut-append", Seed(p8).file(0, year).file(1, indexOf(year).substr(0, 50)).bytes());
    // Files 6 and 7 are the replacement pair. Its index is built from the same 188 bytes as its
    // records, so the new pair agrees with itself while the old one is still present.
    write("pairs", "replacing",
          Seed(std::string("\1\1\1\2\0\0\1\0", 8))
              .file(0, year)
              .file(1, indexOf(year))
              .file(6, year.substr(0, 188))
              .file(7, indexOf(year.substr(0, 188)))
              .bytes());

    write("events", "both", Seed(std::string(2, '\0')).file(0, eventsDaily()).file(1, eventsWeekly()).bytes());
    // Zero parameters put the clock on Monday 5 December 2005 10:00 exactly and pick the first
    // record.
    write("recurring", "rules", Seed(std::string(8, '\0')).file(0, recurringFile()).bytes());

    // NextOccurrence: a moment (TimeStamp32), a zone, then the record.
    const auto from = *makeTimeStamp32(2005, 12, 5, 10, 0, 0);
    const std::string rules = recurringFile();
    // One record per seed. The record number doubles as the zone byte, so rule0 to rule5 run
    // through the six zones and rule6 is back at the first (6 % 6 = 0).
    for (std::size_t i = 0; i * RecurringRecord::kSize < rules.size(); ++i) {
        const std::string params = le32(static_cast<std::uint32_t>(from)) + static_cast<char>(i);
        write("nextoccurrence", "rule" + std::to_string(i),
              Seed(params).file(0, rules.substr(i * RecurringRecord::kSize, RecurringRecord::kSize)).bytes());
    }

    // The length is given because the zero bytes would otherwise end the string; '{' is the
    // character of the first category in the file.
    write("categories", "three", Seed(std::string("{\0\0", 3)).file(0, categories()).bytes());
    write("holidays", "three", Seed(std::string("\5\14\0", 3)).file(0, holidays()).bytes());
    write("snooze", "two", Seed(std::string(1, '\0')).file(0, snoozes()).bytes());
    write("shares", "two", Seed(std::string(1, '\0')).file(0, shares()).bytes());
    write("autorun", "three", Seed(std::string(5, '\0')).file(0, schedule()).bytes());

    // The enumeration: 5 December 2005 (year, month - 1, day - 1, buffer
    // size, ..., shared-folder switch), then the user folder's files.
    write("enumeration", "december-5",
          Seed(std::string("\1\0\13\4\50\0\1\0", 8))
              .file(0, year)
              .file(1, indexOf(year))
              .file(2, annual)
              .file(3, indexOf(annual))
              .file(4, recurringFile())
              .bytes());
    // The escapes are octal: \13 is 11 for December and \4 is 4 for the 5th. Files 0 and 1 get no
    // chunk here.
    write("enumeration", "every-year",
          Seed(std::string("\0\0\13\4\12\1\0\0", 8)).file(2, annual).file(3, indexOf(annual)).bytes());
    // \36 is 30, for the 31st, and \14 is 12, one past December's 11.
    write("enumeration", "monthly-31st",
          Seed(std::string("\0\0\14\36\200\0\0\0", 8)).file(2, annual).file(3, indexOf(annual)).bytes());

    // A month page: March (month byte 2), every switch on, over every store.
    write("monthmodel", "march",
          Seed(std::string("\2\0\0\377\10\1", 6))
              .file(0, annual)
              .file(1, indexOf(annual))
              .file(2, year)
              .file(3, indexOf(year))
              .file(4, months)
              .file(5, monthlyIndexOf(months))
              .file(6, recurringFile())
              .file(7, eventsWeekly())
              .file(8, holidays())
              .bytes());

    // The scan: 5 December 2005 10:00 in the zone the target runs in.
    const auto scanAt = static_cast<std::uint32_t>(*makeTimeStamp32(2005, 12, 5, 10, 0, 0) -
                                                   *makeTimeStamp32(2005, 1, 1, 0, 0, 0));
    // scanAt is 338 days and 10 hours, 338 * 86400 + 36000 = 29239200, below the year's 31536000,
    // so the target's modulo leaves it alone. Both stamps lie in winter, so the difference is the
    // same in the target's own zone. Files 0, 1, 4 and 5, the years 2004 and 2006, are left out.
    write("scan", "everything",
          Seed(le32(scanAt) + std::string(2, '\0'))
              .file(2, year)
              .file(3, indexOf(year))
              .file(6, annual)
              .file(7, indexOf(annual))
              .file(8, months)
              .file(9, monthlyIndexOf(months))
              .file(10, eventsDaily())
              .file(11, eventsWeekly())
              .file(12, snoozes())
              .file(13, recurringFile())
              .file(14, categories())
              .bytes());
    const auto january = static_cast<std::uint32_t>(*makeTimeStamp32(2005, 1, 2, 8, 0, 0) -
                                                    *makeTimeStamp32(2005, 1, 1, 0, 0, 0));
    const std::string lastYear = joined({occasion(2004, 12, 31, DateFlag::HasTime, 'S', 3, "New Year's Eve")});
    // The byte 2 turns on notifyBetweenAdvanceAndDay and leaves the shared folder off. The moment
    // is 86400 + 28800 = 115200 seconds into 2005, and the occasion goes into the 2004 files,
    // which still count in January.
    write("scan", "january",
          Seed(le32(january) + std::string(2, '\2')).file(0, lastYear).file(1, indexOf(lastYear)).bytes());

    // Bitmaps: the file as it stands, one of each depth, padded rows and
    // rows stored from the top.
    const std::vector<std::uint32_t> indexes = {0, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0};
    // Twelve pixels for 3 by 4. A width of 3 makes row padding necessary: 9 bytes become 12 at 24
    // bits and 6 become 8 at 16, while 32-bit rows fill their 12 bytes exactly.
    const std::vector<std::uint32_t> colours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0,        0x808080,
                                                0x123456, 0xFEDCBA, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x7F7F7F};
    write("dib", "mono", test::encodeBmp({3, 4, 1, {0, 0xFFFFFF}, 0, 0, 3780, indexes}));
    write("dib", "sixteen", test::encodeBmp({3, 4, 4, {0, 0xFF0000}, 2, 0, 3780, indexes}));
    write("dib", "palette", test::encodeBmp({3, 4, 8, std::vector<std::uint32_t>(256, 0x808080), 0, 0, 2835, indexes}));
    write("dib", "high", test::encodeBmp({3, 4, 16, {}, 0, 0, 3780, colours}));
    // A negative height is how a bitmap says that its rows run from the top.
    write("dib", "true-top-down", test::encodeBmp({3, -4, 24, {}, 0, 0, 3780, colours}));
    write("dib", "thirty-two", test::encodeBmp({3, 4, 32, {}, 0, 48, 3780, colours}));
    return 0;
}
