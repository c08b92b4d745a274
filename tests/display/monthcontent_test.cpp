/*
 * Checks loadMonth, which gathers the occasions, holidays and colours of a user folder and several
 * shared folders into the tiles of one month page. The fixture writes prepared stores into
 * temporary folders, request() builds a MonthRequest with most switches on, and the tests look at
 * the tiles of the returned MonthContent. One test compares a full text dump with a golden file;
 * the others pin single rules, such as dates a year lacks, summer time, switches and empty shared
 * paths. Stores have to be written before loadMonth is called, since each call returns a finished
 * result to inspect.
 */
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

#include "display/colourstore.h"
#include "display/monthcontent.h"
#include "platform/clock.h"
#include "settings/configfile.h"
#include "settings/configrecord.h"
#include "store/customholidays.h"
#include "store/events.h"
#include "store/folderlock.h"
#include "store/occasionfields.h"
#include "store/occasionpair.h"
#include "store/recurring.h"
#include "support/samplerecords.h"
#include "support/testsupport.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// Prepared folders: a user folder and shared folders, each store written
// through the store's own writers.
class MonthContentTest : public ::testing::Test {
protected:
    // Declared first because members are initialised in order and the three folder paths below are
    // built from it.
    test::TempDataRoot root;
    test::ScopedTimeZone zone{test::kNewYork};
    // Used for saving recurring records; the day marked as today comes from the request instead.
    ManualClock clock{1110000000}; // March 2005
    fs::path user = root.path() / "user";
    fs::path sharedRo = root.path() / "sharedRo";
    fs::path sharedRw = root.path() / "sharedRw";

    void SetUp() override
    {
        for (const auto &f : {user, sharedRo, sharedRw})
            fs::create_directories(f);
    }

    // An ASSERT inside a helper ends the helper and not the calling test, but the test is still
    // reported as failed.
    static void annual(const fs::path &folder, int year, int month, int day, char category, const std::string &message,
                       int flags = 0)
    {
        auto r = test::sampleOccasion(DateFields{year, month, day, 0, 0, flags}, category, 0, message);
        ASSERT_TRUE(appendOccasion(PairLocation::annual(folder), r).ok);
    }
    // The default hour of -1 means no time: hour 0 is stored with flags 0. A given hour sets the
    // flags to 1, so an occasion at midnight stays distinct from one without a time.
    static void dated(const fs::path &folder, int year, int month, int day, const std::string &message, int hour = -1)
    {
        auto r = test::sampleOccasion(DateFields{year, month, day, hour < 0 ? 0 : hour, 0, hour < 0 ? 0 : 1}, 'O', 1,
                                      message);
        ASSERT_TRUE(appendOccasion(PairLocation::ofYear(folder, year), r).ok);
    }
    // The 0 adds a new record on each call; the test of the daily switch saves three series this
    // way and counts the lines of all three. The record is taken by value, so a caller can alter
    // its own copy and save again.
    void recurring(const fs::path &folder, RecurringRecord r) { ASSERT_TRUE(saveRecurring(folder, r, 0, clock).ok); }
    // Writes the whole file at once, so the events of one folder have to be passed in a single
    // call.
    static void weekly(const fs::path &folder, const std::vector<EventRecord> &events)
    {
        std::string bytes;
        for (const auto &e : events) {
            // Sized to a full record beforehand, because encodeRecord receives a bare pointer and
            // no length.
            std::string one(EventRecord::kSize, '\0');
            encodeRecord(e, one.data());
            bytes += one;
        }
        test::writeFile(folder / "weekly.vdb", bytes);
    }

    MonthRequest request(int year, int month, bool neighbours = true) const
    {
        MonthRequest r;
        r.userFolder = user;
        // The entry with an empty path stands between the two real folders, so a load has to pass
        // over it and still read sharedRw.
        r.sharedFolders = {{sharedRo, false, "Club"}, {"", true, "Gone"}, {sharedRw, true, ""}};
        r.year = year;
        r.month = month;
        r.switches.showAdjacentMonths = neighbours;
        // Monthly occasions need this switch and allowRecurring together; turning off either one
        // hides them.
        r.switches.showMonthlyOccasions = true;
        r.switches.allowRecurring = true;
        r.switches.showDailyOccasions = true;
        r.switches.showZodiac = true;
        // Puts the letter of the source before a text, such as "Y:" for annual, "M:" for monthly
        // and "R:" for recurring lines; dated lines keep just the blank.
        r.switches.text.showSourcePrefix = true;
        // Fixed, so that the today mark in the golden list does not move with the day the test
        // runs.
        r.today = YearMonthDay{2005, 3, 9};
        return r;
    }

