// vtcal's subcommands over prepared folders, called in-process.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "cli/vtcal.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "platform/registry.h"
#include "settings/configfile.h"
#include "settings/registrylayout.h"
#include "settings/sharedfolders.h"
#include "store/customholidays.h"
#include "store/events.h"
#include "store/occasiondb.h"
#include "store/occasionpair.h"
#include "store/recordwalk.h"
#include "store/recurring.h"
#include "support/samplerecords.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// Uses the time zone in force at the call, so a fixture must set its zone before it calls this.
std::int64_t localMoment(int y, int mo, int d, int h, int mi)
{
    return localToEpoch(LocalFields{y, mo, d, h, mi, 0}).value();
}

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// Every data file of a folder with its bytes.
std::map<std::string, std::string> dataFiles(const std::filesystem::path &folder)
{
    // Comparing two of these maps shows changed bytes as well as added or removed data files. Lock
    // files have another extension and are left out, so the tests check for them separately.
    std::map<std::string, std::string> out;
    for (const auto &e : std::filesystem::directory_iterator(folder)) {
        const auto ext = e.path().extension();
        if (e.is_regular_file() && (ext == ".vdb" || ext == ".idx"))
            out[e.path().filename().string()] = test::readFile(e.path());
    }
    return out;
}

// The commands run in-process against a temporary data root, a fixed time zone and a clock that
// stands at noon on 1 December 2026. What counts as past or due in the tests follows from that
// moment.
class Vtcal : public ::testing::Test {
protected:
    Outcome run(const std::vector<std::string> &args)
    {
        std::ostringstream out;
        std::ostringstream err;
        const int code = runVtcal(args, out, err, clock);
        return {code, out.str(), err.str()};
    }

    // Creates the folder first, so a test can name a shared folder that does not exist yet.
    // Appending also leaves a .vtcal.lock behind, which tests of read-only commands remove before
    // they look for a new one.
    void save(const std::filesystem::path &folder, const PairLocation &pair, const OccasionRecord &r)
    {
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(appendOccasion(pair, r).ok);
    }

    test::TempDataRoot root;
    test::ScopedTimeZone tz{test::kNewYork};
    // Must come after tz, since localMoment() converts with the time zone that tz sets.
    ManualClock clock{localMoment(2026, 12, 1, 12, 0)};
};

