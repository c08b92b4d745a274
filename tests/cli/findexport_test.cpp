// vtcal find and vtcal export over prepared folders, called in-process.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/vtcal.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "settings/sharedfolders.h"
#include "store/events.h"
#include "store/occasiondb.h"
#include "store/occasionpair.h"
#include "store/recurring.h"
#include "support/samplerecords.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// The data root holds a dated, an annual, a recurring and a daily entry, and the shared folder
// "Family" holds one dated entry. Both commands are run over this same set, so a change to it
// alters the expected text of both tests.
class FindExport : public ::testing::Test {
protected:
    struct Outcome {
        int code = -1;
        std::string out;
        std::string err;
    };

    void SetUp() override
    {
        const auto home = root.path();
        std::filesystem::create_directories(family);
        add(PairLocation::ofYear(home, 2026),
            test::sampleOccasion({2026, 3, 5, 9, 30, DateFlag::HasTime}, 'M', 1, "Tea & <cake>"));
        // Annual birthdays carry a stored year 3000 above the year of birth: 4990 stands for 1990.
        // The searches below are for 2026 and must still find the entry.
        add(PairLocation::annual(home), test::sampleOccasion({4990, 3, 1, 0, 0, 0}, 'B', 1, "Anna"));
        // Stored with the single byte 0xE9 for the accented letter. The expected output has it as
        // UTF-8 (C3 A9) in text and JSON, and as &#233; in HTML.
        add(PairLocation::ofYear(family, 2026), test::sampleOccasion({2026, 1, 2, 0, 0, 0}, 'S', 0, "Caf\xe9 tea"));
        RecurringRecord club = test::sampleRecurring(RecurUnit::Months, 1, "Tea club");
        // A monthly entry that starts on 20 January. The search lists it once without a date,
        // while the export places it on the 20th of each month it prints.
        club.start = makeTimeStamp32(2026, 1, 20).value();
        ASSERT_TRUE(saveRecurring(home, club, 0, clock).ok);
        test::writeFile(eventFilePath(home, EventFile::Daily), encodeToBytes(makeDailyEvent(16, 0, "Afternoon tea")));
        SharedFolderRecord share;
        share.id = 1;
        share.title = "Family";
        share.path = family.string();
        test::writeFile(home / SharedFolderList::kFileName, encodeToBytes(share));
    }

    // A function of its own because SetUp adds several records. A failed assertion ends only this
    // call.
    void add(const PairLocation &pair, const OccasionRecord &r) { ASSERT_TRUE(appendOccasion(pair, r).ok); }

    // With `terminal` set, the search also writes its progress to stderr. It is off by default so
    // that stderr can be compared with an empty string.
    Outcome run(const std::vector<std::string> &args, bool terminal = false)
    {
        std::ostringstream out;
        std::ostringstream err;
        const int code = runVtcal(args, out, err, clock, terminal);
        return {code, out.str(), err.str()};
    }

    test::TempDataRoot root;
    // The order of these members matters: clock converts a local time and so needs the time zone
    // set first, and family is built from root.
    test::ScopedTimeZone tz{test::kNewYork};
    ManualClock clock{localToEpoch(LocalFields{2026, 12, 1, 12, 0, 0}).value()};
    std::filesystem::path family = root.path() / "family";
};

TEST_F(FindExport, FindListsEveryKindWithItsFolder)
{
    // Case is ignored unless asked for, so "TEA" finds both "Tea" and "tea".
    const auto text = run({"find", "TEA", "--from", "2026", "--to", "2026"});
    EXPECT_EQ(text.code, ExitCode::Ok) << text.err;
    // The order goes by source, not by date: the user's own dated entries, those of the shared
    // folder, then recurring and daily ones. That is why 3/5 stands before 1/2.
    EXPECT_EQ(text.out, "3/5/2026     Tea & <cake>  (Meeting)\n"
                        "1/2/2026     Caf\xc3\xa9 tea  (Special)  [Family]\n"
                        "recurring    Tea club  (Meeting)\n"
                        "4:00 PM      Afternoon tea  (Daily/Weekly)\n");
    EXPECT_EQ(text.err, "");

    // The two-digit years 26 stand for 2026, so the same four entries come back. In JSON the
    // fields an entry lacks are null, and the folder is an empty string for the user's own
    // entries.
    const auto json = run({"--json", "find", "tea", "--whole-word", "--from", "26", "--to", "26"});
    EXPECT_EQ(json.code, ExitCode::Ok) << json.err;
    EXPECT_EQ(json.out, R"([{"kind":"dated","date":"2026-03-05","time":"09:30","text":"Tea & <cake>","category":"M",)"
                        R"("categoryName":"Meeting","folder":""},)"
                        R"({"kind":"dated","date":"2026-01-02","time":null,"text":"Caf)"
                        "\xc3\xa9"
                        R"( tea","category":"S","categoryName":"Special","folder":"Family"},)"
                        R"({"kind":"recurring","date":null,"time":null,"text":"Tea club","category":"M",)"
                        R"("categoryName":"Meeting","folder":""},)"
                        R"({"kind":"daily","date":null,"time":"16:00","text":"Afternoon tea","category":null,)"
                        R"("categoryName":null,"folder":""}])"
                        "\n");
    // "te" occurs only as a part of "tea", so a search for whole words finds nothing.
    EXPECT_EQ(run({"find", "te", "--whole-word"}).out, "");

    // With --match-case "ANNA" differs from "Anna". An empty result must still be valid JSON,
    // hence "[]".
    const auto annual = run({"--json", "find", "ANNA", "--match-case", "--from", "2026", "--to", "2026"});
    EXPECT_EQ(annual.out, "[]\n");
    // An annual entry belongs to no single year, so its date is written with dashes in place of
    // the year.
    EXPECT_NE(run({"--json", "find", "Anna", "--from", "2026", "--to", "2026"}).out.find(R"("date":"--03-01")"),
              std::string::npos);

    // Over many years on a terminal the search shows where it is on stderr,
    // and clears its line at the end.
    const auto progress = run({"find", "tea", "--from", "2025", "--to", "2026"}, true);
    EXPECT_NE(progress.err.find("Searching in the year of 2026 ..."), std::string::npos);
    // Four characters: carriage return, escape, "[" and "K". The cursor goes back to the start and
    // the line is erased, so no progress text is left on the terminal.
    EXPECT_EQ(progress.err.substr(progress.err.size() - 4), "\r\033[K");
    // 2025 holds no matching entry, so the longer range prints the same lines, and the progress
    // text must not leak into stdout.
    EXPECT_EQ(progress.out, text.out);

    struct Bad {
        std::vector<std::string> args;
        const char *message;
    };
    // Messages are matched as a part of stderr and must be spelled exactly as the program prints
    // them. The last case uses an option that belongs to export, which find has to refuse instead
    // of ignoring.
    const Bad bad[] = {
        {{"find", "tea", "--from", "2027", "--to", "2026"},
         "The beginning year cannot be greater then the ending year."},
        {{"find", "tea", "--from", "20266"}, "You must enter a number for the year."},
        {{"find"}, "find takes one text"},
        {{"find", "tea", "--year", "2026"}, "find does not take --year"},
    };
    for (const auto &b : bad) {
        const auto outcome = run(b.args);
        EXPECT_EQ(outcome.code, ExitCode::Usage);
        EXPECT_NE(outcome.err.find(b.message), std::string::npos) << outcome.err;
    }
}