    // Every dated tile and its lines, one per text line.
    static std::string dump(const MonthContent &c)
    {
        std::string out;
        // Reused for each piece of text; snprintf cuts a line that would not fit, leaving at most
        // 199 characters.
        char buf[200];
        for (const TileContent &t : c.tiles) {
            // Tiles without a date are left out, so the golden list names dated tiles alone. The
            // tile id in front still shows where the gaps are.
            if (t.empty())
                continue;
            std::snprintf(buf, sizeof buf, "%d %02d-%02d%s%s%s", t.id, t.month, t.day, t.neighbour ? " grey" : "",
                          t.today ? " today" : "", t.weekend ? " weekend" : "");
            out += buf;
            if (t.mark.marked())
                out += " mark=" + std::to_string(t.mark.pictureId) + ":" + t.mark.name;
            if (t.background) {
                std::snprintf(buf, sizeof buf, " bg=%06X", *t.background);
                out += buf;
            }
            out += "\n";
            for (const TileLine &l : t.lines) {
                std::snprintf(buf, sizeof buf, "  %c f%d %c%s |%s|\n", l.source, l.folder, l.category,
                              l.notListed ? " unlisted" : "", l.displayText.c_str());
                out += buf;
            }
        }
        return out;
    }

    // Returns the lines in the order the tile holds them, so the tests that compare whole lists
    // also fix the order of the sources.
    static std::vector<std::string> texts(const MonthContent &c, int month, int day)
    {
        std::vector<std::string> out;
        const int id = c.grid.tileForDate(month, day);
        // No tile shows this date. The id 0 must not reach tile(), as real ids start at 1004. The
        // caller gets the same empty list as for a tile without lines.
        if (id == 0)
            return out;
        for (const auto &l : c.tile(id).lines)
            out.push_back(l.displayText);
        return out;
    }
    // Counts the grey neighbour tiles too, which lets a test prove that nothing landed anywhere on
    // the page.
    static std::size_t lineCount(const MonthContent &c)
    {
        std::size_t n = 0;
        for (const auto &t : c.tiles)
            n += t.lines.size();
        return n;
    }

