/*
 * Follows a snooze from the typed amount to the stored record and the moment it comes due.
 * parseSnoozeAmount turns text into a number, checkSnoozeAmount bounds it, snoozeRecordFor works
 * out the due time, and snoozeEntryFor stores the record and sets the entry's count to 0. The last
 * test covers local times around clock changes, where one wall time can mean two moments or none.
 */
#include <gtest/gtest.h>

#include "notify/entrybuilder.h"
#include "notify/snoozerequest.h"
#include "platform/localtime.h"
#include "support/testsupport.h"

namespace vt {
namespace {

TEST(SnoozeRequest, AmountParsing)
{
    // Blanks around the number and one sign are allowed, but the text must be a number to its end.
    // 0 and -3 parse all the same, as the range is checked in a separate step. 99999999999 does
    // not fit an int and gives no value rather than a cut one.
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"5", 5},
        {" 12 ", 12},
        {"+7", 7},
        {"0", 0},
        {"-3", -3},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"x", std::nullopt},
        {"5x", std::nullopt},
        {"1.5", std::nullopt},
        {"+", std::nullopt},
        {"+-5", std::nullopt},
        {"--5", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const auto &[typed, expected] : cases)
        EXPECT_EQ(parseSnoozeAmount(typed), expected) << '"' << typed << '"';
}

TEST(SnoozeRequest, AmountCheck)
{
    // 1 to 999 is accepted whatever the unit; an empty message means the amount is good.
    const std::vector<std::pair<int, std::string>> cases = {
        {1, ""},
        {999, ""},
        {0, "The time specified is invalid"},
        {-5, "The time specified is invalid"},
        {1000, "The time specified is invalid"},
        {2147483647, "The time specified is invalid"},
    };
    for (const auto &[amount, message] : cases)
        EXPECT_EQ(checkSnoozeAmount(amount), message) << amount;
}

NotificationEntry birthday(int count = 1)
{
    NotificationEntry e = textEntry("Anna", "Birthday (Age: 30) ", 0);
    e.kind = NotifyKind::Occasion;
    e.count = count;
    return e;
}

TEST(SnoozeRequest, StoresTheRecordAndSpendsTheEntry)
{
    test::ScopedTimeZone tz(test::kNewYork);
    test::TempDataRoot root;
    // The 30 seconds show up in each due time below: nothing is rounded to the minute.
    const std::int64_t now = *localToEpoch(LocalFields{2005, 12, 5, 10, 0, 30});
    struct Case {
        int amount;
        SnoozeUnit unit;
        DateFields due;
    };
    // 999 hours are 41 days and 15 hours: 5 December 10:00:30 becomes 15 January 10:00:30, then 16
    // January 01:00:30.
    const std::vector<Case> cases = {
        {5, SnoozeUnit::Minutes, {2005, 12, 5, 10, 5, 30}},
        {2, SnoozeUnit::Hours, {2005, 12, 5, 12, 0, 30}},
        {999, SnoozeUnit::Hours, {2006, 1, 16, 1, 0, 30}},
    };
    for (const auto &c : cases) {
        auto e = birthday(3);
        const auto r = snoozeRecordFor(e, c.amount, c.unit, now);
        EXPECT_EQ(readDateValue(r.due), c.due) << c.amount;
        EXPECT_EQ(r.text, "Anna");
        EXPECT_EQ(r.caption, "Birthday (Age: 30) ") << "the caption without the snooze suffix";
        EXPECT_EQ(r.count, 3);
    }

    auto e = birthday(2);
    const auto result = snoozeEntryFor(root.path(), e, 20, SnoozeUnit::Minutes, now);
    EXPECT_TRUE(result.stored);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(e.count, 0);
    const auto stored = *readSnoozes(root.path());
    ASSERT_EQ(stored.size(), 1u);
    // A fresh entry is needed for the comparison, as the count of e is 0 by now.
    EXPECT_EQ(stored[0].record, snoozeRecordFor(birthday(2), 20, SnoozeUnit::Minutes, now));
}