TEST_F(Vtcal, UsageErrorsAndExitCodes)
{
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err; // a part of stderr
    };
    // One character more than the 159 that a message may have.
    const std::string long160(160, 'x');
    // Several cases sit just beside a valid value: 2026 has no 29 February, 24:00 is not a time,
    // and 9:00 lacks its leading zero. 2024-02-29 is a real date and is refused only as an annual
    // occasion. The last two cases separate a malformed user name (Usage) from a well-formed but
    // unknown one (Error).
    const Case cases[] = {
        {{}, ExitCode::Usage, "no command"},
        {{"week", "2026-12"}, ExitCode::Usage, "unknown command week"},
        {{"--frobnicate", "day", "2026-12-24"}, ExitCode::Usage, "unknown option --frobnicate"},
        {{"day", "--user"}, ExitCode::Usage, "--user needs a value"},
        {{"day"}, ExitCode::Usage, "day takes one date"},
        {{"day", "2026-12-24", "2026-12-25"}, ExitCode::Usage, "day takes one date"},
        {{"day", "2026-02-29"}, ExitCode::Usage, "not a date"},
        {{"day", "24.12.2026"}, ExitCode::Usage, "not a date"},
        {{"month"}, ExitCode::Usage, "month takes one month"},
        {{"month", "2026-12-24"}, ExitCode::Usage, "not a month"},
        {{"month", "2026-13"}, ExitCode::Usage, "not a month"},
        {{"month", "2038-01"}, ExitCode::Usage, "years 1000 to 2037"},
        {{"month", "2026-12", "--at", "2026-12-24 10:00"}, ExitCode::Usage, "month does not take --at"},
        {{"day", "--mark", "2026-12-24"}, ExitCode::Usage, "day does not take --mark"},
        {{"day", "--json=yes", "2026-12-24"}, ExitCode::Usage, "takes no value"},
        {{"due", "--at", "2026-12-24"}, ExitCode::Usage, "--at takes"},
        {{"due", "--at", "2026-12-24 24:00"}, ExitCode::Usage, "--at takes"},
        {{"due", "now"}, ExitCode::Usage, "no arguments"},
        {{"add", "2026-12-24"}, ExitCode::Usage, "DATE [TIME] TEXT"},
        {{"add", "2026-12-24", "9:00", "x"}, ExitCode::Usage, "HH:MM"},
        {{"add", "2026-12-24", "a", "b", "c"}, ExitCode::Usage, "DATE [TIME] TEXT"},
        {{"add", "2038-01-01", "x"}, ExitCode::Usage, "years 1000 to 2037"},
        {{"add", "2026-12-24", ""}, ExitCode::Usage, "empty"},
        {{"add", "2026-12-24", long160}, ExitCode::Usage, "longer than 159"},
        {{"add", "2026-12-24", "x", "--yearly", "--monthly"}, ExitCode::Usage, "exclude each other"},
        {{"add", "2026-12-24", "x", "--advance", "5"}, ExitCode::Usage, "--advance takes"},
        {{"add", "2026-12-24", "x", "--advance", "5w"}, ExitCode::Usage, "--advance takes"},
        {{"add", "2026-12-24", "x", "--advance", "-5d"}, ExitCode::Usage, "--advance takes"},
        {{"add", "2026-12-24", "x", "--advance", "99999d"}, ExitCode::Usage, "--advance takes"},
        {{"add", "2026-12-24", "x", "--category", "BB"}, ExitCode::Usage, "one character"},
        {{"add", "2026-12-24", "x", "--years", "3", "--category", "B"}, ExitCode::Usage, "--yearly birthday"},
        {{"add", "2026-12-24", "x", "--years", "3", "--yearly"}, ExitCode::Usage, "--yearly birthday"},
        {{"add", "2026-12-24", "x", "--years", "3000", "--yearly", "--category", "B"}, ExitCode::Usage, "--years"},
        {{"add", "2024-02-29", "x", "--yearly", "--category", "B"}, ExitCode::Usage, "annual occasion"},
        {{"add", "2026-12-24", "x", "--at", "2026-12-24 10:00"}, ExitCode::Usage, "add does not take --at"},
        {{"--user", "a/b", "day", "2026-12-24"}, ExitCode::Usage, "not a valid user name"},
        {{"--user", "nobody", "day", "2026-12-24"}, ExitCode::Error, "no calendar user is called nobody"},
    };
    for (const auto &c : cases) {
        std::string shown;
        // The brackets keep an empty argument visible in the trace.
        for (const auto &a : c.args)
            shown += "[" + a + "] ";
        SCOPED_TRACE(shown);
        const Outcome r = run(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        // Messages go to stderr alone, so a script that reads stdout gets nothing after an error.
        EXPECT_EQ(r.out, "");
    }
    // Nothing of it was saved.
    EXPECT_TRUE(dataFiles(root.path()).empty());

    const Outcome help = run({"--help"});
    EXPECT_EQ(help.code, ExitCode::Ok);
    EXPECT_NE(help.out.find("add DATE [TIME] TEXT"), std::string::npos);
    EXPECT_NE(help.out.find("\n  month YYYY-MM"), std::string::npos);
    // Help wins over the check of the arguments: "day" without a date would otherwise be a usage
    // error.
    EXPECT_EQ(run({"day", "--help"}).code, ExitCode::Ok);
}