    // Every store of every folder holds something for March 2005.
    void fillMarch2005()
    {
        // Born 1975, so the 2005 page shows the count 2005 - 1975 = 30 as "(30)".
        annual(user, 1975 + kBirthYearBase, 3, 17, 'B', "Ann");
        annual(user, kNoYearCount, 3, 18, 'A', "Wedding (no year)");
        // With weeks from Sunday the 37 tiles of March 2005 run from 27 February to 4 April, so
        // this line and the one of 2 April test the grey days at both ends.
        annual(user, kNoYearCount, 2, 27, 'O', "Late February");
        annual(user, kNoYearCount, 4, 2, 'O', "Early April");
        // MonthlyByDay repeats on the day of the month and disregards the stored month: January's
        // 31st shows on 31 March, and July's 15th below on 15 March.
        annual(user, kNoYearCount, 1, 31, 'O', "Rent", DateFlag::MonthlyByDay);
        annual(user, kNoYearCount, 7, 15, 'O', "Mid-month", DateFlag::MonthlyByDay);
        dated(user, 2005, 3, 17, "Dentist", 8);
        dated(user, 2005, 3, 31, "Quarter end");
        dated(user, 2005, 4, 1, "April fool");
        // The second number is the weekday counted from Sunday as 1. In March 2005 the three rules
        // fall on the 8th, the 27th and the 5th.
        ASSERT_TRUE(appendMonthly(user, test::sampleMonthly(2, 3, 19, 0, "Club night")).ok); // 2nd Tuesday
        ASSERT_TRUE(appendMonthly(user, test::sampleMonthly(4, 1, 10, 0, "Brunch")).ok);     // 4th Sunday
        ASSERT_TRUE(appendMonthly(user, test::sampleMonthly(1, 7, 10, 0, "Market")).ok);     // 1st Saturday
        auto fortnight = test::sampleRecurring(RecurUnit::Weeks, 2, "Fortnight");
        // Two-week steps from here give 1, 15 and 29 March.
        fortnight.start = makeTimeStamp32(2005, 3, 1).value();
        recurring(user, fortnight);
        RecurringRecord spring;
        spring.start = makeTimeStamp32(1990, 3, 21).value();
        spring.ruleType = RecurRule::Annually;
        spring.every = 1;
        spring.unit = RecurUnit::Days; // the editor's default, kept with the rule
        spring.years = 15;
        spring.category = 'A';
        spring.message = "Spring party";
        recurring(user, spring);
        // The same record is saved again with another count and text, so two annual series share
        // 21 March.
        spring.years = 0;
        spring.message = "Spring (no count)";
        recurring(user, spring);
        // The daily event sits in the weekly file on purpose: the kind of the record has to be
        // respected, not just the file it was found in.
        weekly(user, {makeWeeklyEvent(2, 7, 30, "Gym"), makeDailyEvent(6, 0, "Not weekly")});
        // Falls on Ann's date, as do Dentist and Team lunch, so 17 March collects lines from two
        // stores and three folders.
        annual(sharedRo, kNoYearCount, 3, 17, 'O', "Club day");
        dated(sharedRw, 2005, 3, 17, "Team lunch", 12);
        auto sharedFortnight = test::sampleRecurring(RecurUnit::Weeks, 2, "Shared fortnight");
        // Starts one day after the user's fortnight and so falls on 2, 16 and 30 March. The two
        // series have the same id in different folders but never share a tile, so a background
        // from the colour saved below for the user's id 1 can be told apart in the dump.
        sharedFortnight.start = makeTimeStamp32(2005, 3, 2).value();
        recurring(sharedRw, sharedFortnight); // id 1, as the user's
        ASSERT_TRUE(SetRecurringColour(user, 1, 0x0000FF00));
        ASSERT_TRUE(SetDayColour(user, 2005, 3, 5, 0x000000FF));
        ASSERT_TRUE(saveCustomHoliday(sharedRo, -1, "Club founding", "", 3, 17).ok);
        // Two folders name a holiday for 3 March while a tile carries one mark, so the golden list
        // fixes which of them is shown.
        ASSERT_TRUE(saveCustomHoliday(sharedRw, -1, "Shared feast", "", 3, 3).ok);
        ASSERT_TRUE(saveCustomHoliday(user, -1, "My feast", "", 3, 3).ok);
        ASSERT_TRUE(saveCustomHoliday(user, -1, "April day", "", 4, 2).ok);
    }
};

TEST_F(MonthContentTest, March2005WithEveryStoreMatchesItsGoldenList)
{
    fillMarch2005();
    const MonthContent c = loadMonth(request(2005, 3));
    const std::string golden = std::string(VT_TEST_DATA_DIR) + "/display/march2005.txt";
    // With the variable set, the golden file is rewritten and then compared with the very text
    // just written. Such a run therefore passes by itself, and the new list has to be read by
    // hand.
    if (std::getenv("VT_UPDATE_GOLDEN"))
        test::writeFile(
            golden, "# Made by test_display (MonthContentTest) with VT_UPDATE_GOLDEN=1, checked by hand.\n" + dump(c));
    std::string expected = test::readFile(golden);
    // Drops the remark in the first line, which dump() does not produce. Without a line break,
    // find gives npos, npos + 1 wraps to 0, and the whole text is kept.
    expected = expected.substr(expected.find('\n') + 1);
    EXPECT_EQ(dump(c), expected);
}

TEST_F(MonthContentTest, LinesLandOnTheirOwnDates)
{
    fillMarch2005();
    const MonthContent c = loadMonth(request(2005, 3));
    // Annual lines come before dated ones, and within each source the user's folder comes before
    // the shared ones.
    EXPECT_EQ(texts(c, 3, 17), (std::vector<std::string>{"Y:(30)  Ann", "Y: Club day", " Dentist", " Team lunch"}));
}

TEST_F(MonthContentTest, LoadingLeavesTheSharedFoldersAsTheyWere)
{
    fillMarch2005();
    // The writers that filled them made lock files; a reader must not.
    for (const auto &shared : {sharedRo, sharedRw})
        fs::remove(shared / FolderLock::kFileName);
    const MonthContent c = loadMonth(request(2005, 3));
    // Two of the four lines come from the shared folders, which proves that they were really read
    // and not skipped to avoid the lock.
    EXPECT_EQ(texts(c, 3, 17).size(), 4u);
    for (const auto &shared : {sharedRo, sharedRw})
        EXPECT_FALSE(fs::exists(shared / FolderLock::kFileName)) << shared;
}

