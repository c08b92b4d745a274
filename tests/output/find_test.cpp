// Find over a user folder and shared folders built from the record layouts.
#include <gtest/gtest.h>

#include "output/findoccasions.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "settings/sharedfolders.h"
#include "store/events.h"
#include "store/occasiondb.h"
#include "store/occasionpair.h"
#include "store/recurring.h"
#include "support/samplerecords.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// Builds a home folder with a list of four shared folders: two real ones, one whose folder does
// not exist and one with an empty path. The tests write records into the files and then search
// through find(). The shared folders are reached only through the list in home, so SetUp must
// write it before a search.
class Find : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto &f : {home, first, second})
            std::filesystem::create_directories(f);
        SharedFolderRecord a;
        a.id = 1;
        a.title = "First";
        a.path = first.string();
        SharedFolderRecord gone = a;
        gone.id = 2;
        gone.title = "Gone";
        gone.path = (root.path() / "missing").string();
        SharedFolderRecord b = a;
        b.id = 3;
        b.title = "Second";
        b.path = second.string();
        // An empty path must not turn into the working directory.
        SharedFolderRecord empty = a;
        empty.id = 4;
        empty.title = "Empty";
        empty.path = "";
        // The list is the records one after another, and their order here sets the search order
        // and the folder numbers in the results: First is 1 and Second is 3, as Gone keeps its
        // number 2 although it cannot be read.
        test::writeFile(home / SharedFolderList::kFileName,
                        encodeToBytes(a) + encodeToBytes(gone) + encodeToBytes(b) + encodeToBytes(empty));
    }

    void add(const std::filesystem::path &folder, const PairLocation &pair, const OccasionRecord &r)
    {
        ASSERT_TRUE(appendOccasion(pair, r).ok);
        (void)folder;
    }

    std::vector<FindResult> find(const std::string &text, int from, int to, FindOptions options = {})
    {
        FindRequest request;
        request.sources = loadOccasionSources(home);
        request.textUtf8 = text;
        // Both years are included: 2005 to 2005 is a search of one year.
        request.firstYear = from;
        request.lastYear = to;
        request.options = options;
        return findOccasions(registry, request);
    }

    // Must stay ahead of the three paths below, which are built from it in order of declaration.
    test::TempDataRoot root;
    test::ScopedTimeZone tz{test::kBerlin};
    std::filesystem::path home = root.path() / "home";
    std::filesystem::path first = root.path() / "first";
    std::filesystem::path second = root.path() / "second";
    Registry registry{Registry::defaultFile()};
    ManualClock clock{1'100'000'000};
};

// One line for each result, so a failed comparison shows the whole list and its order. An empty
// date still leaves its separators, as in "Tea club |  | Meeting".
std::vector<std::string> rows(const std::vector<FindResult> &results)
{
    std::vector<std::string> out;
    for (const auto &r : results)
        out.push_back(r.message + " | " + r.dateText + " | " + r.occasionText);
    return out;
}

