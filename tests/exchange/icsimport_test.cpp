// Importing whole files: nothing is written from a file that is not whole,
// what cannot be imported is reported and the rest is imported.
#include <gtest/gtest.h>

#include "exchange/icsimport.h"
#include "exchangesupport.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "platform/registry.h"
#include "store/recurring.h"

namespace vt {
namespace {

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

TEST_F(Import, AFileThatIsNotWholeWritesNothing)
{
    const std::string whole = test::calendarOf({{"UID:a", "DTSTART;VALUE=DATE:20260101", "SUMMARY:New year"},
                                                {"UID:b", "DTSTART;VALUE=DATE:20260102", "SUMMARY:Second"}});
    for (const std::string &bad : {whole.substr(0, whole.size() / 2), whole.substr(0, whole.rfind("END:")),
                                   std::string("not a calendar"), std::string()}) {
        const auto r = import(bad);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("nothing was imported"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(folder) && !test::storeFiles(folder).empty());
    }
    EXPECT_EQ(import(whole).added, 2);
}

TEST_F(Import, TheReportNamesWhatWasNotImported)
{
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
    EXPECT_EQ(again.added, 1);
    EXPECT_EQ(again.alreadyThere, 1);
    EXPECT_EQ(again.notImported, 2);
    EXPECT_NE(importReport(again).find("only its first occurrence was imported (COUNT)"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder / "vtcal2026.vdb"));
}

} // namespace
} // namespace vt