TEST_F(MonthContentTest, WithoutNeighbourMonthsOnlyTheMonthsTilesGetLines)
{
    fillMarch2005();
    const MonthContent c = loadMonth(request(2005, 3, false));
    for (const TileContent &t : c.tiles) {
        if (t.empty()) {
            EXPECT_TRUE(t.lines.empty()) << t.id;
            EXPECT_FALSE(t.mark.marked()) << t.id;
        } else {
            EXPECT_EQ(t.month, 3) << t.id;
        }
    }
    // The stores hold an occasion for 27 February, yet with the switch off the date has no tile to
    // receive it.
    EXPECT_EQ(c.grid.tileForDate(2, 27), 0);
    EXPECT_EQ(texts(c, 3, 31), (std::vector<std::string>{" Quarter end", "M: Rent"}));
}

TEST_F(MonthContentTest, MonthlyOccasionsNeedBothSwitches)
{
    fillMarch2005();
    // Each round turns off one of the two switches and leaves the other on.
    for (int which = 0; which < 2; ++which) {
        auto r = request(2005, 3);
        (which == 0 ? r.switches.showMonthlyOccasions : r.switches.allowRecurring) = false;
        const MonthContent c = loadMonth(r);
        for (const TileContent &t : c.tiles)
            for (const TileLine &l : t.lines)
                EXPECT_NE(l.source, LineSource::Monthly) << t.id << " " << l.message;
        // Recurring series do not depend on allowRecurring, despite its name: the line is there in
        // both rounds.
        EXPECT_EQ(texts(c, 3, 1), (std::vector<std::string>{"R: Fortnight"})); // recurring still shows
    }
}

TEST_F(MonthContentTest, DatesThatTheYearOrTheTileLacksGetNothing)
{
    annual(user, 1996 + kBirthYearBase, 2, 29, 'O', "Leap day"); // 2999 has no 29 February
    annual(user, kNoYearCount, 6, 31, 'O', "June 31");           // written by another program
    annual(user, kNoYearCount, 12, 31, 'O', "Year end");
    annual(user, kNoYearCount, 1, 1, 'O', "New year");
    dated(user, 2005, 12, 31, "Party");
    const auto count = [&](int year, int month) { return lineCount(loadMonth(request(year, month))); };
    // The count covers the whole page with its grey days, so a leap day moved to a nearby date
    // would be found. The 31 June below is looked for in June and in July in the same way.
    EXPECT_EQ(count(2005, 2), 0u); // not moved to the 28th
    EXPECT_EQ(count(2005, 3), 0u); // nor to 1 March
    // The year being shown decides whether the day exists, not the stored one: 2008 has a 29
    // February.
    EXPECT_EQ(texts(loadMonth(request(2008, 2)), 2, 29), (std::vector<std::string>{"Y: Leap day"}));
    EXPECT_EQ(count(2005, 6), 0u);
    EXPECT_EQ(count(2005, 7), 0u);
    // Neighbour days of another year are never filled.
    const MonthContent jan = loadMonth(request(2006, 1));
    // The annual and the dated occasion of 31 December stay away from the January page, and New
    // year stays away from the December page below, even with neighbour months on.
    EXPECT_EQ(lineCount(jan), 1u);
    EXPECT_EQ(texts(jan, 1, 1), (std::vector<std::string>{"Y: New year"}));
    const MonthContent dec = loadMonth(request(2005, 12));
    EXPECT_EQ(lineCount(dec), 2u);
    EXPECT_EQ(texts(dec, 12, 31), (std::vector<std::string>{" Party", "Y: Year end"}));
}

// An empty folder path joined with a file name is a relative name, which the system would look up
// in the working directory. The test fills that directory with stores, so a lookup of that kind
// would show up as a line or a mark.
TEST_F(MonthContentTest, AnEmptySharedPathNeverReadsTheWorkingDirectory)
{
    const fs::path cwd = root.path() / "cwd";
    fs::create_directories(cwd);
    annual(cwd, kNoYearCount, 3, 10, 'O', "From the working directory");
    dated(cwd, 2005, 3, 10, "Dated in the working directory");
    ASSERT_TRUE(appendMonthly(cwd, test::sampleMonthly(2, 3, 19, 0, "Monthly in the working directory")).ok);
    recurring(cwd, test::sampleRecurring(RecurUnit::Days, 2, "Recurring in the working directory"));
    ASSERT_TRUE(saveCustomHoliday(cwd, -1, "Holiday in the working directory", "", 3, 10).ok);
    const fs::path before = fs::current_path();
    fs::current_path(cwd);
    auto r = request(2005, 3);
    // Both values of the flag are tried with an empty path.
    r.sharedFolders = {{"", true, ""}, {"", false, ""}};
    const MonthContent c = loadMonth(r);
    // The working directory belongs to the whole process, so it is put back before the checks and
    // before the temporary folder goes away.
    fs::current_path(before);
    EXPECT_EQ(lineCount(c), 0u);
    EXPECT_FALSE(c.tile(c.grid.tileForDay(10)).mark.marked());
}

