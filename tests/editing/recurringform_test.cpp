// The recurring occasion form: its checks and the 204-byte record.

#include <gtest/gtest.h>

#include "editing/recurringform.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "store/recurring.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// Puts a little-endian 32-bit value together from its highest byte down, so the bytes 10 00 00 00
// give 16. The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over
// the others, and the shifts run on an unsigned value so that the top bit may be set. The caller
// must leave four bytes from `at`.
std::int32_t recInt32(const std::string &b, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(v);
}

// The same for two bytes, low byte first; the casts matter for the same reason.
std::int16_t recInt16(const std::string &b, std::size_t at)
{
    return static_cast<std::int16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

// Gives each test a temporary data root, New York time and a clock standing at 10:00 on 20 March
// 2005. Members are initialised in the order they are declared, and that order counts: the path
// needs the root, and the clock's local time must be converted while the zone is already set.
class RecurringFormTest : public ::testing::Test {
protected:
    // The user's own folder comes first, so it has index 0 and the first shared folder index 1.
    // The result points at the fixture's clock and must not outlive the fixture.
    OccasionFormEnv env(std::vector<SharedFolderRecord> shared = {}) const
    {
        OccasionFormEnv e;
        e.folders = FolderSet(user, std::move(shared));
        e.shownYear = 2005;
        e.clock = &clock;
        return e;
    }
    void SetUp() override { std::filesystem::create_directories(user); }

    test::TempDataRoot root;
    test::ScopedTimeZone tz{test::kNewYork};
    std::filesystem::path user = root.path() / "user";
    ManualClock clock{*localToEpoch(LocalFields{2005, 3, 20, 10, 0, 0})};
};

// Saves one filled-in form and compares the record file's raw bytes at fixed offsets. Reading it
// through the store's own code instead could hide a mistake that its writer and reader share.
TEST_F(RecurringFormTest, EveryTwoWeeksIsStoredFieldByField)
{
    // The arguments are the folder's index and the entry's id; id 0 opens the form for a new
    // entry.
    const RecurringForm form = RecurringForm::open(env(), 0, 0);
    RecurringInput in = form.initial();
    in.start = {2005, 3, 30};
    in.endOn = true;
    in.end = {2005, 12, 31};
    in.timeOn = true;
    in.hour = 7;
    in.minute = 45;
    // The trailing space is there to be dropped: the bytes checked below are "Bins out" followed
    // directly by a zero byte.
    in.message = "Bins out ";
    in.categoryRadio = 4;
    in.notifyOn = true;
    in.advance = "15";
    in.advanceUnit = 2;
    in.rule = RecurRule::Every;
    in.every = "2";
    in.unit = RecurUnit::Weeks;
    const RecurringSaveResult r = form.save(in);
    ASSERT_TRUE(r.result.ok) << r.result.message;
    EXPECT_EQ(r.savedId, 1);
    const std::string b = test::readFile(user / kRecurFileName);
    ASSERT_EQ(b.size(), RecurringRecord::kSize);
    EXPECT_EQ(recInt32(b, 0), 1);
    // The start joins two inputs, the chosen day and the time of day: 30 March and 7:45.
    EXPECT_EQ(recInt32(b, 4), *makeTimeStamp32(2005, 3, 30, 7, 45, 0));
    // The end is the chosen day's last second.
    EXPECT_EQ(recInt32(b, 8), *makeTimeStamp32(2005, 12, 31, 23, 59, 59));
    // The time of day sits on 1 January 2000, in winter time.
    EXPECT_EQ(recInt32(b, 12), *makeTimeStamp32(2000, 1, 1, 7, 45, 0));
    // A new entry is stamped with the clock's time at saving, which is exact here because the
    // clock is a manual one.
    EXPECT_EQ(recInt32(b, 16), static_cast<std::int32_t>(clock.now()));
    EXPECT_EQ(b.substr(20, 9), std::string("Bins out\0", 9));
    EXPECT_EQ(recInt16(b, 180), RecurRule::Every);
    EXPECT_EQ(recInt16(b, 182), RecurUnit::Weeks);
    EXPECT_EQ(recInt16(b, 184), 2);
    // By sevens, day 30 falls in week (30 - 1) / 7 + 1 = 5, and the fifth is stored as 1.
    EXPECT_EQ(recInt16(b, 186), 1); // day 30 counts as the first week
    // Weekdays count from Sunday as 1, which makes Wednesday 4.
    EXPECT_EQ(recInt16(b, 188), 4); // Wednesday
    // The notice is stored as the advance plus one: "15" becomes 16. The form takes the one off
    // again, as the reopened form below shows with "15".
    EXPECT_EQ(recInt16(b, 192), 16);
    EXPECT_EQ(recInt16(b, 194), 2);
    EXPECT_EQ(recInt16(b, 196), 1);
    EXPECT_EQ(recInt16(b, 198), 1);
    EXPECT_EQ(b[200], 'O');
    // The last three bytes fill the record up to 204 and must be zero, not leftovers from memory.
    EXPECT_EQ(b.substr(201), std::string(3, '\0'));

    // Opened again by id it reads back as typed.
    const RecurringForm again = RecurringForm::open(env(), 0, 1);
    ASSERT_TRUE(again.editing());
    EXPECT_EQ(again.initial().message, "Bins out");
    EXPECT_EQ(again.initial().start, (CalendarDay{2005, 3, 30}));
    EXPECT_EQ(again.initial().every, "2");
    EXPECT_EQ(again.initial().advance, "15");
}

// Each case makes its change to a form that would otherwise be saved, so the outcome can be put
// down to that change. Refused input must give the expected message and leave no record file
// behind.
TEST_F(RecurringFormTest, ChecksInTheirOrder)
{
    struct Case {
        const char *name;
        std::function<void(RecurringInput &)> change;
        const char *message; // nullptr: saved
    };
    const Case cases[] = {
        {"end before start while checked",
         [](RecurringInput &in) {
             // The refusal relies on the form opening with a start later than 1 March 2005.
             in.endOn = true;
             in.end = {2005, 3, 1};
         },
         RecurringText::StartAfterEnd},
        {"end before start unchecked",
         [](RecurringInput &in) {
             // The same early end date, but with the end left unchecked: the date is then ignored
             // and the entry is saved.
             in.end = {2005, 3, 1};
         },
         nullptr},
        {"end on the start day", [](RecurringInput &in) { in.endOn = true, in.end = in.start; }, nullptr},
        {"no message", [](RecurringInput &in) { in.message = " "; }, OccasionText::NoMessage},
        {"every 0", [](RecurringInput &in) { in.every = "0"; }, RecurringText::EveryZero},
        {"nth weekday with 0 in the disabled box",
         [](RecurringInput &in) {
             // The repeat count belongs to the Every rule. With the weekday rule chosen its box is
             // not checked, so the 0 that the case above refuses does no harm here.
             in.every = "0";
             in.rule = RecurRule::NthWeekday;
         },
         nullptr},
        {"advance 100",
         [](RecurringInput &in) {
             in.notifyOn = true;
             in.advance = "100";
         },
         RecurringText::EveryRange},
        {"start after 2037",
         [](RecurringInput &in) {
             // A signed 32-bit count of seconds since 1970 ends on 19 January 2038, so 1 June of
             // that year has no valid timestamp.
             in.start = {2038, 6, 1};
         },
         OccasionText::InvalidDate},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have saved a file; left in place, it would make the check that a
        // refused entry writes nothing fail.
        std::filesystem::remove(user / kRecurFileName);
        const RecurringForm form = RecurringForm::open(env(), 0, 0);
        RecurringInput in = form.initial();
        // The valid text goes in before the case's change, so that the "no message" case can still
        // replace it with a blank.
        in.message = "Walk";
        c.change(in);
        const RecurringSaveResult r = form.save(in);
        if (!c.message) {
            EXPECT_TRUE(r.result.ok) << r.result.message;
        } else {
            EXPECT_EQ(r.result.message, c.message);
            EXPECT_FALSE(std::filesystem::exists(user / kRecurFileName));
        }
    }
}

// Ids are unique within a folder, not across folders, so an entry is found by folder index and id
// together.
TEST_F(RecurringFormTest, AnEditStaysInItsFolderAndAMissingIdAddsInstead)
{
    const auto share = root.path() / "share";
    std::filesystem::create_directories(share);
    // The folder's own id is 3, but the form is opened with its index in the folder set, which is
    // 1.
    const std::vector<SharedFolderRecord> shared{{3, "S", share.string() + "/", true, true, false}};
    // Both folders hold an id 1.
    for (const auto &folder : {user, share}) {
        RecurringRecord r;
        r.start = *makeTimeStamp32(2005, 1, 1);
        r.every = 1;
        r.message = folder == user ? "mine" : "theirs";
        r.category = 'S';
        // Id 0 asks for a new entry. Each folder is still empty, so both records get id 1.
        ASSERT_TRUE(saveRecurring(folder, r, 0, clock).ok);
    }
    const RecurringForm form = RecurringForm::open(env(shared), 1, 1);
    ASSERT_TRUE(form.editing());
    EXPECT_EQ(form.initial().message, "theirs");
    RecurringInput in = form.initial();
    in.message = "theirs, changed";
    // Index 0 is the user's own folder. When an existing entry is edited this choice must not
    // count: the change goes back to the shared folder, and the user's record with the same id
    // stays as it was.
    in.saveToIndex = 0;
    ASSERT_TRUE(form.save(in).result.ok);
    EXPECT_EQ(findRecurring(user, 1).entry.record.message, "mine");
    EXPECT_EQ(findRecurring(share, 1).entry.record.message, "theirs, changed");

    // No entry has id 42, so the form opens as for a new one and keeps the reason in
    // loadMessage().
    const RecurringForm gone = RecurringForm::open(env(shared), 0, 42);
    EXPECT_FALSE(gone.editing());
    EXPECT_EQ(gone.loadMessage(), RecurMessage::EntryNotFound);
}

// The week of the month is (day - 1) / 7 + 1: day 15 gives 3, while day 30 gives 5, which wraps to
// the 1st, the same as in the saved record. As for the category, 0 turns into 2 under the Every
// rule, whereas 1 under Annually and 4 under NthWeekday stay.
TEST(RecurringFormRules, CaptionsAndCategoryFollowTheRule)
{
    EXPECT_EQ(RecurringForm::nthWeekdayCaption({2005, 3, 30}, 0), "Occur on the 1st Wednesday of every month");
    EXPECT_EQ(RecurringForm::nthWeekdayCaption({2005, 3, 15}, 0), "Occur on the 3rd Tuesday of every month");
    EXPECT_EQ(RecurringForm::categoryForRule(0, RecurRule::Every), 2);
    EXPECT_EQ(RecurringForm::categoryForRule(1, RecurRule::Annually), 1);
    EXPECT_EQ(RecurringForm::categoryForRule(4, RecurRule::NthWeekday), 4);
}

} // namespace
} // namespace vt
