// The viewer's list, its texts and the deletions of the viewer, the Remove
// Occasions list and a tile's line, with other writers in between.

#include <gtest/gtest.h>

#include "editing/occasionviewer.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "store/occasiondb.h"
#include "store/occasionfields.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// Any non-zero flags put the time at 9:00, so even a record flagged only MonthlyByDay carries that
// hour; with no flags the time is 0:00. A test that needs another time has to rebuild the date
// itself.
OccasionRecord occasion(int y, int mo, int d, const std::string &message, char category = 'S', std::int16_t notify = 1,
                        int flags = 0)
{
    OccasionRecord r;
    r.date = makeDateValue(y, mo, d, flags ? 9 : 0, 0, flags);
    r.lastNotified = neverNotified();
    r.category = category;
    r.notify = notify;
    r.message = message;
    return r;
}

// Keeps the order of the entries, so the comparisons below check the order of a list as well as
// what is in it.
std::vector<std::string> messages(const std::vector<ViewerEntry> &entries)
{
    std::vector<std::string> out;
    for (const auto &e : entries)
        out.push_back(e.record.message);
    return out;
}

// Members are built in the order they are declared: user needs root, and folders needs user.
// Moving root below either would read it before it exists.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(user); }
    // A failed ASSERT_TRUE in here leaves add() but not the test that called it, which would run
    // on with a record missing.
    void add(const PairLocation &pair, const OccasionRecord &r) { ASSERT_TRUE(appendOccasion(pair, r).ok); }

    test::TempDataRoot root;
    test::ScopedTimeZone tz{test::kBerlin};
    std::filesystem::path user = root.path() / "user";
    FolderSet folders{user, {}};
};

TEST_F(ViewerTest, TheListReadsTheYearItWasFilledFor)
{
    add(PairLocation::ofYear(user, 2005), occasion(2005, 3, 7, "this year"));
    add(PairLocation::ofYear(user, 2009), occasion(2009, 3, 7, "shown year"));
    // The stored year 2999 takes no part in the match: this record has to turn up in both the 2005
    // list and the 2009 list, ahead of the records of the year's own file.
    add(PairLocation::annual(user), occasion(2999, 3, 7, "every year", 'B'));
    // Stored on the same month and day, yet expected in none of the three lists: a record flagged
    // MonthlyByDay is left out of the viewer.
    add(PairLocation::annual(user), occasion(2005, 3, 7, "monthly", 'S', 1, DateFlag::MonthlyByDay));
    add(PairLocation::ofYear(user, 2005), occasion(2005, 3, 7, "silent", 'S', 0));
    add(PairLocation::ofYear(user, 2005), occasion(2005, 3, 7, "ahead", 'S', 3));

    // Today's list in 2005 while the calendar shows 2009.
    const auto today = collectViewerEntries(folders, {2005, 3, 7, ViewerMode::All});
    EXPECT_EQ(messages(today), (std::vector<std::string>{"every year", "this year", "silent", "ahead"}));
    // Of the three records in the 2005 file, notify values 1 and 3 pass this mode and 0 drops out.
    const auto notify = collectViewerEntries(folders, {2005, 3, 7, ViewerMode::Notifications});
    EXPECT_EQ(messages(notify), (std::vector<std::string>{"every year", "this year", "ahead"}));
    EXPECT_EQ(messages(collectViewerEntries(folders, {2009, 3, 7, ViewerMode::All})),
              (std::vector<std::string>{"every year", "shown year"}));
}

TEST_F(ViewerTest, TextsOfAnEntry)
{
    ManualClock clock(*localToEpoch(LocalFields{2005, 3, 1, 12, 0, 0}));
    ViewerEntry e;
    e.kind = PairKind::Annual;
    // The expected ages fit a birth in 1970, which is 3000 less than the stored 4970: 34 on 1
    // March 2005 and 35 once the clock reaches midnight on 15 March.
    e.record = occasion(4970, 3, 15, "Ann", 'B', 4, DateFlag::HasTime | DateFlag::AdvanceInHours);
    // The helper can give no time but 9:00, so the date is made again with 14:05 and the same two
    // flags.
    e.record.date = makeDateValue(4970, 3, 15, 14, 5, DateFlag::HasTime | DateFlag::AdvanceInHours);
    ViewerTexts t = viewerTexts(e, "Birthday", false, clock);
    EXPECT_EQ(t.annual, "Birthday (Age: 34) ");
    EXPECT_EQ(t.time, "2:05 PM");
    // The notify value is one more than the advance it stands for: 4 with AdvanceInHours reads as
    // 3 hours, and 2 without that flag, further down, as 1 day.
    EXPECT_EQ(t.advance, "3 hours in advance.");
    EXPECT_EQ(t.notify, "YES");
    clock.set(*localToEpoch(LocalFields{2005, 3, 15, 0, 0, 0}));
    EXPECT_EQ(viewerTexts(e, "Birthday", true, clock).annual, "Birthday (Age: 35) ");
    // The third argument picks the 24-hour form, which ends in a space; the 12-hour form above
    // does not.
    EXPECT_EQ(viewerTexts(e, "Birthday", true, clock).time, "14:05 ");
    e.record.notify = 2;
    e.record.date = makeDateValue(2005, 3, 15);
    // The category is still 'B' here, so it is the Year kind that empties the annual text, not the
    // category.
    e.kind = PairKind::Year;
    t = viewerTexts(e, "Special", true, clock);
    EXPECT_EQ(t.advance, "1 day in advance.");
    EXPECT_EQ(t.time, "< None >");
    EXPECT_EQ(t.annual, "");
    EXPECT_EQ(viewerCaption(true, 3, 7, 2005, 0), "Occasions - 7 March 2005");
    EXPECT_EQ(viewerCaption(false, 3, 7, 2005, 0), "Occasions - March 7, 2005");
}