TEST_F(MonthContentTest, DailyRecurringOccasionsFollowTheirSwitch)
{
    recurring(user, test::sampleRecurring(RecurUnit::Days, 1, "Daily"));
    recurring(user, test::sampleRecurring(RecurUnit::Days, 2, "Every other day"));
    recurring(user, test::sampleRecurring(RecurUnit::Weeks, 1, "Weekly"));
    auto r = request(2005, 3, false);
    const MonthContent on = loadMonth(r);
    // Daily from the 7th to the 31st gives 25 lines, every other day 7, 9, up to 31 gives 13, and
    // weekly 7, 14, 21, 28 gives 4. Neighbour months are off, so April adds nothing.
    EXPECT_EQ(lineCount(on), 25u + 13u + 4u); // from Monday 7 March
    r.switches.showDailyOccasions = false;
    const MonthContent off = loadMonth(r);
    // Just the series of every single day disappears; the one of every second day is in the same
    // unit and stays.
    EXPECT_EQ(lineCount(off), 13u + 4u);
}

TEST_F(MonthContentTest, RecurringDaysAcrossASummerTimeChange)
{
    // New York moves its clocks on 13 March 2005 in the zone used here; every
    // day of the month gets its one occurrence, at its own time.
    for (int hour : {0, 2, 23}) {
        SCOPED_TRACE(hour);
        const fs::path folder = root.path() / ("dst" + std::to_string(hour));
        fs::create_directories(folder);
        auto daily = test::sampleRecurring(RecurUnit::Days, 1, "Night");
        // Early enough that even the grey February days on the March page lie after the start.
        daily.start = makeTimeStamp32(2005, 2, 1).value();
        daily.timeOfDay = makeTimeStamp32(2000, 1, 1, hour, 30, 0).value();
        recurring(folder, daily);
        auto r = request(2005, 3, true);
        r.userFolder = folder;
        r.sharedFolders.clear();
        const MonthContent c = loadMonth(r);
        for (const TileContent &t : c.tiles) {
            if (t.empty())
                continue;
            EXPECT_EQ(t.lines.size(), 1u) << t.month << "-" << t.day;
        }
    }
}

// The pass steps an every-n-days or every-n-weeks series from one occurrence
// to the next; each shown day must still get exactly the occurrences the
// store finds on it, across both changes of summer time and with a time of
// day that the spring change skips.
TEST_F(MonthContentTest, SteppedSeriesMatchTheStoresOccurrencesOnEachDay)
{
    struct Series {
        int unit;
        int every;
    };
    for (const Series s : {Series{RecurUnit::Days, 1}, Series{RecurUnit::Days, 3}, Series{RecurUnit::Days, 10},
                           Series{RecurUnit::Weeks, 1}, Series{RecurUnit::Weeks, 2}}) {
        // A folder of its own for each series, so the lines of a page come from that series alone.
        const fs::path folder = root.path() / ("step" + std::to_string(s.unit) + "-" + std::to_string(s.every));
        fs::create_directories(folder);
        auto r = test::sampleRecurring(s.unit, s.every, "Step");
        r.start = makeTimeStamp32(2005, 1, 29).value();
        r.timeOfDay = makeTimeStamp32(2000, 1, 1, 2, 30, 0).value();
        recurring(folder, r);
        // Two neighbouring months around each change of the clocks, so the stepping is checked on
        // both sides of it.
        for (int month : {3, 4, 10, 11}) {
            SCOPED_TRACE(std::to_string(s.unit) + "/" + std::to_string(s.every) + " in month " + std::to_string(month));
            auto req = request(2005, month, true);
            req.userFolder = folder;
            req.sharedFolders.clear();
            const MonthContent c = loadMonth(req);
            for (const TileContent &t : c.tiles) {
                if (t.empty())
                    continue;
                // occurrencesOnDay works out a single day from the rule and serves as the
                // independent answer. It needs the tile's own month and year, since grey days are
                // compared too.
                EXPECT_EQ(t.lines.size(), occurrencesOnDay(r, t.year, t.month, t.day).size())
                    << t.month << "-" << t.day;
            }
        }
    }
}