// Puts one entry of each kind on 24 December 2026, most of them beside a near miss that must stay
// out, and checks that all sources are merged into one list.
TEST_F(Vtcal, DayListsEveryKindFromEveryFolder)
{
    const auto home = root.path();
    const auto family = root.path() / "family";
    // 24 December 2026 is the fourth Thursday of the month.
    save(home, PairLocation::ofYear(home, 2026),
         test::sampleOccasion({2026, 12, 24, 18, 0, DateFlag::HasTime}, 'M', 1, "Dentist"));
    // In the same year file as the entry before it, one day later, so the date within the file has
    // to be checked too.
    save(home, PairLocation::ofYear(home, 2026),
         test::sampleOccasion({2026, 12, 25, 10, 0, DateFlag::HasTime}, 'M', 1, "Not today"));
    // An annual entry matches by month and day, so its stored year 2999 does not keep it out of
    // 2026. The next one has the right day in the wrong month.
    save(home, PairLocation::annual(home), test::sampleOccasion({2999, 12, 24, 0, 0, 0}, 'B', 1, "Anna"));
    save(home, PairLocation::annual(home), test::sampleOccasion({2999, 11, 24, 0, 0, 0}, 'B', 1, "Not today"));
    // MonthlyByDay uses only the day of the stored date: 24 March comes up on the 24th of December
    // as well.
    save(home, PairLocation::annual(home),
         test::sampleOccasion({2026, 3, 24, 0, 0, DateFlag::MonthlyByDay}, 'O', 1, "Rent"));
    // Week 4 and weekday 5, counted from Sunday = 1, make the fourth Thursday. The packed date
    // carries the same 4 and 5 in its month and day fields, with the flags in its seconds.
    auto team = test::sampleMonthly(4, 5, 7, 30, "Team \"weekly\"");
    team.packedDate = makeTimeStamp32(2026, 4, 5, 7, 30, DateFlag::MonthlyByWeekday | DateFlag::HasTime).value();
    ASSERT_TRUE(appendMonthly(home, team).ok);
    // The third Thursday, 17 December, so it must not be listed.
    ASSERT_TRUE(appendMonthly(home, test::sampleMonthly(3, 5, 7, 30, "Not today")).ok);
    RecurringRecord walk = test::sampleRecurring(RecurUnit::Days, 1, "Walk");
    // Repeats daily from 1 December, so it falls on the 24th and the 25th. The time of day is kept
    // apart from the start date, and its own date (2000-01-01) does not show in the output.
    walk.start = makeTimeStamp32(2026, 12, 1).value();
    walk.timeOfDay = makeTimeStamp32(2000, 1, 1, 7, 0, 0).value();
    ASSERT_TRUE(saveRecurring(home, walk, 0, clock).ok);
    EventRecord off = makeDailyEvent(5, 0, "Switched off");
    // An event that is switched off stays in the file but must not be listed.
    off.active = 0;
    test::writeFile(eventFilePath(home, EventFile::Daily),
                    encodeToBytes(makeDailyEvent(6, 15, "Pills")) + encodeToBytes(off));
    // Weekday 5 is Thursday and 6 is Friday, so only "Choir" belongs to the 24th. "Friday" turns
    // up in the check of the 25th at the end.
    test::writeFile(eventFilePath(home, EventFile::Weekly), encodeToBytes(makeWeeklyEvent(5, 20, 0, "Choir")) +
                                                                encodeToBytes(makeWeeklyEvent(6, 20, 0, "Friday")));
    save(family, PairLocation::ofYear(family, 2026),
         test::sampleOccasion({2026, 12, 24, 12, 0, DateFlag::HasTime}, 'S', 1, "Caf\xe9 lunch"));
    SharedFolderRecord share;
    share.id = 1;
    share.title = "Family";
    share.path = family.string();
    // A share whose folder does not exist. The command must pass over it and still succeed with
    // the entries of the others.
    SharedFolderRecord gone = share;
    gone.id = 2;
    gone.title = "Gone";
    gone.path = (root.path() / "missing").string();
    test::writeFile(home / SharedFolderList::kFileName, encodeToBytes(share) + encodeToBytes(gone));
    // The writers above made the lock files; a reader must make none.
    std::filesystem::remove(family / ".vtcal.lock");
    // Taken after all the writing, so any later difference comes from the commands under test.
    const auto before = dataFiles(family);

    const Outcome json = run({"--json", "day", "2026-12-24"});
    EXPECT_EQ(json.code, ExitCode::Ok) << json.err;
    const std::string d = R"({"date":"2026-12-24",)";
    // Entries without a time come first, and the rest are sorted by time across all kinds and
    // folders. Daily and weekly events have no category, so those fields are null, and the quotes
    // in the team's name are escaped.
    EXPECT_EQ(
        json.out,
        "[" + d +
            R"("time":null,"text":"Anna","category":"B","categoryName":"Birthday","source":"annual","folder":""},)" +
            d +
            R"("time":null,"text":"Rent","category":"O","categoryName":"Miscellaneous","source":"monthly","folder":""},)" +
            d + R"("time":"06:15","text":"Pills","category":null,"categoryName":null,"source":"daily","folder":""},)" +
            d +
            R"("time":"07:00","text":"Walk","category":"M","categoryName":"Meeting","source":"recurring","folder":""},)" +
            d +
            R"("time":"07:30","text":"Team \"weekly\"","category":"M","categoryName":"Meeting","source":"monthly","folder":""},)" +
            d +
            "\"time\":\"12:00\",\"text\":\"Caf\xc3\xa9 "
            "lunch\",\"category\":\"S\",\"categoryName\":\"Special\",\"source\":\"dated\",\"folder\":\"Family\"}," +
            d +
            R"("time":"18:00","text":"Dentist","category":"M","categoryName":"Meeting","source":"dated","folder":""},)" +
            d + R"("time":"20:00","text":"Choir","category":null,"categoryName":null,"source":"weekly","folder":""}])" +
            "\n");

    const Outcome text = run({"day", "2026-12-24"});
    EXPECT_EQ(text.code, ExitCode::Ok);
    // Seven blanks take the place of "HH:MM" and the two blanks after it, so the texts line up.
    EXPECT_NE(text.out.find("       Anna  (Birthday)\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("12:00  Caf\xc3\xa9 lunch  (Special)  [Family]\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("06:15  Pills  (daily event)\n"), std::string::npos) << text.out;

    // A shared folder is only read: no lock file, no change.
    EXPECT_EQ(dataFiles(family), before);
    EXPECT_FALSE(std::filesystem::exists(family / ".vtcal.lock"));
    // The next day keeps the daily entries and drops those tied to the 24th or to Thursday. "Not
    // today" and "Friday" appear now, which shows that they were saved and were left out before
    // because of their date.
    EXPECT_EQ(run({"day", "2026-12-25"}).out, "06:15  Pills  (daily event)\n"
                                              "07:00  Walk  (Meeting)\n"
                                              "10:00  Not today  (Meeting)\n"
                                              "20:00  Friday  (weekly event)\n");
}

