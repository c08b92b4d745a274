// Export and import back into an empty folder give the same records, byte for
// byte, for every kind of occasion; a second import adds nothing.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "exchange/icsexport.h"
#include "exchange/icsimport.h"
#include "exchangesupport.h"
#include "occasiongen.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "platform/registry.h"
#include "settings/sharedfolders.h"
#include "store/categories.h"
#include "store/events.h"
#include "store/occasiondb.h"
#include "store/occasionfields.h"
#include "store/recordfile.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// Converts by the zone in force at the call, so a ScopedTimeZone must exist first. value() throws
// for a time that cannot be converted.
std::int64_t localMoment(int y, int mo, int d, int h, int mi)
{
    return localToEpoch(LocalFields{y, mo, d, h, mi, 0}).value();
}

OccasionRecord occasion(const DateValue &date, char category, std::int16_t notify, std::string message,
                        DateValue lastNotified = neverNotified())
{
    OccasionRecord r;
    r.date = date;
    r.lastNotified = lastNotified;
    r.category = category;
    r.notify = notify;
    r.message = std::move(message);
    return r;
}

// Builds a record with every date filled in, even where a rule makes no use of it, because the
// round trip compares all the bytes. 7 March 2026 is the first Saturday of its month, which the
// weekly and the weekday rules below rely on.
RecurringRecord recurring(std::int32_t id, int rule, int unit, int every, std::string message)
{
    RecurringRecord r;
    r.id = id;
    // As the editor saves them: start and end keep the picker's time of day.
    r.start = *makeTimeStamp32(2026, 3, 7, 10, 11, 12);
    r.end = *makeTimeStamp32(2027, 6, 30, 17, 45, 0);
    // Differs from the start's 10:11:12 on purpose: a trip that mixed up the two times would
    // change the bytes.
    r.timeOfDay = *makeTimeStamp32(2026, 3, 1, 9, 30, 0);
    r.lastNotified = *makeTimeStamp32(2026, 11, 30, 8, 0, 0);
    r.ruleType = static_cast<std::int16_t>(rule);
    r.unit = static_cast<std::int16_t>(unit);
    r.every = static_cast<std::int16_t>(every);
    r.notify = 1;
    r.hasTime = 1;
    r.category = Category::Meeting;
    r.message = std::move(message);
    // Works out the week fields from the start, so it has to come after the start is set. It is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(fillWeekFields(r));
    return r;
}

// Holds the zone, registry and clock that exports and imports share. The zone is declared before
// the clock, whose moment is converted while the members are initialised.
class RoundTrip : public ::testing::Test {
protected:
    // Leaves shared folders out and passes a fixed moment, so that two exports of the same folder
    // can be compared as text.
    IcsExportResult exportFolder(const std::filesystem::path &folder)
    {
        return exportIcs(registry, IcsExportRequest{folder, false, localMoment(2026, 12, 1, 12, 0)});
    }

    IcsImportResult importInto(const std::filesystem::path &folder, const std::string &text)
    {
        return importIcs(registry, IcsImportRequest{folder, text, false}, clock);
    }

    // Export, import into an empty folder, compare every store file; then
    // import again and check that nothing was added.
    void expectRoundTrip(const std::filesystem::path &from, int expectedEvents)
    {
        // An ASSERT in this helper ends the helper but not the test that called it; the caller's
        // later checks still run. The target folder's name is fixed, so a test can call this just
        // once, or the second call would not start from an empty folder.
        const auto exported = exportFolder(from);
        EXPECT_TRUE(exported.problems.empty());
        ASSERT_EQ(exported.count, expectedEvents);
        const auto file = root.path() / "export.ics";
        test::writeFile(file, exported.text);
        // The parser from outside must find the same number of events, since an export and import
        // with the same misreading of the format would still agree with each other.
        EXPECT_EQ(test::readWithSecondParser(file, expectedEvents), 0);

        const auto to = root.path() / "imported";
        const auto first = importInto(to, exported.text);
        ASSERT_TRUE(first.ok) << first.error;
        EXPECT_EQ(first.added, expectedEvents) << importReport(first);
        EXPECT_EQ(first.notImported, 0) << importReport(first);
        auto expected = test::storeFiles(from);
        expected.erase(kCategoryFileName); // its colours are not exchanged
        auto got = test::storeFiles(to);
        got.erase(kCategoryFileName);
        // Equal counts together with every expected name being found mean that the import made no
        // extra file either.
        ASSERT_EQ(got.size(), expected.size());
        for (const auto &[name, bytes] : expected) {
            ASSERT_TRUE(got.count(name)) << name;
            // Compared as hex, so that a failure shows readable bytes instead of binary data.
            EXPECT_EQ(test::hex(got[name]), test::hex(bytes)) << name;
        }

        const auto second = importInto(to, exported.text);
        EXPECT_TRUE(second.ok);
        EXPECT_EQ(second.added, 0);
        EXPECT_EQ(second.alreadyThere, expectedEvents);
        // The counts alone could hide a rewrite; the stores must also have kept their bytes
        // through the second import.
        auto after = test::storeFiles(to);
        after.erase(kCategoryFileName);
        EXPECT_EQ(after, got);
    }