TEST_F(MonthContentTest, MonthsBeyondTheRecurringRangeAreLeftAlone)
{
    auto daily = test::sampleRecurring(RecurUnit::Days, 1, "Daily");
    recurring(user, daily);
    for (int month : {1, 2, 12}) {
        // Gives December 1901, January 2038 and February 2038.
        const int year = month == 12 ? 1901 : 2038;
        const MonthContent c = loadMonth(request(year, month));
        EXPECT_EQ(lineCount(c), 0u) << year << "-" << month;
    }
    // December 2037 is still filled, one line a day. Neighbour months are off because the grey
    // November days would be counted as well.
    EXPECT_EQ(lineCount(loadMonth(request(2037, 12, false))), 31u);
}

TEST_F(MonthContentTest, WeeklyEventsOnlyOnTheirWeekday)
{
    EventRecord odd = makeWeeklyEvent(1, 9, 0, "Code nine");
    // The weekday of a weekly event is stored as the day of its date, 1 for Sunday to 7 for
    // Saturday. A 9 lies outside that range and must not add another day to the list.
    odd.date = makeDateValue(1000, 1, 9, 9, 0);
    weekly(user, {makeWeeklyEvent(2, 9, 0, "Monday"), odd, makeDailyEvent(8, 0, "Daily")});
    const MonthContent c = loadMonth(request(2005, 2));
    // February 2005 with its grey neighbour Mondays 31 January and 7 March.
    std::vector<std::pair<int, int>> days;
    for (const TileContent &t : c.tiles)
        if (!t.lines.empty())
            days.emplace_back(t.month, t.day);
    EXPECT_EQ(days, (std::vector<std::pair<int, int>>{{1, 31}, {2, 7}, {2, 14}, {2, 21}, {2, 28}, {3, 7}}));
}

TEST_F(MonthContentTest, AWeekStartFromADamagedFileStillLoads)
{
    fillMarch2005();
    auto r = request(2005, 3);
    r.switches.weekStartDay = 65535; // taken as 65535 mod 7 = 1, Monday
    const MonthContent c = loadMonth(r);
    EXPECT_FALSE(c.grid.weekStartValid);
    // 1 March 2005 is a Tuesday, the second column when weeks start on Monday: 1004 + 1. The value
    // is reported as invalid, yet the page is laid out and filled.
    EXPECT_EQ(c.grid.tileForDay(1), 1005);
    EXPECT_EQ(texts(c, 3, 17).size(), 4u);
}

TEST(MonthSwitches, TakenFromTheConfiguration)
{
    ConfigRecord c;
    c.WeekStartDay = 3;
    c.ShowAdjacentMonths = 2; // any non-zero byte is on
    c.ShowMonthlyOccasions = 1;
    c.AllowRecurring = 0;
    c.ShowDailyOccasions = 1;
    c.ShowZodiac = 1;
    c.ShowTime = 1;
    c.Use24HourTime = 1;
    c.ShowOccasionPrefix = 1;
    c.UseOccasionColors = 1;
    c.BirthdayColor = 0x111111;
    c.SpecialColor = 0x222222;
    c.CustomTextColor = 0x333333;
    CommonHolidayFlags flags;
    // One flag is cleared and the rest are left alone, so the two checks at the end show that the
    // flags are carried over separately.
    flags.show[HolidayFlag::Easter] = 0;
    const MonthSwitches s = monthSwitchesFrom(c, flags);
    EXPECT_EQ(s.weekStartDay, 3);
    EXPECT_TRUE(s.showAdjacentMonths);
    EXPECT_TRUE(s.showMonthlyOccasions);
    EXPECT_FALSE(s.allowRecurring);
    EXPECT_TRUE(s.showDailyOccasions && s.showZodiac && s.useOccasionColors);
    EXPECT_TRUE(s.text.showTime && s.text.use24HourTime && s.text.showSourcePrefix);
    EXPECT_EQ(s.birthday, 0x111111u);
    EXPECT_EQ(s.special, 0x222222u);
    EXPECT_EQ(s.customText, 0x333333u);
    EXPECT_EQ(s.holidays[HolidayFlag::Easter], 0);
    EXPECT_EQ(s.holidays[HolidayFlag::Christmas], 1);
}

} // namespace
} // namespace vt