TEST_F(ViewerTest, DeletionRemovesWhatWasShownAfterAnotherWriterCompacted)
{
    const PairLocation pair = PairLocation::ofYear(user, 2005);
    add(pair, occasion(2005, 1, 2, "earlier"));
    add(pair, occasion(2005, 3, 7, "first"));
    add(pair, occasion(2005, 3, 7, "second"));
    const auto listed = collectViewerEntries(folders, {2005, 3, 7, ViewerMode::All});
    ASSERT_EQ(listed.size(), 2u);

    // Another program removes the earlier record: every offset moves.
    ASSERT_TRUE(deleteByContent(pair, occasion(2005, 1, 2, "x").date, "earlier", 'S').ok);
    // The viewer's "second" now sits where "first" was listed.
    const DbResult r = deleteViewerEntry(folders, 2005, listed[1]);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(messages(collectViewerEntries(folders, {2005, 3, 7, ViewerMode::All})),
              (std::vector<std::string>{"first"}));
    // Deleting it again finds nothing, and says so.
    const DbResult again = deleteViewerEntry(folders, 2005, listed[1]);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.message, DbMessage::OccasionNotDeleted);
}

TEST_F(ViewerTest, RemoveListAndTileLinesSurviveACompaction)
{
    const PairLocation year = PairLocation::ofYear(user, 2005);
    const PairLocation annual = PairLocation::annual(user);
    add(year, occasion(2005, 1, 2, "earlier"));
    add(year, occasion(2005, 3, 7, "meeting"));
    add(annual, occasion(2999, 3, 7, "birthday", 'B'));
    add(annual, occasion(2999, 3, 7, "monthly", 'S', 1, DateFlag::MonthlyByDay));
    // Year records come first, then annual ones marked "Y: ". The record of 2 January and the
    // monthly one must not be offered for 7 March.
    const auto items = listRemovable(user, 2005, 3, 7);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "meeting");
    EXPECT_EQ(items[1].text, "Y: birthday");

    ASSERT_TRUE(deleteByContent(year, occasion(2005, 1, 2, "x").date, "earlier", 'S').ok);
    // The listed offset of "meeting" no longer holds it: nothing of it is
    // removed, and the person is told.
    const DbResult stale = removeItems(user, 2005, {items[0].deletion});
    EXPECT_FALSE(stale.ok);
    EXPECT_EQ(stale.message, DbMessage::OccasionNotDeleted);

    // A tile line whose offset went stale is still removed by content.
    OccasionLineRef line{0, 'C', occasion(2005, 3, 7, "").date, "meeting", 'S', 188, 0};
    ASSERT_TRUE(removeLine(folders, 2005, line).ok);
    EXPECT_TRUE(listRemovable(user, 2005, 3, 7).size() == 1);
    const DbResult gone = removeLine(folders, 2005, line);
    EXPECT_EQ(gone.message, DbMessage::OccasionNotDeleted);

    // A weekly line, or a line of a read-only folder, is never removed.
    line.source = 'W';
    EXPECT_FALSE(removeLine(folders, 2005, line).ok);
}

TEST_F(ViewerTest, RecurringLineRemovalClearsItsColour)
{
    ManualClock clock(*localToEpoch(LocalFields{2005, 3, 1, 12, 0, 0}));
    RecurringRecord r;
    r.start = *makeTimeStamp32(2005, 1, 1);
    r.every = 1;
    r.message = "daily";
    r.category = 'S';
    std::int32_t id = 0;
    // Passing 0 stores a new record, and its id comes back through the last argument.
    ASSERT_TRUE(saveRecurring(user, r, 0, clock, FolderAccess::Writable, &id).ok);
    std::int32_t cleared = 0;
    // A recurring line is identified by its id, so the date stays empty and the offset 0.
    OccasionLineRef line{0, 'R', {}, "daily", 'S', 0, id};
    // Removal reports the id through the callback, and dropping the colour is left to whoever
    // passed it in.
    ASSERT_TRUE(removeLine(folders, 2005, line, [&cleared](std::int32_t i) { cleared = i; }).ok);
    EXPECT_EQ(cleared, id);
    EXPECT_TRUE(readRecurring(user).empty());
    // The target is worked out from the line alone, so it still answers after the record has gone.
    EXPECT_EQ(editTargetOf(line).kind, EditTarget::Kind::Recurring);
}

} // namespace
} // namespace vt