    test::TempDataRoot root;
    test::ScopedTimeZone tz{test::kBerlin};
    Registry registry{root.path() / "registry.db"};
    ManualClock clock{localMoment(2026, 12, 1, 12, 0)};
};

// Fills one folder with 19 occasions: 6 in the files of single years, 5 annual ones, 1 monthly by
// weekday, 5 recurring, and a daily and a weekly event. Whoever adds another must raise both the
// count passed to expectRoundTrip and the number of UIDs.
TEST_F(RoundTrip, EveryKindOfOccasionComesBackByteForByte)
{
    const auto folder = root.path() / "user";
    std::filesystem::create_directories(folder);
    const auto year2026 = PairLocation::ofYear(folder, 2026);
    const auto annual = PairLocation::annual(folder);
    // Windows-1252 text with a line break, an e acute, a euro sign and the
    // characters TEXT escapes.
    const std::string text = "Dinner, wine; caf\xE9\r\nat 8 \x80 5 \\ \"Anna\"";
    // The stored notice is the advance plus one, so 3 with the hours flag means two hours ahead
    // and is exported as TRIGGER:-PT2H.
    ASSERT_TRUE(appendOccasion(year2026, occasion(makeDateValue(2026, 12, 24, 18, 30,
                                                                DateFlag::HasTime | DateFlag::AdvanceInHours),
                                                  Category::Special, 3, text, dateValueFromEpoch(1796000000)))
                    .ok);
    ASSERT_TRUE(appendOccasion(year2026, occasion(makeDateValue(2026, 7, 1), Category::Meeting, 0, "All day")).ok);
    // Notice off, but its unit kept in the date's flags.
    ASSERT_TRUE(appendOccasion(year2026,
                               occasion(makeDateValue(2026, 7, 2, 9, 0, DateFlag::HasTime | DateFlag::AdvanceInMinutes),
                                        Category::Meeting, 0, "Unit only"))
                    .ok);
    // Two identical records: both come back, neither twice.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(
            appendOccasion(year2026, occasion(makeDateValue(2026, 8, 8), Category::Miscellaneous, 1, "Twice")).ok);
    // Another year means another pair of files, so the import has to sort events by their year.
    ASSERT_TRUE(appendOccasion(PairLocation::ofYear(folder, 1999),
                               occasion(makeDateValue(1999, 12, 31, 23, 59, DateFlag::HasTime), 'O', 1, "Old"))
                    .ok);
    // Birthdays with a year of birth and without; another annual; a custom category.
    ASSERT_TRUE(appendOccasion(annual, occasion(makeDateValue(kBirthYearBase + 1980, 5, 3), Category::Birthday, 8,
                                                "Anna's birthday"))
                    .ok);
    // Without a year of birth the year field holds a marker instead of a year, and that marker
    // must come back too.
    ASSERT_TRUE(
        appendOccasion(annual, occasion(makeDateValue(kNoYearCount, 2, 28), Category::Anniversary, 1, "Wedding day"))
            .ok);
    ASSERT_TRUE(
        appendOccasion(annual, occasion(makeDateValue(2005, 7, 4, 12, 0, DateFlag::HasTime), 'S', 1, "Fireworks")).ok);
    char family = 0;
    // Adds a new category and hands back its one-character code, which the next record needs. The
    // code must survive the trip as well, because it is part of the record's bytes.
    ASSERT_TRUE(saveCustomCategory(folder, -1, "Family", 0, &family).ok);
    ASSERT_TRUE(appendOccasion(annual, occasion(makeDateValue(2010, 9, 9), family, 1, "Family day")).ok);
    ASSERT_TRUE(
        appendOccasion(annual, occasion(makeDateValue(2026, 1, 31, 9, 0, DateFlag::HasTime | DateFlag::MonthlyByDay),
                                        Category::Special, 1, "Rent"))
            .ok);
    // The 2nd Tuesday at 14:30, 15 minutes ahead.
    MonthlyOccasionRecord m;
    // 16 is the advance of 15 plus one; the minutes flag in the date below gives the unit.
    m.notify = 16;
    m.category = Category::Meeting;
    // The place of the seconds carries the flags. 3 February 2026 is the month's first Tuesday, so
    // the second Tuesday comes from weekOfMonth and not from this date.
    m.packedDate = *makeTimeStamp32(2026, 2, 3, 14, 30,
                                    DateFlag::HasTime | DateFlag::MonthlyByWeekday | DateFlag::AdvanceInMinutes);
    m.lastNotified = neverNotifiedStamp();
    // With Sunday as 1, Tuesday is 3; together with the week it is exported as BYDAY=2TU.
    m.weekday = 3;
    m.weekOfMonth = 2;
    m.message = "Team meeting";
    ASSERT_TRUE(appendMonthly(folder, m).ok);

    // The recurring file is the plain sequence of its encoded records, here written directly with
    // ids 1 to 5 in order.
    std::string recur;
    recur += encodeToBytes(recurring(1, RecurRule::Every, RecurUnit::Days, 2, "Every other day"));
    // The end keeps its 17:45 from recurring(), which is why the exported rule reads
    // UNTIL=20270630T174500 and not the end of the day.
    RecurringRecord weeks = recurring(2, RecurRule::Every, RecurUnit::Weeks, 3, "Every three weeks");
    weeks.hasEnd = 1;
    weeks.notify = 3;
    weeks.advanceUnit = 1;
    recur += encodeToBytes(weeks);
    RecurringRecord months = recurring(3, RecurRule::Every, RecurUnit::Months, 1, "Monthly, all day");
    // Without a time the record holds midnight of 1 January 2000 as its time of day; leaving the
    // 9:30 from recurring() would give bytes that do not fit an all-day entry.
    months.hasTime = 0;
    months.timeOfDay = *makeTimeStamp32(2000, 1, 1);
    months.hasEnd = 1;
    recur += encodeToBytes(months);
    recur += encodeToBytes(recurring(4, RecurRule::NthWeekday, RecurUnit::Days, 1, "First Saturday"));
    RecurringRecord yearly = recurring(5, RecurRule::Annually, RecurUnit::Days, 1, "Grandpa");
    yearly.category = Category::Birthday;
    yearly.years = 80;
    recur += encodeToBytes(yearly);
    test::writeFile(folder / kRecurFileName, recur);

    EventRecord daily = makeDailyEvent(7, 0, "Vitamins");
    daily.lastNotified = makeDateValue(2026, 11, 30, 7, 0);
    EventRecord weekly = makeWeeklyEvent(4, 19, 15, "Choir");
    // An event that is switched off is exported all the same and must come back switched off.
    weekly.active = 0;
    test::writeFile(eventFilePath(folder, EventFile::Daily), encodeToBytes(daily));
    test::writeFile(eventFilePath(folder, EventFile::Weekly), encodeToBytes(weekly));

    expectRoundTrip(folder, 19);

    // The custom category came along with its code and name.
    const auto made = findCategoryRecord(root.path() / "imported", family);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, "Family");

    // UIDs: unique, and the same on every export.
    const std::string a = exportFolder(folder).text;
    const std::string b = exportFolder(folder).text;
    std::set<std::string> uids;
    const std::regex uid("\r\nUID:([^\r]+)\r\n");
    for (auto it = std::sregex_iterator(a.begin(), a.end(), uid); it != std::sregex_iterator(); ++it)
        uids.insert((*it)[1]);
    // A set drops repeats, so 19 entries mean that even the two identical "Twice" records have
    // different UIDs.
    EXPECT_EQ(uids.size(), 19u);
    EXPECT_EQ(a, b);
    // The stored Windows-1252 bytes E9 and 80 come out as UTF-8. The line break turns into \n,
    // commas, semicolons and the backslash get a backslash before them, and the quotes stay as
    // they are.
    EXPECT_NE(a.find("SUMMARY:Dinner\\, wine\\; caf\xC3\xA9\\nat 8 \xE2\x82\xAC 5 \\\\ \"Anna\"\r\n"),
              std::string::npos)
        << a;
    // The stored year is kBirthYearBase + 1980; the export takes the base off and starts the
    // yearly rule on the day of birth.
    EXPECT_NE(a.find("DTSTART;VALUE=DATE:19800503\r\nRRULE:FREQ=YEARLY\r\n"), std::string::npos);
    EXPECT_NE(a.find("RRULE:FREQ=MONTHLY;BYDAY=2TU\r\n"), std::string::npos);
    EXPECT_NE(a.find("RRULE:FREQ=WEEKLY;INTERVAL=3;UNTIL=20270630T174500;BYDAY=SA\r\n"), std::string::npos);
    EXPECT_NE(a.find("TRIGGER:-PT2H\r\n"), std::string::npos);
    EXPECT_NE(a.find("CATEGORIES:Family\r\nX-VANTOREL-CATEGORY:{\r\n"), std::string::npos);
}