// Checks the month page by its tiles, in JSON and as text, with a settings file and then without
// one.
TEST_F(Vtcal, MonthShowsThePageAsTheCalendarDoes)
{
    const auto home = root.path();
    const auto family = root.path() / "family";
    // The stored year is 3000 above the year of birth, so 4990 means 1990, and the tile of 2026
    // shows 2026 - 1990 = 36.
    save(home, PairLocation::annual(home), test::sampleOccasion({4990, 12, 24, 0, 0, 0}, 'B', 1, "Anna"));
    save(home, PairLocation::ofYear(home, 2026),
         test::sampleOccasion({2026, 12, 24, 18, 0, DateFlag::HasTime}, 'M', 1, "Dentist"));
    // Falls on the one day of November that the page shows, to prove that neighbouring days list
    // their occasions too.
    save(home, PairLocation::annual(home), test::sampleOccasion({2026, 11, 30, 0, 0, 0}, 'O', 1, "Payday"));
    ASSERT_TRUE(saveCustomHoliday(home, -1, "Year's end", "", 12, 31).ok);
    save(family, PairLocation::ofYear(family, 2026),
         test::sampleOccasion({2026, 12, 24, 12, 0, DateFlag::HasTime}, 'S', 1, "Caf\xe9 lunch"));
    // The first shared folder cannot be reached: it is passed over and the
    // second keeps its number.
    SharedFolderRecord gone;
    gone.id = 1;
    gone.title = "Gone";
    gone.path = (root.path() / "missing").string();
    SharedFolderRecord share;
    share.id = 2;
    share.title = "Family";
    share.path = family.string();
    test::writeFile(home / SharedFolderList::kFileName, encodeToBytes(gone) + encodeToBytes(share));
    std::filesystem::remove(family / ".vtcal.lock");
    const auto before = dataFiles(family);

    // Weeks from Monday, the neighbour days, signs, and times in 24 hours.
    ConfigRecord config;
    // 1 is Monday and 0 is Sunday. With Monday first, 1 December 2026, a Tuesday, takes the second
    // column and leaves one tile before it.
    config.WeekStartDay = 1;
    config.ShowAdjacentMonths = 1;
    config.ShowZodiac = 1;
    config.ShowTime = 1;
    config.Use24HourTime = 1;
    config.AllowRecurring = 1;
    test::writeFile(home / "calendar.cfg", encodeConfigFile(config, CommonHolidayFlags{}));

    const Outcome json = run({"--json", "month", "2026-12"});
    ASSERT_EQ(json.code, ExitCode::Ok) << json.err;
    // rfind with position 0 tests only the start of the text. The first tile is 1004, so day d of
    // this month has the number 1004 + d: the 24th is 1028 and the 31st is 1035.
    EXPECT_EQ(json.out.rfind(R"({"year":2026,"month":12,"weekStartDay":1,"tiles":[{"id":1004,)", 0), 0u) << json.out;
    EXPECT_EQ(json.out.substr(json.out.size() - 3), "]}\n");
    std::size_t tiles = 0;
    for (auto at = json.out.find("\"id\":"); at != std::string::npos; at = json.out.find("\"id\":", at + 1))
        ++tiles;
    // Tiles 1004 to 1040. 37 is the most a month can need: six tiles before the 1st and 31 days.
    // The unused ones are still listed.
    EXPECT_EQ(tiles, 37u);
    // Each fragment is a whole tile, so a wrong holiday or an extra line in it fails the test.
    // Within a tile the entry without a time comes before the timed ones, with those of the shared
    // folder sorted in between.
    for (const std::string tile : {
             // 1 December 2026 is a Tuesday: the Monday before is a neighbour,
             // with its own occasions.
             R"({"id":1004,"date":"2026-11-30","inMonth":false,"holiday":null,"lines":["Payday"]})",
             R"({"id":1005,"date":"2026-12-01","inMonth":true,"holiday":null,"lines":[]})",
             R"({"id":1026,"date":"2026-12-22","inMonth":true,"holiday":"Capricorn","lines":[]})",
             "{\"id\":1028,\"date\":\"2026-12-24\",\"inMonth\":true,\"holiday\":null,"
             "\"lines\":[\"(36)  Anna\",\"12:00 Caf\xc3\xa9 lunch\",\"18:00 Dentist\"]}",
             R"({"id":1029,"date":"2026-12-25","inMonth":true,"holiday":"Christmas","lines":[]})",
             R"({"id":1035,"date":"2026-12-31","inMonth":true,"holiday":"Year's end","lines":[]})",
             // January is another year's: those tiles stay empty.
             R"({"id":1036,"date":null,"inMonth":false,"holiday":null,"lines":[]})",
             R"({"id":1040,"date":null,"inMonth":false,"holiday":null,"lines":[]})",
         })
        EXPECT_NE(json.out.find(tile), std::string::npos) << tile << "\n" << json.out;

    const Outcome text = run({"month", "2026-12"});
    ASSERT_EQ(text.code, ExitCode::Ok) << text.err;
    // The fragments run across several tiles, which also checks their order and that nothing is
    // printed between them.
    for (const std::string part : {
             "December 2026\n1004  2026-11-30  Monday, November 30, 2026  (other month)\n      Payday\n",
             "1028  2026-12-24  Thursday, December 24, 2026\n      (36)  Anna\n      12:00 Caf\xc3\xa9 lunch\n"
             "      18:00 Dentist\n1029  2026-12-25  Friday, December 25, 2026  [Christmas]\n",
             "1039  (empty)\n1040  (empty)\n",
         })
        EXPECT_NE(text.out.find(part), std::string::npos) << part << "\n" << text.out;

    // A shared folder is only read.
    EXPECT_EQ(dataFiles(family), before);
    EXPECT_FALSE(std::filesystem::exists(family / ".vtcal.lock"));

    // Without a settings file the calendar's defaults hold: weeks from Sunday.
    std::filesystem::remove(home / "calendar.cfg");
    const Outcome defaults = run({"--json", "month", "2026-12"});
    EXPECT_EQ(defaults.out.rfind(R"({"year":2026,"month":12,"weekStartDay":0,"tiles":[)", 0), 0u) << defaults.out;
    // With Sunday first, the Tuesday moves to the third column: 1004 + 2 = 1006.
    EXPECT_NE(defaults.out.find(R"({"id":1006,"date":"2026-12-01","inMonth":true,)"), std::string::npos);
}