TEST_F(FindExport, ExportWritesTheYearAsTheCalendarDoes)
{
    // The months come out in the order given, March before January. Lines end in CR LF, an entry
    // without a time shows "none", and the closing date comes from the fixture's clock.
    const auto text = run({"export", "--year", "2026", "--months", "3,1", "--format", "text"});
    EXPECT_EQ(text.code, ExitCode::Ok) << text.err;
    EXPECT_EQ(text.out, "Year of 2026\r\n\r\n"
                        "\r\nMarch\r\n\r\n"
                        "Day  Time       Message                                   \r\n"
                        "\r\n1    none       Anna                                      "
                        "\r\n5    9:30 AM    Tea & <cake>                              "
                        "\r\n20   9:00 AM    Tea club                                  "
                        "\r\n"
                        "\r\nJanuary\r\n\r\n"
                        "Day  Time       Message                                   \r\n"
                        "\r\n2    none       Caf\xc3\xa9 tea                                  "
                        "\r\n20   9:00 AM    Tea club                                  "
                        "\r\n"
                        "\r\nhttps://vantorel-calendar.example.org/\r\nCreated 12/1/26");

    const auto file = root.path() / "year.htm";
    // Without --months the whole year is exported. With -o the page goes to the file, so stdout
    // stays empty.
    const auto html = run({"export", "--year", "2026", "--format", "html", "-o", file.string()});
    EXPECT_EQ(html.code, ExitCode::Ok) << html.err;
    EXPECT_EQ(html.out, "");
    const std::string written = test::readFile(file);
    // The characters & and < in a message must be escaped, or "<cake>" would be taken for a tag.
    EXPECT_NE(written.find("<td width=\"76%\">Tea &amp; &lt;cake&gt;</td>"), std::string::npos) << written;
    EXPECT_NE(written.find("Caf&#233; tea"), std::string::npos);
    EXPECT_EQ(written.find("<h2>April</h2>"), written.rfind("<h2>April</h2>")); // the club, once a month

    // JSON needs no --format, while the same command without --json is refused for the lack of
    // one, as the table below checks. The entry stored with notify 0 comes out as "notify":false.
    const auto json = run({"--json", "export", "--year", "2026", "--months", "1"});
    EXPECT_EQ(json.code, ExitCode::Ok) << json.err;
    EXPECT_EQ(json.out, R"({"year":2026,"months":[{"month":1,"name":"January","entries":[)"
                        R"({"date":"2026-01-02","time":null,"text":"Caf)"
                        "\xc3\xa9"
                        R"( tea","category":"S","categoryName":"Special","notify":false,"folder":"Family"},)"
                        R"({"date":"2026-01-20","time":"09:00","text":"Tea club","category":"M",)"
                        R"("categoryName":"Meeting","notify":true,"folder":""}]}]})"
                        "\n");

    struct Bad {
        std::vector<std::string> args;
        int code;
        std::string message;
    };
    // The codes tell two kinds of failure apart: Usage for arguments that are wrong in themselves,
    // Error for a valid command that fails while running. In the last case the folder "no" does
    // not exist, so the output cannot be created.
    const Bad bad[] = {
        {{"export", "--year", "2026", "--months", "13", "--format", "text"},
         ExitCode::Usage,
         "The selected months are invalid. (13)"},
        {{"export", "--year", "2026"}, ExitCode::Usage, "--format text or --format html"},
        {{"export", "--format", "text"}, ExitCode::Usage, "needs --year"},
        {{"export", "--year", "20x6", "--format", "text"}, ExitCode::Usage, "not a year"},
        {{"export", "--year", "2026", "--format", "text", "-o", (root.path() / "no" / "x.txt").string()},
         ExitCode::Error,
         "could not be created"},
    };
    for (const auto &b : bad) {
        const auto outcome = run(b.args);
        EXPECT_EQ(outcome.code, b.code) << outcome.err;
        EXPECT_NE(outcome.err.find(b.message), std::string::npos) << outcome.err;
    }
}

} // namespace
} // namespace vt
