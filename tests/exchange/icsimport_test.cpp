// Importing whole files: nothing is written from a file that is not whole,
// what cannot be imported is reported and the rest is imported.
#include <gtest/gtest.h>

#include "exchange/icsimport.h"
#include "exchange/storedoccasion.h"
#include "exchangesupport.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "platform/registry.h"
#include "store/recurring.h"

#include <sys/stat.h>

namespace vt {
namespace {

// Runs imports in Berlin time with the clock at noon on 1 December 2026. The zone is declared
// before the clock because the clock's local time is converted while the members are being
// initialised. The target folder is named here but not created.
class Import : public ::testing::Test {
protected:
    IcsImportResult import(const std::string &text, bool firstOnly = false)
    {
        return importIcs(registry, IcsImportRequest{folder, text, firstOnly}, clock);
    }

    test::TempDataRoot root;
    test::ScopedTimeZone tz{test::kBerlin};
    Registry registry{root.path() / "registry.db"};
    ManualClock clock{localToEpoch(LocalFields{2026, 12, 1, 12, 0, 0}).value()};
    std::filesystem::path folder = root.path() / "user";
};

// The whole text is checked before anything is stored: a good first event must not get in when the
// damage comes after it.
TEST_F(Import, AFileThatIsNotWholeWritesNothing)
{
    const std::string whole = test::calendarOf({{"UID:a", "DTSTART;VALUE=DATE:20260101", "SUMMARY:New year"},
                                                {"UID:b", "DTSTART;VALUE=DATE:20260102", "SUMMARY:Second"}});
    // Cuts the text at the last END:VEVENT and closes the calendar again, so the second event
    // stays open inside a calendar that looks finished.
    const std::string unclosedEvent = whole.substr(0, whole.rfind("END:VEVENT")) + "END:VCALENDAR\r\n";
    // In turn: cut in the middle, without its END:VCALENDAR line, with an open event, with a line
    // before the calendar, no calendar at all, and empty.
    for (const std::string &bad : {whole.substr(0, whole.size() / 2), whole.substr(0, whole.rfind("END:")),
                                   unclosedEvent, "junk\r\n" + whole, std::string("not a calendar"), std::string()}) {
        const auto r = import(bad);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("nothing was imported"), std::string::npos);
        // The folder may not exist yet, and listing a missing folder throws, so its existence is
        // asked first.
        EXPECT_FALSE(std::filesystem::exists(folder) && !test::storeFiles(folder).empty());
    }
    // Both events count as new, which shows that the six failed attempts left nothing behind to be
    // taken for duplicates.
    EXPECT_EQ(import(whole).added, 2);
}

TEST_F(Import, TheReportNamesWhatWasNotImported)
{
    // One event of each fate: a weekly rule that can be kept, a COUNT that cannot, a text over the
    // limit of 159 characters, and a character that the stored code page lacks. 7 January 2026 is
    // a Wednesday, so the first rule agrees with its start.
    const std::string text = test::calendarOf(
        {{"UID:ok", "DTSTART:20260107T090000", "RRULE:FREQ=WEEKLY;BYDAY=WE", "SUMMARY:Choir"},
         {"UID:count", "DTSTART:20260107T090000", "RRULE:FREQ=DAILY;COUNT=3", "SUMMARY:Course"},
         {"UID:long", "DTSTART:20260107T090000", "SUMMARY:" + std::string(200, 'y')},
         {"UID:phone", "DTSTART:20260108T090000", "SUMMARY:Call \xE2\x98\x8E Mum"}});
    const auto r = import(text);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.notImported, 3);
    const std::string report = importReport(r);
    // "Skipped" goes with a repeat the calendar cannot express, where the report offers a way out;
    // "refused" goes with text that cannot be stored unchanged.
    EXPECT_NE(report.find("skipped \"Course\" (count): the calendar cannot repeat it: COUNT (--first-only imports "
                          "its first occurrence)"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("refused \"" + std::string(200, 'y') +
                          "\" (long): its text is 200 characters long; the calendar keeps at most 159"),
              std::string::npos)
        << report;
    // Never kept with "?" for the telephone sign.
    EXPECT_NE(report.find("refused \"Call \xE2\x98\x8E Mum\" (phone): its text holds \"\xE2\x98\x8E\", a character "
                          "that Windows-1252 lacks"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("1 imported, 0 already there, 3 not imported"), std::string::npos);
    ASSERT_EQ(readRecurring(folder).size(), 1u);
    EXPECT_EQ(readRecurring(folder)[0].record.id, 1);

    // With --first-only the course comes in once, as a one-time occasion;
    // the text stays refused.
    const auto again = import(text, true);
    // The course is the one added, the choir is already there from the first run, and the long
    // text and the telephone sign make up the two not imported.
    EXPECT_EQ(again.added, 1);
    EXPECT_EQ(again.alreadyThere, 1);
    EXPECT_EQ(again.notImported, 2);
    EXPECT_NE(importReport(again).find("only its first occurrence was imported (COUNT)"), std::string::npos);
    // A one-time occasion goes into the file of its year, here 2026 from the event's start.
    EXPECT_TRUE(std::filesystem::exists(folder / "vtcal2026.vdb"));
}

// A file is read in lines, one event at a time: folded lines are joined, a
// time zone defined after the event that names it still applies, and the
// stores come out as from the same text in memory.
TEST_F(Import, FromAFileInLinesAsFromMemory)
{
    // The text opens with a UTF-8 byte order mark, which the reader has to pass over. Of the two
    // spaces before "the office" the first marks a folded line and is dropped; the second belongs
    // to the text.
    const std::string text = "\xEF\xBB\xBF" +
                             test::calendarOf({{"UID:zone", "DTSTART;TZID=Custom/Plus5:20260107T150000",
                                                "SUMMARY:Call with", "  the office"},
                                               {"UID:day", "DTSTART;VALUE=DATE:20260110", "SUMMARY:Market"}});
    const std::string zone = "BEGIN:VTIMEZONE\r\nTZID:Custom/Plus5\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                             "TZOFFSETFROM:+0500\r\nTZOFFSETTO:+0500\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
    std::string withZoneLast = text;
    // Put in just before the calendar's end, the zone comes after the event that names it, so
    // times cannot be settled for good while the event is being read.
    withZoneLast.insert(withZoneLast.rfind("END:VCALENDAR"), zone);
    const auto file = root.path() / "phone.ics";
    test::writeFile(file, withZoneLast);

    // The text stays empty and the path is given instead; that is how a request asks for reading
    // from a file.
    IcsImportRequest fromFile{folder, {}, false, file};
    const auto r = importIcs(registry, fromFile, clock);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.added, 2);
    const auto occasions = readFolderOccasions(folder, true).occasions;
    ASSERT_EQ(occasions.size(), 2u);
    for (const auto &o : occasions) {
        const auto &record = std::get<OccasionRecord>(o.record);
        // Picks the timed call by its day, so the test does not depend on the order in which the
        // occasions are read.
        if (readDateValue(record.date)->day != 7)
            continue;
        // 15:00 at +05:00 is 11:00 in Berlin.
        EXPECT_EQ(readDateValue(record.date), (DateFields{2026, 1, 7, 11, 0, DateFlag::HasTime}));
        EXPECT_EQ(record.message, "Call with the office");
    }
    // A folder of its own is needed: in the first one both events would count as already there and
    // nothing would be written to compare.
    const auto inMemory = root.path() / "memory";
    ASSERT_TRUE(importIcs(registry, IcsImportRequest{inMemory, withZoneLast, false}, clock).ok);
    EXPECT_EQ(test::storeFiles(inMemory), test::storeFiles(folder));
}

// Opening a pipe that has no writer normally blocks, so an import that did not check the file's
// kind first could hang here. The missing file has to get a different reason, and both errors must
// say that nothing was imported.
TEST_F(Import, OnlyARegularFileIsRead)
{
    const auto fifo = root.path() / "pipe.ics";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const auto &[path, words] :
         {std::pair{fifo, "is not a regular file"}, std::pair{root.path() / "missing.ics", "could not be read"}}) {
        IcsImportRequest request{folder, {}, false, path};
        const auto r = importIcs(registry, request, clock);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(words), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("nothing was imported"), std::string::npos) << r.error;
    }
}

} // namespace
} // namespace vt