TEST_F(Vtcal, DueChangesNothingWithoutMark)
{
    const auto home = root.path();
    // An hour's notice before 18:00 (notify 2 = one unit ahead).
    save(home, PairLocation::ofYear(home, 2026),
         test::sampleOccasion({2026, 12, 24, 18, 0, DateFlag::HasTime | DateFlag::AdvanceInHours}, 'M', 2, "Dentist"));
    // Has no time, so it is due for the whole day and shows up at 16:59 as well as at 17:10.
    save(home, PairLocation::annual(home), test::sampleOccasion({4990, 12, 24, 0, 0, 0}, 'B', 1, "Anna"));
    std::filesystem::remove(home / ".vtcal.lock");
    // Taken before the first scan. Marks are stored in the data files, so a scan that marked
    // anything would show up as a difference here.
    const auto before = dataFiles(home);

    const std::string advance =
        R"([{"caption":"Meeting - 1 hour in advance","text":"Dentist","date":"2026-12-24","time":"18:00","advance":true},)"
        R"({"caption":"Birthday (Age: 36) ","text":"Anna","date":"2026-12-24","time":null,"advance":false}])"
        "\n";
    // The second round gives the same result only if the first one left no mark.
    for (int i = 0; i < 2; ++i) {
        const Outcome r = run({"due", "--json", "--at", "2026-12-24 17:10"});
        EXPECT_EQ(r.code, ExitCode::Ok) << r.err;
        EXPECT_EQ(r.out, advance);
    }
    EXPECT_EQ(dataFiles(home), before);
    EXPECT_FALSE(std::filesystem::exists(home / ".vtcal.lock"));
    // The notice starts an hour before 18:00, so at 16:59 only the birthday is due.
    EXPECT_EQ(run({"due", "--at", "2026-12-24 16:59", "--json"}).out,
              R"([{"caption":"Birthday (Age: 36) ","text":"Anna","date":"2026-12-24","time":null,"advance":false}])"
              "\n");

    // With --mark the scan marks as the calendar does: the notice comes once,
    // the occasion at its time once more. Its flags sit in the seconds of
    // its date (HasTime 1 + AdvanceInHours 8), so it is due at 18:00:09.
    EXPECT_EQ(run({"due", "--json", "--mark", "--at", "2026-12-24 17:10"}).out, advance);
    // From here on the marks are in the files, and the later scans build on them. The order of
    // these calls must not change.
    EXPECT_NE(dataFiles(home), before);
    // Both entries were marked ten minutes earlier, so neither comes again. The occasion itself is
    // not due before 18:00.
    EXPECT_EQ(run({"due", "--json", "--mark", "--at", "2026-12-24 17:20"}).out, "[]\n");
    // One minute past the hour, because at 18:00:00 the nine seconds from the flags would still be
    // missing.
    const Outcome atTime = run({"due", "--mark", "--at", "2026-12-24 18:01"});
    EXPECT_EQ(atTime.out, "2026-12-24 18:00  Meeting: Dentist\n");
    EXPECT_EQ(run({"due", "--mark", "--at", "2026-12-24 18:30"}).out, "");
}