TEST(SnoozeRequest, RefusedSnoozesStoreNothing)
{
    test::TempDataRoot root;
    for (const int amount : {0, -1, 1000}) {
        auto e = birthday();
        const auto result = snoozeEntryFor(root.path(), e, amount, SnoozeUnit::Hours, 0);
        EXPECT_FALSE(result.stored);
        EXPECT_EQ(result.message, "The time specified is invalid");
        EXPECT_EQ(e.count, 1);
    }
    // Has to be read before the folder below takes the file's name.
    EXPECT_TRUE(readSnoozes(root.path())->empty());

    // A folder in the way of the file: it can be neither opened nor made.
    std::filesystem::create_directory(root.path() / kSnoozeFileName);
    auto e = birthday();
    const auto result = snoozeEntryFor(root.path(), e, 5, SnoozeUnit::Minutes, 0);
    EXPECT_FALSE(result.stored);
    EXPECT_EQ(result.message, "Snooze cannot be used at this time.");
    EXPECT_EQ(e.count, 1) << "the entry may still be snoozed";
}

// The snooze comes back after the time chosen, across a change of summer
// time, though the file keeps the local date and time of its due moment.
TEST(SnoozeRequest, DueTimeAcrossSummerTimeChanges)
{
    // The cases need a zone rule that changes the clocks on 13 March and 6 November 2005.
    test::ScopedTimeZone tz(test::kNewYork);
    const std::int64_t autumn = *localToEpoch(LocalFields{2005, 11, 6, 0, 0, 0}); // 04:00 UTC, summer time
    const std::int64_t spring = *localToEpoch(LocalFields{2005, 3, 13, 0, 0, 0}); // 05:00 UTC, winter time
    struct Case {
        const char *what;
        std::int64_t snoozedAt;
        int amount;
        SnoozeUnit unit;
        DateFields stored;
    };
    // The autumn cases all end in the second pass through the hour from 01:00 to 02:00, so the
    // stored wall time must be read as winter time. Read as summer time, the 01:40 case would be
    // due at the very moment it was snoozed.
    const std::vector<Case> cases = {
        // 01:50 summer time + 20 minutes is 01:10 winter time.
        {"autumn, 20 minutes", autumn + 110 * 60, 20, SnoozeUnit::Minutes, {2005, 11, 6, 1, 10, 0}},
        // 00:30 summer time + 2 hours is 01:30 winter time.
        {"autumn, 2 hours", autumn + 30 * 60, 2, SnoozeUnit::Hours, {2005, 11, 6, 1, 30, 0}},
        // The first 01:40 (summer time) + 1 hour is the second 01:40.
        {"autumn, inside the repeated hour", autumn + 100 * 60, 1, SnoozeUnit::Hours, {2005, 11, 6, 1, 40, 0}},
        // 01:50 winter time + 20 minutes is 03:10 summer time.
        {"spring, 20 minutes", spring + 110 * 60, 20, SnoozeUnit::Minutes, {2005, 3, 13, 3, 10, 0}},
        {"spring, 2 hours", spring + 30 * 60, 2, SnoozeUnit::Hours, {2005, 3, 13, 3, 30, 0}},
    };
    for (const auto &c : cases) {
        const std::int64_t seconds = c.amount * (c.unit == SnoozeUnit::Hours ? 3600 : 60);
        const auto r = snoozeRecordFor(birthday(), c.amount, c.unit, c.snoozedAt);
        EXPECT_EQ(readDateValue(r.due), c.stored) << c.what;
        EXPECT_EQ(snoozeDueMoment(r.due), c.snoozedAt + seconds) << c.what;
        EXPECT_FALSE(snoozeIsDue(r.due, c.snoozedAt)) << c.what;
        // Due from the exact second on, not one second earlier.
        EXPECT_FALSE(snoozeIsDue(r.due, c.snoozedAt + seconds - 1)) << c.what;
        EXPECT_TRUE(snoozeIsDue(r.due, c.snoozedAt + seconds)) << c.what;
    }
    // A local time the spring change skips (written by another program)
    // counts as if the clock had not jumped: 02:10 is 03:10 summer time.
    EXPECT_EQ(snoozeDueMoment(makeDateValue(2005, 3, 13, 2, 10, 0)), spring + 130 * 60);
    EXPECT_EQ(snoozeDueMoment(DateValue{}), std::nullopt);
}

} // namespace
} // namespace vt
