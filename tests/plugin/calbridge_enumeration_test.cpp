/*
 * Checks what a caller gets when it lists the occasions of a date through the plugin library's
 * handles. The fixture writes occasions, recurring rules and the list of shared folders straight
 * into a temporary data root with the program's own store code, and the tests then read them back
 * through bridge(). Most tests go through occasionsOf or messagesOf, which open a list, read it to
 * its end and close it; those on handle lifetime and message copying call the functions
 * themselves. What is compared is the order of the occasions as well as their contents.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bridgeloader.h"
#include "settings/sharedfolders.h"
#include "store/occasiondb.h"
#include "store/recurring.h"
#include "support/testsupport.h"

namespace vt {
namespace {

using test::bridge;

// What the caller of KalOccGetNextEx receives for one occasion.
struct Got {
    int hour = 0, minute = 0, notify = 0, category = 0, flags = 0;
    std::string message;
    // Compares all six fields, so comparing two vectors of Got checks contents, count and order at
    // once.
    friend bool operator==(const Got &, const Got &) = default;
};

// Lets a failed comparison print readable values. The category appears as a number, since a code
// such as -23 is no printable character.
std::ostream &operator<<(std::ostream &os, const Got &g)
{
    return os << g.hour << ":" << g.minute << " n" << g.notify << " c" << g.category << " f" << g.flags << " '"
              << g.message << "'";
}

// Every occasion of the date; the handle left at the end closes the list.
std::vector<Got> occasionsOf(int year, int month, int day, const char *user = nullptr)
{
    std::vector<Got> out;
    KalOccHandle h = bridge().open(year, month, day, user);
    // 0 stands both for a date without occasions and for a refused argument; callers see an empty
    // list either way.
    if (h == 0)
        return out;
    Got g;
    char message[200];
    // nextEx moves h along the list, and when it returns 0 it leaves h on the last record. The
    // message would lack its zero at 200 characters or more, so the tests keep theirs shorter.
    while (bridge().nextEx(&h, &g.hour, &g.minute, &g.notify, &g.category, message, sizeof message, &g.flags) == 1) {
        g.message = message;
        out.push_back(g);
    }
    // h is no longer the value that open returned, but any handle of the list closes all of it.
    // EXPECT is used because an ASSERT cannot stand in a function that returns a value.
    EXPECT_EQ(bridge().close(h), 1);
    return out;
}

std::vector<std::string> messagesOf(int year, int month, int day, const char *user = nullptr)
{
    std::vector<std::string> out;
    for (const auto &g : occasionsOf(year, month, day, user))
        out.push_back(g.message);
    return out;
}

class CalbridgeEnumeration : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so a library that did not load shows
    // up as one clear message.
    void SetUp() override { ASSERT_TRUE(bridge().complete()) << ::dlerror(); }

    // A dated occasion (year 0: an annual one, kept under a year of its own).
    static void save(const std::filesystem::path &folder, int year, int month, int day, int hour, int minute,
                     int dateFlags, const std::string &message, char category = 'S', std::int16_t notify = 1)
    {
        std::filesystem::create_directories(folder);
        OccasionRecord r;
        // The year 2999 only fills the date of an annual occasion; which pair of files receives
        // the record is decided by year further down.
        r.date = makeDateValue(year ? year : 2999, month, day, hour, minute, dateFlags);
        r.lastNotified = neverNotified();
        r.category = category;
        r.notify = notify;
        r.message = message;
        const auto pair = year ? PairLocation::ofYear(folder, year) : PairLocation::annual(folder);
        // An ASSERT in a helper leaves only the helper: the test goes on after a failed save and
        // will report a missing occasion as well.
        ASSERT_TRUE(appendOccasion(pair, r).ok);
    }

    void recur(const std::filesystem::path &folder, RecurringRecord r)
    {
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(saveRecurring(folder, std::move(r), 0, clock).ok);
    }

    static RecurringRecord rule(const std::string &message, int ruleType, int unit, int every, LocalFields start,
                                bool hasTime = true)
    {
        RecurringRecord r;
        r.message = message;
        r.ruleType = static_cast<std::int16_t>(ruleType);
        r.unit = static_cast<std::int16_t>(unit);
        r.every = static_cast<std::int16_t>(every);
        // The rule keeps its date and its time apart: a start of 2005-01-01 09:15 becomes a date
        // stamp for 2005-01-01 and a time stamp of 09:15 on 2000-01-01. Both results are
        // dereferenced unchecked, so start has to be a valid date.
        r.start = *makeTimeStamp32(start.year, start.month, start.day);
        r.timeOfDay = *makeTimeStamp32(2000, 1, 1, hasTime ? start.hour : 0, hasTime ? start.minute : 0);
        r.hasTime = hasTime ? 1 : 0;
        r.category = 'M';
        r.notify = 3;
        return r;
    }

    // shares.vdb of the default user, listing the folders in this order.
    void share(const std::vector<std::filesystem::path> &folders)
    {
        std::string bytes;
        // Ids count up from 1 in the order of the folders, and the encoded records simply follow
        // one another in the file.
        std::int16_t id = 1;
        for (const auto &f : folders) {
            SharedFolderRecord r;
            r.id = id++;
            r.path = f.string();
            bytes += encodeToBytes(r);
        }
        test::writeFile(root.path() / SharedFolderList::kFileName, bytes);
    }

    test::TempDataRoot root;
    // The recurring dates are checked around a clock change, so the zone must not be that of the
    // machine running the test.
    test::ScopedTimeZone tz{test::kNewYork};
    // Stands at 2004-11-09 11:33:20 UTC, so saving a rule does not depend on the day the tests are
    // run.
    ManualClock clock{1'100'000'000};
};

// Year 0 with month 13 asks for the occasions of every month, year 0 with a real month for the
// annual ones, and a real year for the dated ones together with the recurring rules.
TEST_F(CalbridgeEnumeration, YearAndMonthSelectTheKindOfOccasion)
{
    const auto home = root.path();
    // The month of a monthly occasion does not count: this one and the next, saved in March and
    // July, are both expected for the 15th, and neither among the annual ones of March 15.
    save(home, 0, 3, 15, 9, 0, DateFlag::HasTime | DateFlag::MonthlyByDay, "Rent, every 15th (saved in March)");
    save(home, 0, 7, 15, 0, 0, DateFlag::MonthlyByDay, "Report, every 15th (saved in July)");
    save(home, 0, 3, 15, 8, 30, DateFlag::HasTime, "Birthday on March 15");
    save(home, 0, 4, 15, 8, 30, DateFlag::HasTime, "Birthday on April 15");
    save(home, 0, 3, 16, 0, 0, DateFlag::MonthlyByDay, "Every 16th");
    save(home, 2005, 3, 15, 14, 0, DateFlag::HasTime, "Dentist on 2005-03-15");
    save(home, 2006, 3, 15, 14, 0, DateFlag::HasTime, "Dentist on 2006-03-15");
    recur(home, rule("Daily stand-up", RecurRule::Every, RecurUnit::Days, 1, LocalFields{2005, 1, 1, 9, 15}));

    using Messages = std::vector<std::string>;
    EXPECT_EQ(messagesOf(0, 13, 15),
              (Messages{"Rent, every 15th (saved in March)", "Report, every 15th (saved in July)"}));
    EXPECT_EQ(messagesOf(0, 3, 15), (Messages{"Birthday on March 15"}));
    // Dated occasions come before recurring ones whatever the hour: the dentist at 14:00 precedes
    // the stand-up at 9:15.
    EXPECT_EQ(messagesOf(2005, 3, 15), (Messages{"Dentist on 2005-03-15", "Daily stand-up"}));
    // No year database holds a day of every month, and no occurrence falls
    // in month 13.
    EXPECT_EQ(bridge().open(2005, 13, 15, nullptr), 0);
    EXPECT_EQ(bridge().open(2005, 2, 30, nullptr), 0);
    // The daily rule starts on 2005-01-01 and the dentist has no visit in 2004, so the date is
    // valid but empty, and that also gives 0.
    EXPECT_EQ(bridge().open(2004, 3, 15, nullptr), 0);
}

TEST_F(CalbridgeEnumeration, FieldsOfDatedAndRecurringOccasions)
{
    // The category is a signed char handed over as an int: 0xE9 is 233, and 233 - 256 gives the
    // -23 expected below. The negative notify has to arrive unchanged too.
    save(root.path(), 2005, 6, 1, 18, 45, DateFlag::HasTime | DateFlag::AdvanceInHours, "Caf\xe9", '\xe9', -2);
    save(root.path(), 2005, 6, 1, 0, 0, 0, "All day", '{', 0);
    // From Wednesday 2005-05-04 four weeks lead to 2005-06-01, the day asked for. A rule with a
    // time gives flags 1, one without gives 0 and the time 0:00.
    recur(root.path(), rule("Weekly review", RecurRule::Every, RecurUnit::Weeks, 1, LocalFields{2005, 5, 4, 16, 30}));
    recur(root.path(), rule("Yoga day", RecurRule::Every, RecurUnit::Weeks, 1, LocalFields{2005, 5, 4, 0, 0}, false));
    const std::vector<Got> want = {
        {18, 45, -2, -23, DateFlag::HasTime | DateFlag::AdvanceInHours, "Caf\xe9"},
        {0, 0, 0, '{', 0, "All day"},
        {16, 30, 3, 'M', 1, "Weekly review"},
        {0, 0, 3, 'M', 0, "Yoga day"},
    };
    EXPECT_EQ(occasionsOf(2005, 6, 1), want);
}

// Each rule on a day it falls on and on a day it does not, around the spring
// change of New York (2005-03-13) and on the 15th of a month, where the
// minute before the day would lead the monthly rule a month past it.
TEST_F(CalbridgeEnumeration, RecurringOccasionsOnTheirDates)
{
    struct Case {
        const char *name;
        int ruleType, unit, every;
        LocalFields start;
        LocalFields on, notOn;
    };
    using namespace RecurRule;
    using namespace RecurUnit;
    // Counted from the start: March 1 plus 12 days is March 13, a multiple of 3, while March 14 is
    // not. February 27 plus 14 days is March 13, while March 6 is only one week on. February 29
    // falls on March 1 in 2005, which has no leap day. The unknown rule type 9 acts as a daily
    // one, but not before its start.
    const Case cases[] = {
        {"every 3 days", Every, Days, 3, {2005, 3, 1, 9, 0}, {2005, 3, 13}, {2005, 3, 14}},
        {"every 2 weeks", Every, Weeks, 2, {2005, 2, 27, 9, 30}, {2005, 3, 13}, {2005, 3, 6}},
        {"every month on the 15th", Every, Months, 1, {2005, 1, 15, 10, 0}, {2005, 4, 15}, {2005, 4, 14}},
        {"every 2 months on the 31st", Every, Months, 2, {2005, 1, 31, 7, 0}, {2005, 5, 31}, {2005, 4, 30}},
        // April has no 31st: its occurrence falls on May 1.
        {"every month on the 31st", Every, Months, 1, {2005, 1, 31, 7, 0}, {2005, 5, 1}, {2005, 4, 30}},
        {"2nd Tuesday", NthWeekday, Days, 1, {2005, 8, 9, 9, 0}, {2005, 9, 13}, {2005, 9, 6}},
        {"annually", Annually, Days, 1, {2004, 2, 29, 12, 0}, {2005, 3, 1}, {2005, 2, 28}},
        {"unknown rule: every day", 9, Days, 1, {2005, 1, 1, 6, 5}, {2005, 7, 4}, {2004, 12, 31}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A data root for each case, hiding that of the fixture while it lives; in a common one
        // the rules of earlier cases would turn up among the results.
        test::TempDataRoot own;
        auto r = rule(c.name, c.ruleType, c.unit, c.every, c.start);
        if (c.ruleType == NthWeekday) {
            r.weekOfMonth = 2;
            // Weekdays count from Sunday as 1, so 3 is Tuesday: September 2005 has Tuesdays on the
            // 6th and the 13th, and the second one is wanted.
            r.weekday = 3;
        }
        recur(own.path(), r);
        // The time expected is that of the start in every case, also on March 13, the day the
        // clocks change.
        EXPECT_EQ(occasionsOf(c.on.year, c.on.month, c.on.day),
                  (std::vector<Got>{{c.start.hour, c.start.minute, 3, 'M', 1, c.name}}));
        EXPECT_TRUE(occasionsOf(c.notOn.year, c.notOn.month, c.notOn.day).empty());
    }
}

TEST_F(CalbridgeEnumeration, UserFolderFirstThenSharesInFileOrder)
{
    const auto base = root.path() / "shares";
    const auto alpha = base / "alpha";
    const auto beta = base / "beta";
    save(root.path(), 2005, 3, 15, 9, 0, 1, "home 1");
    // Saved second but an hour earlier than "home 1", to show that the order is that of the file
    // and not of the time.
    save(root.path(), 2005, 3, 15, 8, 0, 1, "home 2");
    recur(root.path(), rule("home recurring", RecurRule::Annually, 0, 1, LocalFields{2001, 3, 15, 7, 0}));
    save(alpha, 2005, 3, 15, 9, 0, 1, "alpha");
    save(beta, 2005, 3, 15, 9, 0, 1, "beta 1");
    recur(beta, rule("beta recurring", RecurRule::Annually, 0, 1, LocalFields{2001, 3, 15, 7, 0}));
    // Saved after the rule of the same folder and still listed before it: each folder gives its
    // dated occasions first, then its recurring ones.
    save(beta, 2005, 3, 15, 9, 0, 1, "beta 2");
    // beta stands before alpha, so sorting by name would fail the test. "gone" does not exist and
    // must be passed over without ending the list.
    share({beta, base / "gone", alpha});

    EXPECT_EQ(messagesOf(2005, 3, 15), (std::vector<std::string>{"home 1", "home 2", "home recurring", "beta 1",
                                                                 "beta 2", "beta recurring", "alpha"}));
}

TEST_F(CalbridgeEnumeration, AFolderWithAMissingRecordGivesNothing)
{
    const auto shared = root.path() / "damaged";
    save(shared, 2005, 3, 15, 9, 0, 1, "whole");
    save(shared, 2005, 3, 15, 10, 0, 1, "cut short");
    recur(shared, rule("shared recurring", RecurRule::Annually, 0, 1, LocalFields{2001, 3, 15, 7, 0}));
    const auto vdb = PairLocation::ofYear(shared, 2005).vdbPath();
    // Leaves the first record whole and 100 bytes of the second, while the index still lists both.
    // The folder then gives neither "whole" nor its recurring rule, but the user's own folder is
    // not affected.
    std::filesystem::resize_file(vdb, OccasionRecord::kSize + 100);
    save(root.path(), 2005, 3, 15, 9, 0, 1, "home");
    share({shared});

    EXPECT_EQ(messagesOf(2005, 3, 15), (std::vector<std::string>{"home"}));
}

// A shared folder is only read: an index an append left short is made up in
// memory, and no lock file or index entry is added to the other person's files.
TEST_F(CalbridgeEnumeration, ASharedFolderIsReadWithoutBeingWritten)
{
    const auto shared = root.path() / "theirs";
    save(shared, 2005, 3, 15, 9, 0, 1, "indexed");
    save(shared, 2005, 3, 15, 10, 0, 1, "appended, entry lost");
    const auto pair = PairLocation::ofYear(shared, 2005);
    // One whole index entry and 5 bytes of the second remain, as after an append that was broken
    // off.
    std::filesystem::resize_file(pair.idxPath(), OccasionIndexEntry::kSize + 5);
    // The saves above may have left a lock file; with it gone, one made by the reading would show
    // up as a new file.
    std::filesystem::remove(shared / FolderLock::kFileName);
    share({shared});
    const auto contents = [&] {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto &e : std::filesystem::directory_iterator(shared))
            files.emplace_back(e.path().filename().string(), test::readFile(e.path()));
        // A directory is walked in no fixed order, so the names are sorted to make two snapshots
        // comparable.
        std::sort(files.begin(), files.end());
        return files;
    };
    const auto untouched = contents();

    EXPECT_EQ(messagesOf(2005, 3, 15), (std::vector<std::string>{"indexed", "appended, entry lost"}));
    EXPECT_EQ(contents(), untouched);
}

TEST_F(CalbridgeEnumeration, HandlesLiveUntilClosedAndNoLonger)
{
    save(root.path(), 2005, 3, 15, 9, 0, 1, "first");
    save(root.path(), 2005, 3, 15, 10, 0, 1, "second");
    // Kept apart from h, which next moves, because the test later comes back to the first record
    // through this value.
    const KalOccHandle opened = bridge().open(2005, 3, 15, nullptr);
    ASSERT_NE(opened, 0);
    const KalOccHandle other = bridge().open(2005, 3, 15, nullptr);
    ASSERT_NE(other, 0);
    EXPECT_NE(other, opened);

    // Values no occasion here has, so that an output written by a refused call would be noticed.
    int hour = -1, minute = -1, notify = -1, category = -1;
    char message[32];
    KalOccHandle h = opened;
    // Every output must be there; nothing moves when one is missing.
    EXPECT_EQ(bridge().next(&h, nullptr, &minute, &notify, &category, message, sizeof message), 0);
    EXPECT_EQ(bridge().next(&h, &hour, &minute, &notify, &category, nullptr, sizeof message), 0);
    EXPECT_EQ(bridge().nextEx(&h, &hour, &minute, &notify, &category, message, sizeof message, nullptr), 0);
    EXPECT_EQ(bridge().next(nullptr, &hour, &minute, &notify, &category, message, sizeof message), 0);
    EXPECT_EQ(h, opened);
    EXPECT_EQ(hour, -1);

    ASSERT_EQ(bridge().next(&h, &hour, &minute, &notify, &category, message, sizeof message), 1);
    EXPECT_EQ(std::string(message), "first");
    ASSERT_EQ(bridge().next(&h, &hour, &minute, &notify, &category, message, sizeof message), 1);
    EXPECT_EQ(std::string(message), "second");
    const KalOccHandle last = h;
    // After the last one: 0 every time, the handle stays on the last record.
    for (int i = 0; i < 3; ++i) {
        // Written afresh in each round, so a call that returns 0 and still touches the buffer is
        // caught every time.
        std::strcpy(message, "untouched");
        EXPECT_EQ(bridge().next(&h, &hour, &minute, &notify, &category, message, sizeof message), 0);
        EXPECT_EQ(h, last);
        EXPECT_EQ(std::string(message), "untouched");
    }
    // The first record can still be read through the value open returned.
    KalOccHandle again = opened;
    ASSERT_EQ(bridge().next(&again, &hour, &minute, &notify, &category, message, sizeof message), 1);
    EXPECT_EQ(std::string(message), "first");

    // Closing through the last record frees the whole list: no handle of it
    // works any more, and closing again fails.
    EXPECT_EQ(bridge().close(h), 1);
    again = opened;
    EXPECT_EQ(bridge().next(&again, &hour, &minute, &notify, &category, message, sizeof message), 0);
    EXPECT_EQ(bridge().close(opened), 0);
    EXPECT_EQ(bridge().close(last), 0);

    // The other list is its own.
    KalOccHandle o = other;
    ASSERT_EQ(bridge().next(&o, &hour, &minute, &notify, &category, message, sizeof message), 1);
    EXPECT_EQ(std::string(message), "first");
    // Closed through the value open returned, after a read through a copy: the list need not be at
    // its end to be closed.
    EXPECT_EQ(bridge().close(other), 1);

    KalOccHandle zero = 0;
    EXPECT_EQ(bridge().next(&zero, &hour, &minute, &notify, &category, message, sizeof message), 0);
    EXPECT_EQ(bridge().close(0), 0);
    EXPECT_EQ(bridge().close(123456789), 0);
    EXPECT_EQ(bridge().close(-1), 0);
}

TEST_F(CalbridgeEnumeration, MessageIsCopiedAsStrncpyDoes)
{
    save(root.path(), 2005, 3, 15, 9, 0, 1, "Twelve chars");
    int hour, minute, notify, category;
    struct Case {
        int size;
        std::string expected; // the buffer's first size + 1 bytes after the call
    };
    // Size 0 writes nothing, 5 cuts and 12 just fits, both without a closing zero, and 16 fills
    // the rest with zeros. The last string needs its length, 12 + 4 + 1 = 17, because it would
    // otherwise end at its first zero.
    const Case cases[] = {
        {0, "#"},
        {5, "Twelv#"},
        {12, "Twelve chars#"},
        {16, std::string("Twelve chars\0\0\0\0#", 17)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        KalOccHandle h = bridge().open(2005, 3, 15, nullptr);
        char buffer[32];
        std::memset(buffer, '#', sizeof buffer);
        ASSERT_EQ(bridge().next(&h, &hour, &minute, &notify, &category, buffer, c.size), 1);
        // Built from a length, since the buffer may hold no zero. The one byte past the size must
        // still be the '#' put there before the call.
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(c.size) + 1), c.expected);
        EXPECT_EQ(bridge().close(h), 1);
    }
}

TEST_F(CalbridgeEnumeration, UsersHaveTheirOwnFolders)
{
    char path[512];
    ASSERT_EQ(bridge().userPath("Anna", path, sizeof path), 1);
    save(path, 2005, 3, 15, 9, 0, 1, "Anna's");
    save(root.path(), 2005, 3, 15, 9, 0, 1, "default");
    EXPECT_EQ(messagesOf(2005, 3, 15, "Anna"), (std::vector<std::string>{"Anna's"}));
    EXPECT_EQ(messagesOf(2005, 3, 15), (std::vector<std::string>{"default"}));
    // A name that would lead out of the data root is refused, so no list is opened.
    EXPECT_EQ(bridge().open(2005, 3, 15, "../Anna"), 0);
}

} // namespace
} // namespace vt