// The lower limit for shared folders is the last scan stored in the settings, not a mark in the
// records. The three entries lie after that moment, ahead with a notice, and before it.
TEST_F(Vtcal, DueListsTheNotifiedSharedFoldersSinceTheCalendarsLastScan)
{
    const auto family = root.path() / "family";
    save(family, PairLocation::ofYear(family, 2026),
         test::sampleOccasion({2026, 12, 24, 10, 0, DateFlag::HasTime}, 'S', 1, "Brunch"));
    // Notify 2 without an hour or minute flag means one day ahead, so the notice for 25 December
    // 12:00 falls on the 24th at 12:00, half an hour before the scan.
    save(family, PairLocation::ofYear(family, 2026),
         test::sampleOccasion({2026, 12, 25, 12, 0, DateFlag::HasTime}, 'S', 2, "Lunch"));
    save(family, PairLocation::ofYear(family, 2026),
         test::sampleOccasion({2026, 12, 23, 10, 0, DateFlag::HasTime}, 'S', 1, "Before the last scan"));
    std::filesystem::remove(family / ".vtcal.lock");
    SharedFolderRecord share;
    share.id = 1;
    share.title = "Family";
    share.path = family.string();
    // Only shares with this flag take part in the scan.
    share.notify = true;
    test::writeFile(root.path() / SharedFolderList::kFileName, encodeToBytes(share));
    ConfigRecord config;
    config.AllowRecurring = 1;
    config.ShowNotificationDialog = 0; // vtcal lists what is due all the same
    // Midnight at the start of 24 December. The entry of the 23rd at 10:00 lies before it and must
    // not be reported.
    config.SharedLastNotified = makeDateValue(2026, 12, 24, 0, 0, 0);
    test::writeFile(root.path() / "calendar.cfg", encodeConfigFile(config, CommonHolidayFlags{}));
    const auto before = dataFiles(family);

    const Outcome r = run({"due", "--json", "--at", "2026-12-24 12:30"});
    EXPECT_EQ(r.code, ExitCode::Ok) << r.err;
    // For entries of shared folders, date and time are those of the scan (12:30), not those of the
    // occasion: Brunch was at 10:00, and Lunch is on the next day.
    EXPECT_EQ(r.out,
              R"([{"caption":"Special","text":"Brunch","date":"2026-12-24","time":"12:30","advance":false},)"
              R"({"caption":"Special - in advance","text":"Lunch","date":"2026-12-24","time":"12:30","advance":true}])"
              "\n");
    // Shared folders are read, never marked, with or without --mark.
    EXPECT_EQ(run({"due", "--json", "--mark", "--at", "2026-12-24 12:30"}).out, r.out);
    EXPECT_EQ(dataFiles(family), before);
    EXPECT_FALSE(std::filesystem::exists(family / ".vtcal.lock"));
}