TEST_F(Find, SearchesEveryFolderOnceInItsOrder)
{
    add(home, PairLocation::ofYear(home, 2006), test::sampleOccasion({2006, 3, 7, 0, 0, 0}, 'B', 1, "Tea with Anna"));
    add(first, PairLocation::ofYear(first, 2005), test::sampleOccasion({2005, 12, 24, 0, 0, 0}, 'S', 1, "Tea party"));
    add(second, PairLocation::ofYear(second, 2005), test::sampleOccasion({2005, 1, 2, 0, 0, 0}, 'M', 1, "tea meeting"));
    add(home, PairLocation::ofYear(home, 2005), test::sampleOccasion({2005, 6, 1, 0, 0, 0}, 'M', 1, "Morning tea"));
    add(home, PairLocation::annual(home), test::sampleOccasion({2005, 11, 30, 0, 0, 0}, 'A', 1, "Tea anniversary"));
    add(second, PairLocation::annual(second), test::sampleOccasion({2005, 4, 1, 0, 0, 0}, 'B', 1, "Birthday tea"));
    // Outside the years, or not matching: not found.
    add(home, PairLocation::ofYear(home, 2008), test::sampleOccasion({2008, 1, 1, 0, 0, 0}, 'M', 1, "Tea later"));
    add(home, PairLocation::ofYear(home, 2005), test::sampleOccasion({2005, 6, 2, 0, 0, 0}, 'M', 1, "Coffee"));

    // Start and end are weighed against the years 2005 to 2006. The first series began in 2003 and
    // still runs, so it is found, once and not for each week. The second ended on the last day of
    // 2004 and the third starts in 2007, so both stay out.
    RecurringRecord running = test::sampleRecurring(RecurUnit::Weeks, 1, "Tea club");
    running.start = makeTimeStamp32(2003, 1, 6).value();
    ASSERT_TRUE(saveRecurring(home, running, 0, clock).ok);
    RecurringRecord ended = running;
    ended.message = "Old tea club";
    ended.hasEnd = 1;
    ended.end = makeTimeStamp32(2004, 12, 31).value();
    ASSERT_TRUE(saveRecurring(home, ended, 0, clock).ok);
    RecurringRecord later = running;
    later.message = "Future tea";
    later.start = makeTimeStamp32(2007, 1, 1).value();
    ASSERT_TRUE(saveRecurring(first, later, 0, clock).ok);

    test::writeFile(eventFilePath(home, EventFile::Daily), encodeToBytes(makeDailyEvent(7, 30, "Tea time")));
    test::writeFile(eventFilePath(second, EventFile::Weekly), encodeToBytes(makeWeeklyEvent(2, 16, 5, "Weekly tea")));
    // Lies in the root, outside the listed folders. It matches the text and the year, so a tenth
    // result would show that the empty path had been searched.
    test::writeFile(root.path() / "vtcal2005.vdb",
                    encodeToBytes(test::sampleOccasion({2005, 1, 1, 0, 0, 0}, 'M', 1, "tea in the wrong place")));

    const auto results = find("TEA", 2005, 2006);
    // The order is by kind, then year, then folder, not by date: dated records of 2005 from home,
    // First and Second, then 2006, then yearly ones, recurring series and events. That is why 2
    // January comes after 24 December. Among the events, the weekly one in Second comes ahead of
    // the daily one in home.
    EXPECT_EQ(rows(results), (std::vector<std::string>{
                                 "Morning tea | 6/1/2005 | Meeting",
                                 "Tea party | 12/24/2005 | Special",
                                 "tea meeting | 1/2/2005 | Meeting",
                                 "Tea with Anna | 3/7/2006 | Birthday",
                                 "Tea anniversary | 11/30/XXXX | Anniversary",
                                 "Birthday tea | 4/1/XXXX | Birthday",
                                 "Tea club |  | Meeting",
                                 "Weekly tea | 4:05 PM | Daily/Weekly",
                                 "Tea time | 7:30 AM | Daily/Weekly",
                             }));
    EXPECT_EQ(findSummary(results.size()), "9 occasion(s) found.");
    // Each result knows where it came from.
    EXPECT_EQ(results[1].folderIndex, 1);
    EXPECT_EQ(results[2].folderIndex, 3);
    EXPECT_EQ(results[0].year, 2005);
    EXPECT_EQ(results[4].kind, FindResult::Kind::Annual);
    EXPECT_EQ(results[6].kind, FindResult::Kind::Recurring);
    EXPECT_EQ(results[8].kind, FindResult::Kind::Event);

    // The category switches and "Yearly" and "Daily".
    FindOptions options;
    // The meetings switch takes out three of the nine, among them the series Tea club, and yearly
    // takes out two. Daily takes out both events, the weekly one included, which leaves two.
    options.meetings = false;
    options.yearly = false;
    options.daily = false;
    EXPECT_EQ(rows(find("tea", 2005, 2006, options)), (std::vector<std::string>{
                                                          "Tea party | 12/24/2005 | Special",
                                                          "Tea with Anna | 3/7/2006 | Birthday",
                                                      }));
    // Back to the defaults first, or the switches above would still be off. Case alone drops
    // Morning tea, tea meeting, Birthday tea and Weekly tea; Tea with Anna is outside 2005.
    options = {};
    options.wholeWord = true;
    options.matchCase = true;
    EXPECT_EQ(rows(find("Tea", 2005, 2005, options)),
              (std::vector<std::string>{"Tea party | 12/24/2005 | Special",
                                        "Tea anniversary | 11/30/XXXX | Anniversary", "Tea club |  | Meeting",
                                        "Tea time | 7:30 AM | Daily/Weekly"}));
}

TEST_F(Find, TextTheCodePageCannotHoldFindsNothing)
{
    add(home, PairLocation::ofYear(home, 2005), test::sampleOccasion({2005, 1, 1, 0, 0, 0}, 'M', 1, "Why? Because"));
    // The file holds one byte per character, here 0xE9 for é, while the search text comes in as
    // UTF-8.
    add(home, PairLocation::ofYear(home, 2005), test::sampleOccasion({2005, 1, 2, 0, 0, 0}, 'M', 1, "Caf\xe9"));
    EXPECT_TRUE(find("\xe2\x98\x95", 2005, 2005).empty()); // a cup of coffee: no "?" match
    EXPECT_EQ(find("?", 2005, 2005).size(), 1u);
    EXPECT_EQ(find("CAF\xc3\x89", 2005, 2005).size(), 1u); // UTF-8 É finds the stored é
}

TEST_F(Find, AResultKnowsWhetherItsRecordIsStillThere)
{
    add(home, PairLocation::ofYear(home, 2005), test::sampleOccasion({2005, 1, 1, 0, 0, 0}, 'M', 1, "Keep"));
    add(home, PairLocation::ofYear(home, 2005), test::sampleOccasion({2005, 1, 2, 0, 0, 0}, 'M', 1, "Remove me"));
    RecurringRecord club = test::sampleRecurring(RecurUnit::Weeks, 1, "Club");
    ASSERT_TRUE(saveRecurring(home, club, 0, clock).ok);
    const auto results = find("e", 2005, 2005);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(findResultStillThere(results[0]));
    EXPECT_TRUE(findResultStillThere(results[1]));
    const auto clubs = find("club", 2005, 2005);
    ASSERT_EQ(clubs.size(), 1u);
    EXPECT_TRUE(findResultStillThere(clubs[0]));

    // The first record goes: "Remove me" moves to the first offset, and the
    // result for "Keep" no longer points at its record.
    ASSERT_TRUE(deleteByContent(PairLocation::ofYear(home, 2005), results[0].date, "Keep", 'M').ok);
    // Its offset still holds a record, but another one, so the content has to be compared too.
    EXPECT_FALSE(findResultStillThere(results[0]));
    // The record exists, but at another offset; a new search is needed to point at it again.
    EXPECT_FALSE(findResultStillThere(results[1]));
    ASSERT_TRUE(deleteRecurring(home, clubs[0].recurringId).ok);
    EXPECT_FALSE(findResultStillThere(clubs[0]));
}

} // namespace
} // namespace vt
