#include <filesystem>

#include <gtest/gtest.h>

#include "store/events.h"
#include "store/recordremoval.h"
#include "store/records.h"
#include "store/recurring.h"
#include "support/testsupport.h"

namespace vt {
namespace {

class RecordRemoval : public ::testing::Test {
protected:
    test::TempDataRoot root;

    std::string event(int weekday, int hour, const char *text)
    {
        return encodeToBytes(weekday ? makeWeeklyEvent(weekday, hour, 0, text) : makeDailyEvent(hour, 0, text));
    }
    std::filesystem::path weekly() const { return eventFilePath(root.path(), EventFile::Weekly); }
};

// The listed record goes, whatever happened to the file between listing and
// deleting; a record that is gone takes nothing else with it.
TEST_F(RecordRemoval, EventsRemovedExactlyAsListed)
{
    const std::string a = event(2, 8, "alpha"), b = event(3, 9, "beta"), c = event(4, 10, "gamma");
    test::writeFile(weekly(), a + b + c);

    // At its offset.
    ASSERT_TRUE(deleteEvent(root.path(), EventFile::Weekly, 188, b).ok);
    EXPECT_EQ(test::readFile(weekly()), a + c);

    // Another writer compacted the file meanwhile: "gamma" listed at 376 now
    // sits at 188, and 376 holds nothing; it is found by its bytes.
    test::writeFile(weekly(), a + c);
    ASSERT_TRUE(deleteEvent(root.path(), EventFile::Weekly, 376, c).ok);
    EXPECT_EQ(test::readFile(weekly()), a);

    // The scan stamped the event after it was listed: still the same event.
    EventRecord stamped = decodeEventRecord(a.data());
    stamped.lastNotified = makeDateValue(2026, 5, 1, 8, 0);
    test::writeFile(weekly(), encodeToBytes(stamped) + c);
    ASSERT_TRUE(deleteEvent(root.path(), EventFile::Weekly, 0, a).ok);
    EXPECT_EQ(test::readFile(weekly()), c);

    // What was listed is no longer anywhere: the neighbour at that offset stays.
    const DbResult gone = deleteEvent(root.path(), EventFile::Weekly, 0, b);
    EXPECT_FALSE(gone.ok);
    EXPECT_EQ(gone.message, kCouldNotDelete);
    EXPECT_EQ(test::readFile(weekly()), c);
}

TEST_F(RecordRemoval, DailyEventsAndRecurringById)
{
    const auto daily = eventFilePath(root.path(), EventFile::Daily);
    const std::string a = event(0, 7, "wake"), b = event(0, 22, "sleep");
    test::writeFile(daily, a + b + "partial");
    ASSERT_TRUE(deleteEvent(root.path(), EventFile::Daily, 0, a).ok);
    EXPECT_EQ(test::readFile(daily), b); // a trailing partial record is not kept
    EXPECT_FALSE(deleteEvent(root.path(), EventFile::Daily, 0, "short").ok);

    // Two records that differ only in lastNotified and id: the listed one goes.
    RecurringRecord r;
    r.id = 1;
    r.every = 1;
    r.message = "water plants";
    RecurringRecord twin = r;
    twin.id = 2;
    const std::string one = encodeToBytes(r), two = encodeToBytes(twin);
    test::writeFile(root.path() / kRecurFileName, one + two);
    ASSERT_TRUE(deleteListedRecurring(root.path(), 0, two).ok);
    EXPECT_EQ(test::readFile(root.path() / kRecurFileName), one);
    EXPECT_FALSE(std::filesystem::exists(root.path() / "missing" / kRecurFileName));
    EXPECT_FALSE(deleteListedRecurring(root.path() / "missing", 0, one).ok);
}

} // namespace
} // namespace vt