TEST_F(Vtcal, DueAtTheClocksMomentByDefault)
{
    const auto home = root.path();
    save(home, PairLocation::ofYear(home, 2026),
         test::sampleOccasion({2026, 12, 1, 11, 0, DateFlag::HasTime}, 'O', 1, "Call back"));
    // The clock stands at 12:00, so the call of 11:00 is due.
    EXPECT_EQ(run({"due"}).out, "2026-12-01 11:00  Miscellaneous: Call back\n");
    // One minute before the occasion. The first run did not mark, so the empty output comes from
    // the time alone.
    clock.set(localMoment(2026, 12, 1, 10, 59));
    EXPECT_EQ(run({"due"}).out, "");
}

TEST_F(Vtcal, AddStoresAsTheDialogDoes)
{
    // The arguments of one call and the record they must produce, field by field.
    struct Case {
        std::vector<std::string> args;
        PairKind kind;
        DateFields date; // the stored date, DateFlags in the seconds
        // One more than the units of notice: 1 without --advance, 2 for 1h, 31 for 30m, 8 for 7d.
        // The unit itself is in the flags of the date, and days have no flag.
        std::int16_t notify;
        char category;
        std::string message;
        bool markedNow; // lastNotified = now (an occasion long past), else never notified
    };
    // Without --category the letter is O. A birthday with --years 36 is stored under 2026 - 36 +
    // 3000 = 4990, and the yearly entry of category a under 2999, while the plain yearly one keeps
    // its own year. Text is stored in Windows-1252, so the euro sign becomes the byte 0x80. After
    // "--" an argument with a leading dash is text and not an option. 1 July and 4 May lie before
    // the clock's 1 December and count as notified. The monthly Rent does not, although its first
    // date is past.
    const Case cases[] = {
        {{"add", "2026-12-24", "18:00", "Dentist", "--category", "M", "--advance", "1h"},
         PairKind::Year,
         {2026, 12, 24, 18, 0, DateFlag::HasTime | DateFlag::AdvanceInHours},
         2,
         'M',
         "Dentist",
         false},
        {{"add", "2026-12-24", "Party"}, PairKind::Year, {2026, 12, 24, 0, 0, 0}, 1, 'O', "Party", false},
        {{"add", "2026-07-01", "07:05", "Caf\xc3\xa9 \xe2\x82\xac", "--advance", "30m"},
         PairKind::Year,
         {2026, 7, 1, 7, 5, DateFlag::HasTime | DateFlag::AdvanceInMinutes},
         31,
         'O',
         "Caf\xe9 \x80",
         true},
        {{"add", "2026-05-04", "Anna", "--category", "B", "--yearly", "--years", "36"},
         PairKind::Annual,
         {4990, 5, 4, 0, 0, 0},
         1,
         'B',
         "Anna",
         true},
        {{"add", "2026-12-04", "Wedding", "--category", "a", "--yearly", "--advance", "7d"},
         PairKind::Annual,
         {2999, 12, 4, 0, 0, 0},
         8,
         'a',
         "Wedding",
         false},
        {{"add", "2026-12-30", "Gym", "--yearly"}, PairKind::Annual, {2026, 12, 30, 0, 0, 0}, 1, 'O', "Gym", false},
        {{"add", "2026-03-15", "09:00", "Rent", "--monthly", "--advance", "2d"},
         PairKind::Annual,
         {2026, 3, 15, 9, 0, DateFlag::HasTime | DateFlag::MonthlyByDay},
         3,
         'O',
         "Rent",
         false},
        {{"add", "--", "2026-12-24", "-5 degrees"},
         PairKind::Year,
         {2026, 12, 24, 0, 0, 0},
         1,
         'O',
         "-5 degrees",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // A data root for each case, so the files hold just the one record that this call has
        // added.
        test::TempDataRoot own;
        const Outcome r = run(c.args);
        ASSERT_EQ(r.code, ExitCode::Ok) << r.err;
        EXPECT_EQ(r.out, "");
        // The kind decides the file: entries that repeat go to the annual pair, the others to the
        // pair of their year. A record in the wrong one makes the checks below fail.
        const auto pair = c.kind == PairKind::Annual ? PairLocation::annual(own.path())
                                                     : PairLocation::ofYear(own.path(), c.date.year);
        const auto bytes = readPair(pair);
        ASSERT_TRUE(bytes);
        // Exactly one record and one index entry, so the two files have grown together and nothing
        // was stored twice.
        ASSERT_EQ(bytes->records.size(), OccasionRecord::kSize);
        ASSERT_EQ(bytes->index.size(), OccasionIndexEntry::kSize);
        const auto record = decodeOccasionRecord(bytes->records.data());
        EXPECT_EQ(readDateValue(record.date), c.date);
        EXPECT_EQ(record.notify, c.notify);
        EXPECT_EQ(record.category, c.category);
        EXPECT_EQ(record.message, c.message);
        // An occasion already past is stored as notified now, so the next scan does not report it
        // late. The others start as never notified.
        EXPECT_EQ(record.lastNotified, c.markedNow ? dateValueFromEpoch(clock.now()) : neverNotified());
    }
}

TEST_F(Vtcal, UserPicksTheFolder)
{
    const auto anna = root.path() / "anna";
    {
        // The user exists only through this registry entry, which names the folder. The test does
        // not create the folder, so the first add has to.
        Registry registry(Registry::defaultFile());
        auto key = registry.create(RegRoot::Machine, userKeyPath("anna"));
        ASSERT_TRUE(key);
        ASSERT_TRUE(key->setString(RegLayout::UserPath, anna.string()));
    }
    ASSERT_EQ(run({"--user", "anna", "add", "2026-12-24", "Anna's"}).code, ExitCode::Ok);
    ASSERT_EQ(run({"add", "2026-12-24", "Default's"}).code, ExitCode::Ok);
    EXPECT_TRUE(std::filesystem::exists(anna / "vtcal2026.vdb"));
    // The option works after the date as well as before the command. Each user sees only the entry
    // of their own folder, although both are on the same day.
    EXPECT_EQ(run({"day", "2026-12-24", "--user", "anna"}).out, "       Anna's  (Miscellaneous)\n");
    EXPECT_EQ(run({"day", "2026-12-24"}).out, "       Default's  (Miscellaneous)\n");

    // The calendar's current user is the default.
    {
        Registry registry(Registry::defaultFile());
        // The same command without --user now reads Anna's folder, because the last user in the
        // registry serves as the default.
        ASSERT_TRUE(registry.setString(RegRoot::User, kProductKey, RegLayout::LastUser, "anna"));
    }
    EXPECT_EQ(run({"day", "2026-12-24"}).out, "       Anna's  (Miscellaneous)\n");
    // With another user as the current one, this name is the way back to the default folder.
    EXPECT_EQ(run({"day", "2026-12-24", "--user", "(default user)"}).out, "       Default's  (Miscellaneous)\n");
}

} // namespace
} // namespace vt
