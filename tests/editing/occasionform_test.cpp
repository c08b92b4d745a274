// The occasion form: what it loads, what it refuses and the bytes it saves.

#include <gtest/gtest.h>

#include <cstring>

#include "editing/occasionform.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "store/occasiondb.h"
#include "store/records.h"
#include "support/testsupport.h"

namespace vt {
namespace {

using test::ScopedTimeZone;
using test::TempDataRoot;

// Reads the fields as local time, so the zone must be set before the call. The result is
// dereferenced unchecked; pass a local time that exists.
std::int64_t localMoment(int y, int mo, int d, int h = 12, int mi = 0)
{
    return *localToEpoch(LocalFields{y, mo, d, h, mi, 0});
}

// Copied byte by byte because the offset in the string need not be aligned for a double. The
// caller makes sure that eight bytes follow.
double doubleAt(const std::string &bytes, std::size_t at)
{
    double v = 0;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

// Joins two bytes, low byte first. The casts to unsigned char keep a byte of 0x80 or more from
// being widened as a negative number and spoiling the high half.
std::int16_t int16At(const std::string &bytes, std::size_t at)
{
    return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                     (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

class OccasionFormTest : public ::testing::Test {
protected:
    // Folder 0 is the user's own; the shared folders follow from index 1 in the order given. The
    // form gets a pointer to the fixture's clock, so a test can move the time between saves.
    OccasionFormEnv env(int shownYear, std::vector<SharedFolderRecord> shared = {}) const
    {
        OccasionFormEnv e;
        e.folders = FolderSet(user, std::move(shared));
        e.shownYear = shownYear;
        e.clock = &clock;
        return e;
    }
    std::string vdb(const std::string &base) const { return test::readFile(user / (base + ".vdb")); }

    TempDataRoot root;
    // The order of the members matters: the zone is set before clock is initialised, since
    // localMoment works in local time, and root exists before user is derived from it.
    ScopedTimeZone tz{test::kBerlin};
    std::filesystem::path user = root.path() / "user";
    ManualClock clock{localMoment(2005, 6, 15)};

    void SetUp() override { std::filesystem::create_directories(user); }
};

TEST_F(OccasionFormTest, NewOccasionsLandInTheirPairWithTheirBytes)
{
    // stored is the date expected in the record, its last number holding the flags instead of
    // seconds. notifyField is the 16-bit number expected at byte 26.
    struct Case {
        const char *name;
        int radio;
        int occur;
        bool timeOn;
        AdvanceUnit unit;
        bool notify;
        std::string years;
        int month, day;
        const char *file;
        DateFields stored; // second = DateFlags
        std::int16_t notifyField;
    };
    // Birth years are stored with 3000 added: 2005 - 30 = 1975, which gives 4975. A yearly
    // occasion without a count gets a year below 3000, so the two kinds can be told apart.
    const Case cases[] = {
        // A birthday with a count of 30 shown in 2005 keeps the birth year + 3000.
        {"birthday", 0, 1, false, AdvanceUnit::Days, false, "30", 3, 15, "yearly", {4975, 3, 15, 0, 0, 0}, 0},
        {"birthday without count",
         0,
         1,
         false,
         AdvanceUnit::Days,
         false,
         "",
         3,
         15,
         "yearly",
         {2999, 3, 15, 0, 0, 0},
         0},
        // 29 February without a count goes to a leap year below 3000.
        {"29 February", 0, 1, false, AdvanceUnit::Days, false, "", 2, 29, "yearly", {2996, 2, 29, 0, 0, 0}, 0},
        {"timed meeting", 3, 0, true, AdvanceUnit::Days, true, "", 7, 1, "vtcal2005", {2005, 7, 1, 9, 30, 1}, 3},
        // No time, unit hours: the picker's time is kept with flag 8.
        {"hours without time", 2, 0, false, AdvanceUnit::Hours, true, "", 7, 2, "vtcal2005", {2005, 7, 2, 9, 30, 8}, 3},
        {"no flags", 4, 0, false, AdvanceUnit::Days, false, "", 7, 3, "vtcal2005", {2005, 7, 3, 0, 0, 0}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both files of each pair go, so every row starts empty and the size check below can
        // expect exactly one record.
        std::filesystem::remove(user / "yearly.vdb");
        std::filesystem::remove(user / "yearly.idx");
        std::filesystem::remove(user / "vtcal2005.vdb");
        std::filesystem::remove(user / "vtcal2005.idx");
        const OccasionForm form = OccasionForm::newOccasion(env(2005), 0, c.month, c.day);
        OccasionInput in = form.initial();
        in.message = "Party  ";
        in.categoryRadio = c.radio;
        in.occur = c.occur;
        in.timeOn = c.timeOn;
        // 9:30 is entered in every row, yet it is stored only where the time is on or the notice
        // is given in hours; the other rows expect 0:00.
        in.hour = 9;
        in.minute = 30;
        in.unit = c.unit;
        in.notifyOn = c.notify;
        // An advance of 2 is stored as 3, for days and hours alike. A stored 0 is what the rows
        // without notification expect.
        in.advance = "2";
        in.years = c.years;
        const OccasionSaveResult r = form.save(in);
        ASSERT_TRUE(r.result.ok) << r.result.message;
        const std::string bytes = vdb(c.file);
        ASSERT_EQ(bytes.size(), OccasionRecord::kSize);
        // Dates are compared exactly as doubles, so the form must build them the same way as
        // makeDateValue.
        EXPECT_EQ(doubleAt(bytes, 0), makeDateValue(c.stored).date);
        EXPECT_EQ(int16At(bytes, 26), c.notifyField);
        EXPECT_EQ(bytes.substr(28, 6), std::string("Party\0", 6)); // trailing blanks trimmed
        // The result also returns the choices just made. timeGiven follows the time switch, so it
        // is false in the "hours without time" row although a time was stored.
        EXPECT_EQ(r.last.category, c.radio);
        EXPECT_EQ(r.last.timeGiven, c.timeOn);
    }
}

TEST_F(OccasionFormTest, EditKeepsTheBirthYearAndTheNotificationMarkUnlessChanged)
{
    OccasionForm form = OccasionForm::newOccasion(env(2005), 0, 3, 15);
    OccasionInput in = form.initial();
    in.message = "Anna";
    in.categoryRadio = 0;
    in.occur = 1;
    // With 2005 shown, a count of 30 means a birth year of 1975.
    in.years = "30";
    in.notifyOn = true;
    ASSERT_TRUE(form.save(in).result.ok);
    const OccasionRecord saved = decodeOccasionRecord(vdb("yearly").data());

    // Opened in 2006 the count reads 31; a typo fixed keeps year and mark.
    OccasionForm edit = OccasionForm::byOffset(env(2006), 0, PairKind::Annual, 0);
    ASSERT_TRUE(edit.editing());
    EXPECT_EQ(edit.initial().years, "31");
    OccasionInput changed = edit.initial();
    changed.message = "Anna B.";
    ASSERT_TRUE(edit.save(changed).result.ok);
    OccasionRecord now = decodeOccasionRecord(vdb("yearly").data());
    // If the unchanged count were worked out again from the wrong year, the birth year would drift
    // with each edit, so the stored date has to come back exactly.
    EXPECT_EQ(now.date, saved.date);
    EXPECT_EQ(now.lastNotified, saved.lastNotified);
    EXPECT_EQ(now.message, "Anna B.");
    // Still one record long: the edit replaced the record and did not append.
    EXPECT_EQ(vdb("yearly").size(), OccasionRecord::kSize);

    // A changed count moves the birth year; a changed date resets the mark.
    OccasionForm again = OccasionForm::byOffset(env(2006), 0, PairKind::Annual, 0);
    changed = again.initial();
    changed.years = "40";
    changed.day = 16;
    clock.set(localMoment(2006, 6, 1));
    ASSERT_TRUE(again.save(changed).result.ok);
    now = decodeOccasionRecord(vdb("yearly").data());
    // 2006 - 40 = 1966, stored as 4966.
    EXPECT_EQ(readDateValue(now.date)->year, 3000 + 2006 - 40);
    // March 16 of this year lies well before now: announced already.
    EXPECT_NE(now.lastNotified, saved.lastNotified);
}

TEST_F(OccasionFormTest, RefusalsNameTheFieldAndWriteNothing)
{
    // change turns a valid birthday into the case under test, so each refusal has a single cause.
    // A null message marks the row that must be saved.
    struct Case {
        const char *name;
        std::function<void(OccasionInput &)> change;
        const char *message;
        OccasionField field;
    };
    const Case cases[] = {
        {"empty message", [](OccasionInput &in) { in.message = "   "; }, OccasionText::NoMessage,
         OccasionField::Message},
        {"years 0 is fine", [](OccasionInput &in) { in.years = "0"; }, nullptr, OccasionField::None},
        {"years 1000", [](OccasionInput &in) { in.years = "1000"; }, OccasionText::YearsRange, OccasionField::Years},
        {"years text", [](OccasionInput &in) { in.years = "x"; }, OccasionText::YearsRange, OccasionField::Years},
        {"advance 100",
         [](OccasionInput &in) {
             in.notifyOn = true;
             in.advance = "100";
         },
         OccasionText::AdvanceRange, OccasionField::Advance},
        {"31 April", [](OccasionInput &in) { in.month = 4, in.day = 31; }, OccasionText::InvalidDate,
         OccasionField::Date},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The accepted row writes this file, so it is removed before each row; otherwise the check
        // that nothing was written would find the old one.
        std::filesystem::remove(user / "yearly.vdb");
        const OccasionForm form = OccasionForm::newOccasion(env(2005), 0, 3, 15);
        OccasionInput in = form.initial();
        in.message = "Ben";
        // A yearly birthday is used so that the years field takes part in the checks.
        in.categoryRadio = 0;
        in.occur = 1;
        c.change(in);
        const OccasionSaveResult r = form.save(in);
        if (!c.message) {
            EXPECT_TRUE(r.result.ok);
            continue;
        }
        EXPECT_FALSE(r.result.ok);
        EXPECT_EQ(r.result.message, c.message);
        // focus tells the dialog which field to point at, next to the message that it shows.
        EXPECT_EQ(r.focus, c.field);
        EXPECT_FALSE(std::filesystem::exists(user / "yearly.vdb"));
    }
}

TEST_F(OccasionFormTest, SaveToFollowsTheSharedFolderIdAndEditsStayWhereTheyCameFrom)
{
    const auto shareA = root.path() / "a";
    const auto shareB = root.path() / "b";
    std::filesystem::create_directories(shareA);
    std::filesystem::create_directories(shareB);
    // The ids 7 and 9 differ from the positions 1 and 2 on purpose, so mixing up id and index
    // would show. The two records differ in the second flag, which is set for the folder that may
    // be written to.
    std::vector<SharedFolderRecord> shared{{7, "A", shareA.string() + "/", true, true, false},
                                           {9, "B", shareB.string() + "/", true, false, false}};
    // A read-only folder is not offered for a new occasion.
    const OccasionForm form = OccasionForm::newOccasion(env(2005, shared), 1, 5, 5);
    const auto choices = form.saveToChoices();
    // The user's own folder and folder A; B is left out.
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[1].sharedId, 7);
    OccasionInput in = form.initial();
    // The form was opened for folder 1, so that folder is already chosen.
    EXPECT_EQ(in.saveToIndex, 1);
    in.message = "Shared";
    in.categoryRadio = 2;
    in.occur = 0;
    ASSERT_TRUE(form.save(in).result.ok);
    EXPECT_TRUE(std::filesystem::exists(shareA / "vtcal2005.vdb"));

    // Writing into the read-only folder is refused, even when asked for.
    in.saveToIndex = 2;
    const auto refused = form.save(in);
    EXPECT_EQ(refused.result.message, DbMessage::NoPermission);

    // The edit of the record in folder A goes back to folder A, whichever
    // folder the input names.
    OccasionForm edit = OccasionForm::byOffset(env(2005, shared), 1, PairKind::Year, 0);
    ASSERT_TRUE(edit.editing());
    OccasionInput e = edit.initial();
    e.message = "Shared 2";
    // Asks for the user's own folder. The check below that no file appears there shows that an
    // edit ignores this field.
    e.saveToIndex = 0;
    ASSERT_TRUE(edit.save(e).result.ok);
    EXPECT_FALSE(std::filesystem::exists(user / "vtcal2005.vdb"));
    EXPECT_EQ(decodeOccasionRecord(test::readFile(shareA / "vtcal2005.vdb").data()).message, "Shared 2");
}

TEST_F(OccasionFormTest, AnUnreadableRecordBecomesANewOccasion)
{
    // Nothing has been saved in this test, so no record can be read at this offset. The form then
    // opens as a new occasion with the Add caption and keeps a message saying why.
    const OccasionForm form = OccasionForm::byOffset(env(2005), 0, PairKind::Year, 188 * 3);
    EXPECT_FALSE(form.editing());
    EXPECT_FALSE(form.loadMessage().empty());
    EXPECT_STREQ(form.caption(), OccasionText::AddCaption);
}

TEST_F(OccasionFormTest, NewAnnualOccasionsTakeTheirMarkFromTheCurrentYear)
{
    // Shown 2010, today 2005-06-15: a birthday on 1 March has passed this
    // year, so it starts as announced; reckoned in 2010 it would be
    // announced now, three months late.
    const OccasionForm form = OccasionForm::newOccasion(env(2010), 0, 3, 1);
    OccasionInput in = form.initial();
    in.message = "Past this year";
    in.categoryRadio = 0;
    in.occur = 1;
    ASSERT_TRUE(form.save(in).result.ok);
    const OccasionRecord r = decodeOccasionRecord(vdb("yearly").data());
    // neverNotified is the mark of an occasion still to be announced. A date that has passed must
    // get another value, or the notice would come up late.
    EXPECT_NE(r.lastNotified, neverNotified());
}

TEST_F(OccasionFormTest, MonthlyEditKeepsItsWeekAndMark)
{
    // The record is written straight through the store, so loading is tested apart from the form's
    // own saving.
    MonthlyOccasionRecord m;
    m.notify = 1;
    m.category = 'M';
    // Weekday 3 with week 2 gives "2nd Tuesday", so weekdays count from 1 for Sunday. The rule
    // comes from these two fields and not from the day in the date: 3 February 2005 was a
    // Thursday.
    m.weekday = 3;
    m.weekOfMonth = 2;
    m.packedDate = *makeTimeStamp32(2005, 2, 3, 18, 0, DateFlag::MonthlyByWeekday | DateFlag::HasTime);
    // A mark from a notice already given, different from the never-notified value, so losing it in
    // an edit would be noticed.
    m.lastNotified = *makeTimeStamp32(2005, 6, 14, 18, 0, 0);
    m.message = "Club";
    ASSERT_TRUE(appendMonthly(user, m).ok);

    // The record is looked up by its date, message and category instead of an offset, so all three
    // must match what is stored.
    OccasionForm form = OccasionForm::monthlyByContent(env(2005), 0, m.packedDate, "Club", 'M');
    ASSERT_TRUE(form.editing());
    ASSERT_TRUE(form.monthly());
    EXPECT_EQ(form.occurEntries()[0], "Occur on the 2nd Tuesday.");
    EXPECT_EQ(form.initial().occur, 0);
    OccasionInput in = form.initial();
    in.message = "Chess club";
    ASSERT_TRUE(form.save(in).result.ok);
    const std::string bytes = test::readFile(user / "monthly.vdb");
    // One record long, so the edit went back into its place.
    ASSERT_EQ(bytes.size(), MonthlyOccasionRecord::kSize);
    const MonthlyOccasionRecord now = decodeMonthlyOccasionRecord(bytes.data());
    // Changing the message alone must leave the date, its flags and the mark as they were;
    // otherwise a notice already given would come up again.
    EXPECT_EQ(now.packedDate, m.packedDate);
    EXPECT_EQ(now.lastNotified, m.lastNotified);
    EXPECT_EQ(now.weekOfMonth, 2);
    EXPECT_EQ(now.weekday, 3);
    EXPECT_EQ(now.message, "Chess club");

    // A new time resets the mark.
    OccasionForm again = OccasionForm::monthlyByContent(env(2005), 0, m.packedDate, "Chess club", 'M');
    in = again.initial();
    in.hour = 19;
    ASSERT_TRUE(again.save(in).result.ok);
    const MonthlyOccasionRecord later = decodeMonthlyOccasionRecord(test::readFile(user / "monthly.vdb").data());
    // The old mark belonged to 18:00. Once the hour is 19 the occasion has to count as not yet
    // announced.
    EXPECT_EQ(later.lastNotified, neverNotifiedStamp());
    EXPECT_EQ(readTimeStamp32(later.packedDate)->hour, 19);
}

TEST(OccasionFormRules, CategoryOccurAndYears)
{
    // Declared before the form because the environment holds just a pointer to it. These rules
    // need no files, so the folders are left at their default.
    ManualClock clock(0);
    OccasionFormEnv e;
    e.shownYear = 2005;
    e.clock = &clock;
    const OccasionForm form = OccasionForm::newOccasion(e, 0, 1, 1);
    OccasionInput in = form.initial();
    in.categoryRadio = 1;
    // The category suggests how often the occasion occurs: 1 gives yearly, while category 3
    // further down gives 0, a single date.
    EXPECT_EQ(form.occurForCategory(in), 1);
    in.occur = 1;
    EXPECT_TRUE(form.yearsEnabled(in));
    in.categoryRadio = 3;
    EXPECT_EQ(form.occurForCategory(in), 0);
    // The test leaves occur at 1, so it is the category that turns the years field off here.
    EXPECT_FALSE(form.yearsEnabled(in));
    // The first argument is the text just typed, the second the one before it. "0" and "abc" are
    // put back to the earlier text, even when that is empty, while "7" is kept.
    EXPECT_EQ(OccasionForm::yearsAfterLeaving("0", "12"), "12");
    EXPECT_EQ(OccasionForm::yearsAfterLeaving("abc", ""), "");
    EXPECT_EQ(OccasionForm::yearsAfterLeaving("7", "12"), "7");
    EXPECT_EQ(weekdayRuleText(5, 1, 0), "Occur on the 1st Sunday.");
}

} // namespace
} // namespace vt