// Repeats the trip with 500 generated occasions, for mixtures that the hand-made folder does not
// hold.
TEST_F(RoundTrip, GeneratedBenchFolders)
{
    const auto folder = root.path() / "generated";
    bench::writeOccasionFolder(folder, bench::generateOccasions(500, 2026), 2026, localMoment(2026, 6, 15, 12, 0));
    expectRoundTrip(folder, 500);
}

// The same occasion lies in the user's folder and in a shared one, so UIDs drawn from the record
// alone would clash. Exporting must also leave the shared folder untouched.
TEST_F(RoundTrip, SharedFoldersOnlyWhenAskedAndWithUidsOfTheirOwn)
{
    const auto user = root.path() / "user";
    const auto family = root.path() / "family";
    const auto same = occasion(makeDateValue(2026, 12, 24), 'S', 1, "Eve");
    std::filesystem::create_directories(user);
    std::filesystem::create_directories(family);
    ASSERT_TRUE(appendOccasion(PairLocation::ofYear(user, 2026), same).ok);
    ASSERT_TRUE(appendOccasion(PairLocation::ofYear(family, 2026), same).ok);
    SharedFolderRecord share;
    share.id = 1;
    share.title = "Family";
    share.path = family.string();
    // Copies the good entry and points it at a folder that is not created, to stand for a share
    // that cannot be reached.
    SharedFolderRecord gone = share;
    gone.id = 2;
    gone.title = "Gone";
    gone.path = (root.path() / "missing").string();
    test::writeFile(user / SharedFolderList::kFileName, encodeToBytes(share) + encodeToBytes(gone));
    // Clears away a lock file that the append above may have left, so that one found at the end
    // could only come from the export.
    std::filesystem::remove(family / ".vtcal.lock");
    const auto before = test::storeFiles(family);

    // The same list of shared folders is in place, yet without the flag just the user's own
    // occasion is exported.
    EXPECT_EQ(exportFolder(user).count, 1);
    const auto all = exportIcs(registry, IcsExportRequest{user, true, 0});
    EXPECT_EQ(all.count, 2);
    EXPECT_NE(all.text.find("@user.vantorel-calendar\r\n"), std::string::npos);
    EXPECT_NE(all.text.find("@" + folderTag(family) + ".vantorel-calendar\r\n"), std::string::npos);
    // The unreachable folder is named; the shared folder is left as it was.
    ASSERT_EQ(all.problems.size(), 1u);
    EXPECT_NE(all.problems[0].find("Gone"), std::string::npos);
    EXPECT_EQ(test::storeFiles(family), before);
    EXPECT_FALSE(std::filesystem::exists(family / ".vtcal.lock"));
}

} // namespace
} // namespace vt
