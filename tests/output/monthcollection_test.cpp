// The month collection of output: order, filters and the recurring walk.
#include <gtest/gtest.h>

#include <algorithm>

#include "output/monthcollection.h"
#include "platform/clock.h"
#include "settings/sharedfolders.h"
#include "store/occasiondb.h"
#include "store/occasionpair.h"
#include "store/recurring.h"
#include "support/samplerecords.h"
#include "support/testsupport.h"

namespace vt {
namespace {

class Collect : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(home); }

    void add(const PairLocation &pair, const OccasionRecord &r) { ASSERT_TRUE(appendOccasion(pair, r).ok); }

    void addRecurring(const std::filesystem::path &folder, RecurringRecord r)
    {
        ASSERT_TRUE(saveRecurring(folder, std::move(r), 0, clock).ok);
    }

    std::vector<std::string> month(int year, int m, OutputFilter filter = {})
    {
        CollectRequest request;
        request.sources = loadOccasionSources(home);
        request.year = year;
        request.filter = std::move(filter);
        std::vector<std::string> out;
        for (const auto &e : collectMonth(request, m)) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%d %02d:%02d%s ", e.when.day, e.when.hour, e.when.minute,
                          e.hasTime ? "" : "*");
            out.push_back(buf + e.message);
        }
        return out;
    }

    test::TempDataRoot root;
    test::ScopedTimeZone tz{test::kNewYork};
    std::filesystem::path home = root.path() / "home";
    ManualClock clock{1'100'000'000};
};

TEST_F(Collect, DatedBeforeAnnualOnEqualTimesAndSharedFoldersInTheirPlace)
{
    const auto share = root.path() / "share";
    std::filesystem::create_directories(share);
    SharedFolderRecord s;
    s.id = 1;
    s.title = "Share";
    s.path = share.string();
    SharedFolderRecord gone = s;
    gone.id = 2;
    gone.path = "";
    test::writeFile(home / SharedFolderList::kFileName, encodeToBytes(gone) + encodeToBytes(s));

    add(PairLocation::annual(home), test::sampleOccasion({2005, 3, 5, 9, 0, DateFlag::HasTime}, 'B', 1, "annual"));
    add(PairLocation::ofYear(home, 2005), test::sampleOccasion({2005, 3, 5, 9, 0, DateFlag::HasTime}, 'M', 1, "dated"));
    add(PairLocation::ofYear(home, 2005), test::sampleOccasion({2005, 3, 1, 0, 0, 0}, 'S', 0, "first, no time"));
    add(PairLocation::ofYear(share, 2005),
        test::sampleOccasion({2005, 3, 5, 9, 0, DateFlag::HasTime}, 'M', 1, "shared"));
    add(PairLocation::annual(share), test::sampleOccasion({2005, 3, 5, 8, 59, DateFlag::HasTime}, 'O', 1, "early"));
    // A day of every month is not written; another month is not this one.
    add(PairLocation::annual(home),
        test::sampleOccasion({2005, 3, 5, 0, 0, DateFlag::MonthlyByDay}, 'M', 1, "every month"));
    add(PairLocation::ofYear(home, 2005), test::sampleOccasion({2005, 4, 5, 0, 0, 0}, 'M', 1, "April"));
    // A file in the working directory is never read for the empty path.
    test::writeFile(root.path() / "vtcal2005.vdb",
                    encodeToBytes(test::sampleOccasion({2005, 3, 2, 0, 0, 0}, 'M', 1, "wrong place")));

    EXPECT_EQ(month(2005, 3), (std::vector<std::string>{"1 00:00* first, no time", "5 08:59 early", "5 09:00 dated",
                                                        "5 09:00 shared", "5 09:00 annual"}));

    OutputFilter filter;
    filter.notificationsOnly = true;
    filter.birthdays = false;
    filter.days = {5};
    EXPECT_EQ(month(2005, 3, filter), (std::vector<std::string>{"5 08:59 early", "5 09:00 dated", "5 09:00 shared"}));
}

TEST_F(Collect, RecurringOccurrencesFollowTheirRule)
{
    // Every Monday from Monday 7 March 2005, 9:00.
    addRecurring(home, test::sampleRecurring(RecurUnit::Weeks, 1, "Mondays"));
    RecurringRecord yearly = test::sampleRecurring(RecurUnit::Days, 1, "Yearly");
    yearly.ruleType = RecurRule::Annually;
    yearly.start = makeTimeStamp32(2001, 5, 20).value();
    addRecurring(home, yearly);
    RecurringRecord later = test::sampleRecurring(RecurUnit::Days, 1, "Starts in June");
    later.start = makeTimeStamp32(2005, 6, 15).value();
    addRecurring(home, later);

    EXPECT_EQ(month(2005, 3), (std::vector<std::string>{"7 09:00 Mondays", "14 09:00 Mondays", "21 09:00 Mondays",
                                                        "28 09:00 Mondays"}));
    // The annual rule once, in its own month only; the later series not yet.
    EXPECT_EQ(month(2005, 5), (std::vector<std::string>{"2 09:00 Mondays", "9 09:00 Mondays", "16 09:00 Mondays",
                                                        "20 09:00 Yearly", "23 09:00 Mondays", "30 09:00 Mondays"}));
    EXPECT_TRUE(month(2004, 5) == std::vector<std::string>{"20 09:00 Yearly"});
    EXPECT_EQ(month(2005, 6).back(), "30 09:00 Starts in June");
    EXPECT_EQ(month(2005, 6)[2], "15 09:00 Starts in June");

    // Days 1 and 8 in a month whose Mondays are the 2nd, 9th, ...: none, and
    // the walk ends.
    OutputFilter filter;
    filter.days = {1, 8};
    EXPECT_TRUE(month(2005, 5, filter).empty());
    // Months the recurring time stamps cannot reach have no occurrences.
    EXPECT_TRUE(month(2040, 5).empty());
    EXPECT_TRUE(month(1800, 5).empty());
}

TEST_F(Collect, ManyLongMessagesComeBackWholeInTheirOrder)
{
    // More records than one piece of the file, and more message text than
    // one block of the collection; each minute holds several records.
    std::vector<std::string> expected;
    for (int i = 0; i < 600; ++i) {
        const int day = 28 - i % 28;
        const int minute = (i / 28) % 3;
        std::string text = std::to_string(i) + " " + std::string(150, static_cast<char>('a' + i % 26));
        add(PairLocation::ofYear(home, 2005),
            test::sampleOccasion({2005, 2, day, 10, minute, DateFlag::HasTime}, 'M', 1, text));
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d 10:%02d ", day, minute);
        expected.push_back(buf + text);
    }
    // By day and minute; records of the same minute in file order.
    std::stable_sort(expected.begin(), expected.end(), [](const std::string &a, const std::string &b) {
        const auto key = [](const std::string &s) { return std::stoi(s) * 100 + std::stoi(s.substr(s.find(':') + 1)); };
        return key(a) < key(b);
    });
    EXPECT_EQ(month(2005, 2), expected);
}

} // namespace
} // namespace vt
