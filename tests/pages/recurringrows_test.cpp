/*
 * Checks how stored daily, weekly, monthly, annual and recurring records become rows with a
 * frequency and a next date, and how a row is deleted again. The fixture writes one set of files,
 * request() fixes the clock and the folder list, and listRecurringRows turns both into rows in a
 * fixed order that the tests index by number. The calendar functions are also tested alone, on
 * local fields without files. Deletion works from rows listed earlier, even after the files have
 * changed.
 */
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "pages/recurringrows.h"
#include "store/events.h"
#include "store/occasiondb.h"
#include "store/occasionpair.h"
#include "store/recordremoval.h"
#include "store/records.h"
#include "store/recurring.h"
#include "support/testsupport.h"

namespace vt {
namespace {

std::int64_t at(int y, int m, int d, int h, int min)
{
    return *localToEpoch(LocalFields{y, m, d, h, min, 0, 0});
}

// The year is a fixed 2000, a leap year, so 29 February can be stored; the expected next dates
// follow the record's month, day and time. An hour of 0 means no time unless flags holds HasTime.
OccasionRecord annual(int month, int day, int hour, int minute, int flags, const char *text, char category)
{
    OccasionRecord r;
    r.date = makeDateValue(2000, month, day, hour, minute, flags);
    r.lastNotified = neverNotified();
    r.category = category;
    r.message = text;
    return r;
}

// The week goes into the month slot of the packed date and the weekday into the day slot, and both
// are repeated in fields of their own. Weekdays count from Sunday as 1, so week 2 with weekday 3
// is the 2nd Tuesday.
MonthlyOccasionRecord monthly(int week, int weekday, int hour, int flags, const char *text)
{
    MonthlyOccasionRecord m;
    m.category = 'M';
    m.packedDate = *makeTimeStamp32(2026, week, weekday, hour, 0, flags);
    m.lastNotified = neverNotifiedStamp();
    m.weekday = static_cast<std::int16_t>(weekday);
    m.weekOfMonth = static_cast<std::int16_t>(week);
    m.message = text;
    return m;
}

RecurringRecord recurring(std::int32_t id, int rule, int unit, int every, TimeStamp32 start, const char *text)
{
    RecurringRecord r;
    r.id = id;
    r.ruleType = static_cast<std::int16_t>(rule);
    r.unit = static_cast<std::int16_t>(unit);
    r.every = static_cast<std::int16_t>(every);
    r.start = start;
    r.timeOfDay = start;
    r.hasTime = 1;
    r.category = 'S';
    r.message = text;
    fillWeekFields(r);
    return r;
}

// The page of one user folder and one read-only shared folder, in New York,
// where summer time starts on 8 March 2026.
class RecurringRows : public ::testing::Test {
protected:
    test::ScopedTimeZone zone{test::kNewYork};
    test::TempDataRoot root;
    // Both paths derive from root, so they have to be declared after it.
    std::filesystem::path user = root.path() / "user";
    std::filesystem::path shared = root.path() / "shared";

    // The order of records within a file decides their row numbers, which the tests use directly:
    // "dinner" is row 5 because it is appended second among the annual ones. Adding or moving a
    // record here shifts the rows after it.
    void SetUp() override
    {
        std::filesystem::create_directories(user);
        std::filesystem::create_directories(shared);
        test::writeFile(eventFilePath(user, EventFile::Daily), encodeToBytes(makeDailyEvent(7, 30, "wake up")));
        test::writeFile(eventFilePath(user, EventFile::Weekly), encodeToBytes(makeWeeklyEvent(4, 18, 0, "choir")));
        for (const MonthlyOccasionRecord &m :
             {monthly(2, 3, 9, DateFlag::HasTime | DateFlag::MonthlyByWeekday, "board"),
              monthly(3, 4, 11, DateFlag::HasTime | DateFlag::MonthlyByWeekday, "lunch")})
            ASSERT_TRUE(appendMonthly(user, m).ok);
        for (const OccasionRecord &o :
             {annual(4, 15, 0, 0, 0, "Ann's birthday", 'B'), annual(4, 15, 18, 0, DateFlag::HasTime, "dinner", 'A'),
              annual(1, 31, 0, 0, DateFlag::MonthlyByDay, "rent", 'O'), annual(2, 29, 0, 0, 0, "leap day", 'S')})
            ASSERT_TRUE(appendOccasion(PairLocation::annual(user), o).ok);
        // The end on 1 March lies before the earliest clock the rows are listed with, 7 March, so
        // this one has no next date.
        RecurringRecord ended = recurring(3, RecurRule::Every, RecurUnit::Days, 3, *makeTimeStamp32(2026, 1, 1, 9, 0),
                                          "old course");
        ended.hasEnd = 1;
        ended.end = *makeTimeStamp32(2026, 3, 1, 23, 59, 59);
        test::writeFile(user / kRecurFileName,
                        encodeToBytes(recurring(1, RecurRule::Every, RecurUnit::Weeks, 2,
                                                *makeTimeStamp32(2026, 3, 4, 8, 0), "bins")) +
                            encodeToBytes(recurring(2, RecurRule::Every, RecurUnit::Months, 1,
                                                    *makeTimeStamp32(2026, 1, 15, 12, 0), "invoice")) +
                            encodeToBytes(ended));
        test::writeFile(eventFilePath(shared, EventFile::Daily), encodeToBytes(makeDailyEvent(13, 5, "team call")));
    }

    RecurringPageRequest request(std::int64_t now, bool use24Hour = false)
    {
        RecurringPageRequest rq;
        // A row's folder number is its position here, and the flag says whether that folder may be
        // written. The empty path in third place must add nothing: 11 rows come from the user
        // folder and 1 from the shared one.
        rq.folders = {{user, true}, {shared, false}, {std::filesystem::path(), true}};
        rq.now = now;
        rq.use24Hour = use24Hour;
        rq.categoryName = [](char code, const std::filesystem::path &) { return std::string("cat ") + code; };
        return rq;
    }

    static std::map<std::string, RecurringRow> byText(const std::vector<RecurringRow> &rows)
    {
        std::map<std::string, RecurringRow> out;
        for (const RecurringRow &r : rows)
            out[r.text] = r;
        return out;
    }
};

TEST_F(RecurringRows, TextsAndNextDatesOnAFixedClock)
{
    // Wednesday 15 April 2026, 10:00 summer time.
    const auto rows = listRecurringRows(request(at(2026, 4, 15, 10, 0)));
    // Has to stop the test on failure, since the loop below uses row numbers to index the twelve
    // expected entries.
    ASSERT_EQ(rows.size(), 12u);
    struct Expected {
        const char *text, *frequency, *nextDate, *category;
        int folder, editKind, subKind;
    };
    // "bins" starts on 4 March, and three steps of 14 days reach 15 April at 8:00, already past at
    // 10:00, so 29 April is next. Daily and weekly rows show only a time. "rent" is monthly but
    // stored with the annual records, so it has the same two kinds as a birthday.
    const Expected expected[] = {
        {"wake up", "Daily", "7:30 AM", "", 0, 2, 2},
        {"choir", "Wednesday", "6:00 PM", "", 0, 2, 1},
        // The 2nd Tuesday of April has passed; the 3rd Wednesday is still ahead today.
        {"board", "2nd Tuesday", "5/12/2026 9:00 AM", "cat M", 0, 1, 4},
        {"lunch", "3rd Wednesday", "4/15/2026 11:00 AM", "cat M", 0, 1, 4},
        // A birthday today without a time is next year's, the text ending in a blank.
        {"Ann's birthday", "Yearly", "4/15/2027 ", "cat B", 0, 1, 2},
        {"dinner", "Yearly", "4/15/2026 6:00 PM", "cat A", 0, 1, 2},
        // The 31st waits for a month that has it; 29 February for a leap year.
        {"rent", "Monthly", "5/31/2026 ", "cat O", 0, 1, 2},
        {"leap day", "Yearly", "2/29/2028 ", "cat S", 0, 1, 2},
        {"bins", "Every 2 weeks", "4/29/2026 8:00 AM", "cat S", 0, 0, 8},
        // The month's occurrence later today is the next one.
        {"invoice", "Monthly", "4/15/2026 12:00 PM", "cat S", 0, 0, 8},
        {"old course", "Every 3 days", "[Ended]", "cat S", 0, 0, 8},
        {"team call", "Daily", "1:05 PM", "", 1, 2, 2},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Expected &e = expected[i];
        SCOPED_TRACE(e.text);
        EXPECT_EQ(rows[i].text, e.text);
        EXPECT_EQ(rows[i].frequency, e.frequency);
        EXPECT_EQ(rows[i].nextDate, e.nextDate);
        EXPECT_EQ(rows[i].category, e.category);
        EXPECT_EQ(rows[i].folder, e.folder);
        EXPECT_EQ(rows[i].editKind(), e.editKind);
        EXPECT_EQ(rows[i].subKind(), e.subKind);
    }
    EXPECT_EQ(rows[0].tag, 'D');
    EXPECT_EQ(rows[1].tag, 'W');
    EXPECT_EQ(rows[8].id, 1);
}

TEST_F(RecurringRows, AcrossTheStartOfSummerTime)
{
    // Saturday 7 March 2026, 10:00 standard time; the clocks go forward on the
    // 8th. Occurrences keep their time on the clock.
    const auto rows = byText(listRecurringRows(request(at(2026, 3, 7, 10, 0), true)));
    // Two weeks after 4 March at 8:00, across the clock change. Adding 14 times 24 hours to the
    // epoch value would give 9:00 instead.
    EXPECT_EQ(rows.at("bins").nextDate, "3/18/2026 8:00");
    EXPECT_EQ(rows.at("invoice").nextDate, "3/15/2026 12:00");
    EXPECT_EQ(rows.at("wake up").nextDate, "7:30");
    EXPECT_EQ(rows.at("board").nextDate, "3/10/2026 9:00");
    EXPECT_EQ(rows.at("leap day").nextDate, "2/29/2028 ");
    // Late on the last day of a year: the next ones are in January.
    const auto newYear = byText(listRecurringRows(request(at(2026, 12, 31, 23, 0))));
    // December has a 31st, but without a time the occasion counts from midnight, which is past at
    // 23:00.
    EXPECT_EQ(newYear.at("rent").nextDate, "1/31/2027 ");
    EXPECT_EQ(newYear.at("board").nextDate, "1/12/2027 9:00 AM");
}

TEST(RecurringNextDates, MonthEnds)
{
    const LocalFields jan31{2026, 1, 31, 10, 0, 0, 0};
    // Midnight on 31 January is already past at 10:00 and February has no 31st, so the search goes
    // on to March. With 11:00, as in the next check, the same day still counts.
    EXPECT_EQ(nextMonthlyByDay(jan31, 31, 0, 0), (DateFields{2026, 3, 31, 0, 0, 0}));
    EXPECT_EQ(nextMonthlyByDay(jan31, 31, 11, 0), (DateFields{2026, 1, 31, 11, 0, 0}));
    EXPECT_EQ(nextMonthlyByDay(jan31, 30, 0, 0), (DateFields{2026, 3, 30, 0, 0, 0}));
    EXPECT_EQ(nextAnnual(jan31, 2, 29, 0, 0), (DateFields{2028, 2, 29, 0, 0, 0}));
    // 2100 is not a leap year, so the search must reach eight years ahead, not just four.
    EXPECT_EQ(nextAnnual({2096, 3, 1, 0, 0, 0, 0}, 2, 29, 0, 0), (DateFields{2104, 2, 29, 0, 0, 0}));
    EXPECT_EQ(nextNthWeekday({2026, 12, 20, 0, 0, 0, 0}, 1, 1, 0, 0), (DateFields{2027, 1, 3, 0, 0, 0}));
    // Week 5 is refused outright, although March 2026 has five Sundays; day 0 below likewise gives
    // an empty result.
    EXPECT_FALSE(nextNthWeekday(jan31, 5, 1, 0, 0));
    EXPECT_FALSE(nextMonthlyByDay(jan31, 0, 0, 0));
}

TEST_F(RecurringRows, DeleteRemovesExactlyTheChosenRowWhereWritable)
{
    auto rows = listRecurringRows(request(at(2026, 4, 15, 10, 0)));
    const auto folders = request(0).folders;
    // A read-only shared folder: refused for every kind, nothing changes.
    const RecurringRow &teamCall = rows[11];
    EXPECT_FALSE(rowWritable(teamCall, folders));
    const std::string sharedBefore = test::readFile(eventFilePath(shared, EventFile::Daily));
    EXPECT_EQ(deleteRecurringRow(teamCall, folders).message, RecurringPageMessage::NoSharedAccess);
    EXPECT_EQ(test::readFile(eventFilePath(shared, EventFile::Daily)), sharedBefore);

    // The annual "dinner" after another writer removed the record before it:
    // the listed record goes, the birthday now at its offset stays.
    ASSERT_EQ(deleteByContent(PairLocation::annual(user), rows[4].date, rows[4].text, rows[4].tag).count, 1);
    ASSERT_TRUE(deleteRecurringRow(rows[5], folders).ok);
    auto after = byText(listRecurringRows(request(at(2026, 4, 15, 10, 0))));
    EXPECT_FALSE(after.count("dinner"));
    EXPECT_TRUE(after.count("rent"));

    // One row each from the daily, weekly, monthly and recurring files, still taken from the first
    // listing. "board", "bins" and "old course" share files with deleted rows and must survive.
    for (int i : {0, 1, 3, 9})
        ASSERT_TRUE(deleteRecurringRow(rows[static_cast<std::size_t>(i)], folders).ok) << rows[i].text;
    after = byText(listRecurringRows(request(at(2026, 4, 15, 10, 0))));
    for (const char *gone : {"wake up", "choir", "lunch", "invoice"})
        EXPECT_FALSE(after.count(gone)) << gone;
    for (const char *kept : {"board", "bins", "old course", "team call", "leap day"})
        EXPECT_TRUE(after.count(kept)) << kept;
    // Deleted once, a second delete of the same row says so.
    EXPECT_EQ(deleteRecurringRow(rows[9], folders).message, kCouldNotDelete);
}

} // namespace
} // namespace vt
