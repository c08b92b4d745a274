#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "notify/notificationscan.h"
#include "notify/snoozerequest.h"
#include "notify/snoozestore.h"
#include "platform/registry.h"
#include "store/categories.h"
#include "store/events.h"
#include "store/folderlock.h"
#include "store/occasiondb.h"
#include "store/occasionfields.h"
#include "store/recurring.h"
#include "support/plainscanhost.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// A recurring occasion every day from 1 December 2005 at `hour`:00.
RecurringRecord everyDayAt(int hour, const std::string &message, char category = 0)
{
    RecurringRecord r;
    r.ruleType = RecurRule::Every;
    r.unit = RecurUnit::Days;
    r.every = 1;
    r.start = *makeTimeStamp32(2005, 12, 1, 0, 0, 0);
    r.timeOfDay = *makeTimeStamp32(2005, 12, 1, hour, 0, 0);
    r.hasTime = 1;
    r.notify = 1;
    r.category = category;
    r.message = message;
    return r;
}

// The program around the scan, with what the tests also look at: the
// schedule checks, and a hook that runs while an entry is announced.
class FakeHost : public test::PlainScanHost {
public:
    explicit FakeHost(const std::filesystem::path &root) : PlainScanHost(root / "user", root / "registry.db")
    {
        std::filesystem::create_directories(folder);
        settings.soundFile = "/sounds/alert.wav";
    }

    void announce(NotificationEntry e) override
    {
        PlainScanHost::announce(std::move(e));
        if (onAnnounce)
            onAnnounce();
    }
    void runScheduleCheck() override { ++scheduleChecks; }

    std::vector<std::string> captions() const
    {
        std::vector<std::string> out;
        for (const auto &e : entries)
            out.push_back(e.caption);
        return out;
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto &e : entries)
            out.push_back(e.text);
        return out;
    }

    int scheduleChecks = 0;
    std::function<void()> onAnnounce;
};

class Scan : public ::testing::Test {
protected:
    test::TempDataRoot root;
    test::ScopedTimeZone tz{test::kNewYork};
    ManualClock clock{at(2005, 12, 5, 10, 0)}; // a Monday
    FakeHost host{root.path()};
    NotificationScan scan{host, clock};

    static std::int64_t at(int y, int mo, int d, int h, int mi, int s = 0)
    {
        return *localToEpoch(LocalFields{y, mo, d, h, mi, s});
    }
    void setNow(int y, int mo, int d, int h, int mi) { clock.set(at(y, mo, d, h, mi)); }

    // A stored occasion, entered before its day (never notified).
    OccasionRecord occasion(DateFields date, const std::string &text, char category = 'S', std::int16_t notify = 1)
    {
        OccasionRecord r;
        r.date = makeDateValue(date);
        r.lastNotified = neverNotified();
        r.category = category;
        r.notify = notify;
        r.message = text;
        return r;
    }
    void addDated(const OccasionRecord &r)
    {
        const int year = readDateValue(r.date)->year;
        ASSERT_TRUE(appendOccasion(PairLocation::ofYear(host.folder, year), r).ok);
    }
    void addAnnual(const OccasionRecord &r) { ASSERT_TRUE(appendOccasion(PairLocation::annual(host.folder), r).ok); }

    std::vector<std::string> scanTexts()
    {
        host.entries.clear();
        scan.RunFullScan();
        return host.texts();
    }
};

using Texts = std::vector<std::string>;

TEST_F(Scan, NotifyFieldDecidesWhetherAndWhen)
{
    addDated(occasion({2005, 12, 5, 9, 0, DateFlag::HasTime}, "silent", 'S', 0));
    addDated(occasion({2005, 12, 5, 9, 30, DateFlag::HasTime}, "on time", 'S', 1));
    addDated(occasion({2005, 12, 5, 11, 0, DateFlag::HasTime}, "later", 'S', 1));
    auto late = occasion({2005, 12, 1, 9, 0, DateFlag::HasTime}, "entered late", 'S', 1);
    late.lastNotified = makeDateValue(2005, 12, 4, 12, 0, 0);
    addDated(late);

    EXPECT_EQ(scanTexts(), (Texts{"on time"}));
    EXPECT_EQ(scan.NextCheckTime, makeDateValue(2005, 12, 5, 11, 0, DateFlag::HasTime));
    EXPECT_EQ(host.sounds.size(), 1u);
    EXPECT_EQ(host.scheduleChecks, 1);
    EXPECT_EQ(scanTexts(), Texts{}) << "never twice";

    setNow(2005, 12, 5, 11, 0);
    EXPECT_EQ(scanTexts(), Texts{}) << "the stored time is 11:00:01 (the flag second)";
    setNow(2005, 12, 5, 11, 1);
    EXPECT_EQ(scanTexts(), (Texts{"later"}));
    const auto stored = decodeAll<OccasionRecord>(test::readFile(host.folder / "vtcal2005.vdb"), decodeOccasionRecord);
    EXPECT_EQ(stored[0].lastNotified, neverNotified()) << "notify 0 is never marked";
}

TEST_F(Scan, AnnualCaptionsAndCounts)
{
    setNow(2005, 12, 5, 12, 0);
    addAnnual(occasion({annualStoredYear(2005, 30), 12, 5, 0, 0, 0}, "Anna", 'B'));
    addAnnual(occasion({annualStoredYear(2005, 25), 12, 5, 0, 0, 0}, "Wedding", 'A'));
    addAnnual(occasion({kNoYearCount, 12, 5, 0, 0, 0}, "No year", 'B'));
    addAnnual(occasion({annualStoredYear(2005, 10), 12, 8, 0, 0, 0}, "Ahead", 'A', 4)); // 3 days ahead
    addAnnual(occasion({annualStoredYear(2005, 40), 12, 9, 0, 0, 0}, "Bob", 'B', 5));   // 4 days ahead
    addAnnual(occasion({2005, 12, 7, 0, 0, 0}, "Custom ahead", '{', 3));                // 2 days ahead
    addAnnual(occasion({2004, 2, 29, 0, 0, 0}, "Leap", 'S'));
    addAnnual(occasion({2005, 12, 5, 8, 0, DateFlag::HasTime | DateFlag::AdvanceInHours}, "Hours", 'S', 3));

    scan.RunFullScan();
    EXPECT_EQ(host.captions(),
              (Texts{"Birthday (Age: 30) ", "Anniversary (Years: 25)", "Birthday",
                     "Anniversary - 3 days in advance (Years: 10)", "Birthday - 4 days in advance (Years: 40)",
                     "Miscellaneous - 2 days in advance", "Special"}))
        << "an on-time announcement carries no advance text; a birthday shows the age only at its time";
    EXPECT_TRUE(scan.TodayFlag) << "an annual occasion on today's month and day";

    setNow(2006, 2, 28, 12, 0);
    EXPECT_EQ(scanTexts(), Texts{}) << "29 February is passed over in a common year";
}

// A run of scans, each at its moment, and the captions each announces.
struct ScanStep {
    std::int64_t at;
    std::vector<std::string> captions;
};

// Runs the steps on a fresh folder holding what `add` puts there.
void runSteps(const std::filesystem::path &root, ManualClock &clock, const char *name,
              const std::function<void(const std::filesystem::path &)> &add, const std::vector<ScanStep> &steps)
{
    SCOPED_TRACE(name);
    FakeHost h(root / name);
    add(h.folder);
    NotificationScan run(h, clock);
    for (const auto &step : steps) {
        clock.set(step.at);
        h.entries.clear();
        run.RunFullScan();
        EXPECT_EQ(h.captions(), step.captions) << "at " << step.at;
    }
}

// An annual occasion early in the year (a day occasion early in the month) is
// noticed in advance at the end of the year (month) before.
TEST_F(Scan, AdvanceNoticesReachOverTheYearAndMonthEnd)
{
    const auto annual = [&](OccasionRecord r, DateValue lastNotified) {
        r.lastNotified = lastNotified; // this year's (month's) occurrence was announced
        return [r](const std::filesystem::path &f) { ASSERT_TRUE(appendOccasion(PairLocation::annual(f), r).ok); };
    };
    runSteps(root.path(), clock, "birthday on 2 January, 8 days ahead",
             annual(occasion({annualStoredYear(2026, 30), 1, 2, 0, 0, 0}, "Anna", 'B', 9),
                    makeDateValue(2026, 1, 2, 0, 0, 0)),
             {{at(2026, 12, 24, 23, 59), {}},
              {at(2026, 12, 25, 0, 0), {"Birthday - 8 days in advance (Years: 31)"}},
              {at(2026, 12, 31, 12, 0), {}},
              {at(2027, 1, 1, 12, 0), {}},
              {at(2027, 1, 2, 0, 0), {"Birthday (Age: 31) "}}});
    runSteps(root.path(), clock, "every month on the 2nd, 5 days ahead",
             annual(occasion({2026, 3, 2, 0, 0, DateFlag::MonthlyByDay}, "Rent", 'S', 6),
                    makeDateValue(2026, 11, 2, 0, 0, 0)),
             {{at(2026, 11, 26, 23, 59), {}},
              {at(2026, 11, 27, 8, 0), {"Special - 5 days in advance"}},
              {at(2026, 12, 1, 8, 0), {}},
              {at(2026, 12, 2, 8, 0), {"Special"}},
              {at(2026, 12, 27, 8, 0), {}},
              {at(2026, 12, 28, 8, 0), {"Special - 5 days in advance"}},
              {at(2027, 1, 2, 8, 0), {"Special"}}});
    // 29 February is noticed in the common year before a leap year too.
    runSteps(root.path(), clock, "leap day, 99 days ahead",
             annual(occasion({2024, 2, 29, 0, 0, 0}, "Leap", 'S', 100), makeDateValue(2024, 2, 29, 0, 0, 0)),
             {{at(2027, 11, 21, 23, 59), {}}, {at(2027, 11, 22, 0, 0), {"Special - 99 days in advance"}}});
}

// New York changes its clocks on 8 March and 1 November 2026. A notice in days
// keeps the occasion's time on the clock; one in hours or minutes is that
// much real time before it.
TEST_F(Scan, AdvanceNoticesAcrossTheClockChange)
{
    const auto weeklySunday = [](int month, int day) {
        return [=](const std::filesystem::path &f) {
            RecurringRecord r;
            r.ruleType = RecurRule::Every;
            r.unit = RecurUnit::Weeks;
            r.every = 1;
            r.start = *makeTimeStamp32(2026, month, day, 0, 0, 0);
            r.timeOfDay = *makeTimeStamp32(2026, month, day, 9, 0, 0);
            r.hasTime = 1;
            r.notify = 2; // one day ahead
            r.advanceUnit = 0;
            r.category = 'M';
            r.message = "Service";
            ManualClock saved(*localToEpoch(LocalFields{2026, month, day - 7, 12, 0, 0}));
            ASSERT_TRUE(saveRecurring(f, r, 0, saved).ok);
        };
    };
    const auto record = [this](DateFields date, std::int16_t notify, bool annual) {
        const auto r = occasion(date, "Flight", 'S', notify);
        return [=](const std::filesystem::path &f) {
            const auto pair = annual ? PairLocation::annual(f) : PairLocation::ofYear(f, date.year);
            ASSERT_TRUE(appendOccasion(pair, r).ok);
        };
    };
    constexpr int hours = DateFlag::HasTime | DateFlag::AdvanceInHours;
    constexpr int minutes = DateFlag::HasTime | DateFlag::AdvanceInMinutes;
    runSteps(root.path(), clock, "weekly Sunday 09:00, a day ahead, in spring", weeklySunday(3, 8),
             {{at(2026, 3, 7, 8, 0), {}},
              {at(2026, 3, 7, 9, 0), {"Meeting - 1 day in advance"}},
              {at(2026, 3, 8, 9, 0), {"Meeting"}}});
    runSteps(root.path(), clock, "weekly Sunday 09:00, a day ahead, in autumn", weeklySunday(11, 1),
             {{at(2026, 10, 31, 8, 59), {}}, {at(2026, 10, 31, 9, 0), {"Meeting - 1 day in advance"}}});
    runSteps(root.path(), clock, "dated 09:00, a day ahead, in spring",
             record({2026, 3, 8, 9, 0, DateFlag::HasTime}, 2, false),
             {{at(2026, 3, 7, 8, 59), {}}, {at(2026, 3, 7, 9, 1), {"Special - 1 day in advance"}}});
    // 09:00 summer time is 13:00 UTC; eight hours before is midnight winter
    // time. (A dated occasion's time has its flags in the seconds: the notice
    // comes a few seconds after the minute.)
    runSteps(root.path(), clock, "dated 09:00, 8 hours ahead, in spring", record({2026, 3, 8, 9, 0, hours}, 9, false),
             {{at(2026, 3, 7, 23, 59), {}}, {at(2026, 3, 8, 0, 1), {"Special - 8 hours in advance"}}});
    // 08:00 winter time is 13:00 UTC; eight hours before is the first 01:00.
    runSteps(root.path(), clock, "annual 08:00, 8 hours ahead, in autumn", record({2001, 11, 1, 8, 0, hours}, 9, true),
             {{at(2026, 11, 1, 0, 59), {}}, {at(2026, 11, 1, 0, 0) + 3600, {"Special - 8 hours in advance"}}});
    // 03:30 summer time is 07:30 UTC; 150 minutes before is midnight winter time.
    runSteps(root.path(), clock, "dated 03:30, 150 minutes ahead, in spring",
             record({2026, 3, 8, 3, 30, minutes}, 151, false),
             {{at(2026, 3, 7, 23, 59), {}}, {at(2026, 3, 8, 0, 1), {"Special - 150 minutes in advance"}}});
}

// With the "between" setting the daily repeat of a notice would fall on the
// first second of the occasion's own day; an occasion without a time is due
// then, and is announced as itself, not as a notice.
TEST_F(Scan, AnOccasionWithoutATimeIsDueAtTheFirstSecondOfItsDay)
{
    host.settings.notifyBetweenAdvanceAndDay = true;
    addAnnual(occasion({annualStoredYear(2026, 30), 12, 10, 0, 0, 0}, "Anna", 'B', 2)); // a day ahead
    setNow(2026, 12, 9, 0, 0);
    scan.RunFullScan();
    EXPECT_EQ(host.captions(), (Texts{"Birthday - 1 day in advance (Years: 30)"}));
    setNow(2026, 12, 10, 0, 0);
    host.entries.clear();
    scan.RunFullScan();
    EXPECT_EQ(host.captions(), (Texts{"Birthday (Age: 30) "}));
    clock.advance(10);
    EXPECT_EQ(scanTexts(), Texts{});
}

TEST_F(Scan, BetweenSettingRepeatsTheNoticeDaily)
{
    host.settings.notifyBetweenAdvanceAndDay = true;
    addDated(occasion({2005, 12, 8, 9, 0, DateFlag::HasTime}, "Exam", 'S', 4)); // 3 days ahead
    setNow(2005, 12, 5, 9, 30);
    scan.RunFullScan();
    EXPECT_EQ(host.captions(), (Texts{"Special - 3 days in advance"}));
    EXPECT_EQ(scanTexts(), Texts{});
    EXPECT_EQ(scan.NextCheckTime, makeDateValue(2005, 12, 6, 9, 30, 0)) << "the repeat is scheduled";

    setNow(2005, 12, 6, 9, 31);
    scan.NextCheckTime = farFuture();
    scan.RunFullScan();
    EXPECT_EQ(host.captions(), (Texts{"Special - 2 days in advance"}));
    setNow(2005, 12, 7, 9, 40);
    host.entries.clear();
    scan.RunFullScan();
    EXPECT_EQ(host.captions(), (Texts{"Special - 1 day in advance"}));
    setNow(2005, 12, 8, 9, 1);
    host.entries.clear();
    scan.RunFullScan();
    EXPECT_EQ(host.captions(), (Texts{"Special"}));

    host.settings.notifyBetweenAdvanceAndDay = false;
    addDated(occasion({2005, 12, 12, 9, 0, DateFlag::HasTime}, "Once", 'S', 4));
    setNow(2005, 12, 9, 9, 30);
    EXPECT_EQ(scanTexts(), (Texts{"Once"}));
    setNow(2005, 12, 10, 9, 30);
    EXPECT_EQ(scanTexts(), Texts{}) << "without the setting the notice comes once";
}

TEST_F(Scan, GapOfSeveralDaysAnnouncesEachOnce)
{
    for (int d = 1; d <= 4; ++d)
        addDated(occasion({2005, 12, d, 12, 0, DateFlag::HasTime}, "day " + std::to_string(d)));
    addDated(occasion({2005, 12, 9, 12, 0, DateFlag::HasTime}, "future"));
    // The program was closed from 30 November to 5 December.
    EXPECT_EQ(scanTexts(), (Texts{"day 1", "day 2", "day 3", "day 4"}));
    EXPECT_EQ(scanTexts(), Texts{});
}

TEST_F(Scan, JanuaryAlsoScansTheYearBefore)
{
    addDated(occasion({2005, 12, 31, 23, 0, DateFlag::HasTime}, "New Year's Eve"));
    setNow(2006, 1, 1, 9, 0);
    EXPECT_EQ(scanTexts(), (Texts{"New Year's Eve"}));
}

TEST_F(Scan, DailyAndWeeklyEvents)
{
    std::string daily = encodeToBytes(makeDailyEvent(8, 0, "Pills"));
    test::writeFile(host.folder / "alerts.vdb", daily);
    std::string weekly = encodeToBytes(makeWeeklyEvent(2, 7, 0, "Monday bins")) + // day code 3
                         encodeToBytes(makeWeeklyEvent(3, 7, 0, "Tuesday bins"));
    test::writeFile(host.folder / "weekly.vdb", weekly);

    setNow(2005, 12, 5, 9, 30);
    EXPECT_EQ(scanTexts(), (Texts{"Pills", "Monday bins"}));
    EXPECT_EQ(scanTexts(), Texts{}) << "once a day";
    setNow(2005, 12, 6, 7, 30);
    EXPECT_EQ(scanTexts(), (Texts{"Tuesday bins"}));
    EXPECT_EQ(scan.NextCheckTime, makeDateValue(2005, 12, 6, 8, 0, 0));
}

// A day code of 9 or more fires every day, and the firing writes the event
// back as a daily one at its time.
TEST_F(Scan, AnEventWithAnOutOfRangeDayCodeFiresDailyAndIsWrittenBackNormalised)
{
    auto odd = makeDailyEvent(7, 30, "Odd code");
    odd.date = makeDateValue(1000, 1, 12, 7, 30, 0);
    test::writeFile(host.folder / "alerts.vdb", encodeToBytes(odd));
    EXPECT_EQ(scanTexts(), (Texts{"Odd code"}));
    const auto stored = readEvents(host.folder, EventFile::Daily).at(0).record;
    EXPECT_EQ(stored.date, makeDateValue(1000, 1, 1, 7, 30, 0));
    EXPECT_EQ(stored.lastNotified, dateValueFromEpoch(clock.now()));
    setNow(2005, 12, 6, 7, 30);
    EXPECT_EQ(scanTexts(), (Texts{"Odd code"}));
}

TEST_F(Scan, MonthlyNthWeekday)
{
    MonthlyOccasionRecord m;
    m.notify = 1;
    m.category = 'M';
    m.weekday = 3; // Tuesday
    m.weekOfMonth = 2;
    m.packedDate = *makeTimeStamp32(2005, 2, 3, 14, 30, DateFlag::MonthlyByWeekday | DateFlag::HasTime);
    m.lastNotified = neverNotifiedStamp();
    m.message = "Team";
    ASSERT_TRUE(appendMonthly(host.folder, m).ok);
    m.weekOfMonth = 4;
    m.weekday = 5; // Thursday
    m.message = "Late in the month";
    ASSERT_TRUE(appendMonthly(host.folder, m).ok);

    setNow(2005, 12, 13, 14, 0); // the 2nd Tuesday
    EXPECT_EQ(scanTexts(), Texts{});
    EXPECT_EQ(scan.NextCheckTime, makeDateValue(2005, 12, 13, 14, 30, 0));
    setNow(2005, 12, 13, 14, 30);
    EXPECT_EQ(scanTexts(), (Texts{"Team"}));
    EXPECT_EQ(host.entries[0].kind, NotifyKind::Monthly);
    EXPECT_EQ(scanTexts(), Texts{});
    setNow(2005, 12, 29, 15, 0); // a 5th Thursday: no week of the month
    EXPECT_EQ(scanTexts(), Texts{});
    setNow(2005, 12, 22, 15, 0); // the 4th Thursday
    host.settings.showNotificationDialog = false;
    EXPECT_EQ(scanTexts(), Texts{});
    host.settings.showNotificationDialog = true;
    EXPECT_EQ(scanTexts(), (Texts{"Late in the month"})) << "with the display off it was not marked";
}

TEST_F(Scan, SnoozedEntriesComeBack)
{
    ASSERT_TRUE(appendSnooze(host.folder, {makeDateValue(2005, 12, 5, 9, 50, 0), "first", "Birthday", 1}));
    ASSERT_TRUE(appendSnooze(host.folder, {makeDateValue(2005, 12, 5, 11, 0, 0), "later", "Special", 1}));
    ASSERT_TRUE(appendSnooze(host.folder, {makeDateValue(2005, 12, 5, 9, 55, 0), "second", "Meeting", 2}));
    EXPECT_EQ(scanTexts(), (Texts{"first", "second"}));
    EXPECT_EQ(host.entries[1].count, 3);
    const auto left = *readSnoozes(host.folder);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].record.text, "later");
    EXPECT_EQ(scan.NextCheckTime, makeDateValue(2005, 12, 5, 11, 0, 0));
}

// The stored due time is a local time; the scan takes it as the moment the
// snooze was meant for, also in the hour the autumn change repeats.
TEST_F(Scan, SnoozeAcrossTheAutumnChangeWaitsItsTime)
{
    const std::int64_t snoozedAt = at(2005, 11, 6, 1, 50); // summer time, 05:50 UTC
    clock.set(snoozedAt);
    NotificationEntry e;
    e.text = "Call Anna";
    e.caption = "Birthday";
    e.kind = NotifyKind::Occasion;
    ASSERT_TRUE(snoozeEntryFor(host.folder, e, 20, SnoozeUnit::Minutes, snoozedAt).stored);
    clock.set(snoozedAt + 19 * 60); // 01:09 winter time
    EXPECT_EQ(scanTexts(), Texts{});
    clock.set(snoozedAt + 20 * 60);
    EXPECT_EQ(scanTexts(), (Texts{"Call Anna"}));
}

TEST_F(Scan, DisplaySwitchOffStillMarksAndPlays)
{
    host.settings.showNotificationDialog = false;
    addDated(occasion({2005, 12, 5, 9, 0, DateFlag::HasTime}, "quiet"));
    EXPECT_EQ(scanTexts(), Texts{});
    EXPECT_EQ(host.sounds.size(), 1u);
    host.settings.showNotificationDialog = true;
    EXPECT_EQ(scanTexts(), Texts{}) << "it was marked";
}

TEST_F(Scan, SuspendedScanDoesNothing)
{
    addDated(occasion({2005, 12, 5, 9, 0, DateFlag::HasTime}, "held"));
    scan.SuspendFlag = true;
    EXPECT_EQ(scanTexts(), Texts{});
    EXPECT_EQ(host.scheduleChecks, 0);
    scan.SuspendFlag = false;
    EXPECT_EQ(scanTexts(), (Texts{"held"}));
}

TEST_F(Scan, RecurringAdvanceNoticeThenOccurrence)
{
    RecurringRecord r;
    r.ruleType = RecurRule::Every;
    r.unit = RecurUnit::Days;
    r.every = 1;
    r.start = *makeTimeStamp32(2005, 12, 1, 0, 0, 0);
    r.timeOfDay = *makeTimeStamp32(2005, 12, 1, 10, 0, 0);
    r.hasTime = 1;
    r.notify = 3; // two hours ahead
    r.advanceUnit = 1;
    r.category = 'M';
    r.message = "Stand-up";
    ManualClock saved(at(2005, 12, 5, 7, 0));
    ASSERT_TRUE(saveRecurring(host.folder, r, 0, saved).ok);

    setNow(2005, 12, 5, 8, 0);
    scan.RunFullScan();
    EXPECT_EQ(host.captions(), (Texts{"Meeting - 2 hours in advance"}));
    EXPECT_EQ(host.entries[0].kind, NotifyKind::Recurring);
    EXPECT_EQ(scan.NextCheckTime, dateValueFromEpoch(at(2005, 12, 5, 10, 0)));
    setNow(2005, 12, 5, 10, 0);
    host.entries.clear();
    scan.RunFullScan();
    EXPECT_EQ(host.captions(), (Texts{"Meeting"})) << "the notice does not hide the occurrence";
    EXPECT_EQ(scanTexts(), Texts{});
}

TEST_F(Scan, SharedFolderIsReadOnlyAndMarkedOnce)
{
    const auto shared = root.path() / "shared";
    std::filesystem::create_directories(shared);
    ASSERT_TRUE(host.shares.add(shared.string(), "Family", true, false, {}).ok);
    ASSERT_TRUE(appendOccasion(PairLocation::ofYear(shared, 2005),
                               occasion({2005, 12, 5, 9, 0, DateFlag::HasTime}, "Shared lunch", 'M'))
                    .ok);
    ASSERT_TRUE(appendOccasion(PairLocation::ofYear(shared, 2005),
                               occasion({2005, 12, 7, 9, 0, DateFlag::HasTime}, "Shared trip", 'S', 3))
                    .ok);
    // The last append lost its index entry, and the folder has no lock file:
    // neither is made good in another person's folder.
    std::filesystem::resize_file(PairLocation::ofYear(shared, 2005).idxPath(), OccasionIndexEntry::kSize);
    std::filesystem::remove(shared / FolderLock::kFileName);
    const auto contents = [&] {
        std::map<std::string, std::string> files;
        for (const auto &e : std::filesystem::directory_iterator(shared))
            files[e.path().filename().string()] = test::readFile(e.path());
        return files;
    };
    const auto before = contents();
    scan.RunFullScan();
    EXPECT_EQ(host.captions(), (Texts{"Meeting", "Special - in advance"}));
    EXPECT_EQ(host.entries[0].kind, NotifyKind::Text);
    EXPECT_EQ(host.sharedLast, dateValueFromEpoch(clock.now()));
    EXPECT_EQ(contents(), before) << "shared files are never written, and none is added";
    EXPECT_EQ(scanTexts(), Texts{});

    // The change check reads the folder again (its files are newer than the
    // last scan), and leaves it as it is too.
    ASSERT_TRUE(appendOccasion(PairLocation::ofYear(shared, 2005),
                               occasion({2005, 12, 5, 9, 30, DateFlag::HasTime}, "Shared coffee", 'M'))
                    .ok);
    std::filesystem::resize_file(PairLocation::ofYear(shared, 2005).idxPath(), OccasionIndexEntry::kSize);
    std::filesystem::remove(shared / FolderLock::kFileName);
    host.sharedLast = neverNotified();
    const auto changed = contents();
    host.entries.clear();
    scan.CheckSharedFolders(true);
    EXPECT_EQ(host.texts(), (Texts{"Shared lunch", "Shared trip", "Shared coffee"}));
    EXPECT_EQ(contents(), changed);
}

TEST_F(Scan, AScanAskedForDuringAScanRunsAfterIt)
{
    addDated(occasion({2005, 12, 5, 9, 0, DateFlag::HasTime}, "first"));
    int nested = 0;
    host.onAnnounce = [&] {
        if (nested++ == 0) {
            // What an event loop inside the announcement could do.
            addDated(occasion({2005, 12, 5, 9, 1, DateFlag::HasTime}, "added meanwhile"));
            scan.RunFullScan();
            EXPECT_EQ(host.entries.size(), 1u) << "not inside the running scan";
        }
    };
    scan.RunFullScan();
    EXPECT_EQ(host.texts(), (Texts{"first", "added meanwhile"}));
    EXPECT_EQ(host.scheduleChecks, 2);
}

// A file's entries are announced once the file is done and its lock given
// back, whichever file they come from: what an announcement runs may write
// the folder.
TEST_F(Scan, AnAnnouncementMayWriteTheFolder)
{
    setNow(2005, 12, 13, 14, 30); // the 2nd Tuesday
    addDated(occasion({2005, 12, 13, 9, 0, DateFlag::HasTime}, "Dated"));
    MonthlyOccasionRecord m;
    m.notify = 1;
    m.category = 'M';
    m.weekday = 3;
    m.weekOfMonth = 2;
    m.packedDate = *makeTimeStamp32(2005, 2, 3, 14, 30, DateFlag::MonthlyByWeekday | DateFlag::HasTime);
    m.lastNotified = neverNotifiedStamp();
    m.message = "Monthly";
    ASSERT_TRUE(appendMonthly(host.folder, m).ok);
    ManualClock saved(at(2005, 12, 13, 7, 0));
    ASSERT_TRUE(saveRecurring(host.folder, everyDayAt(10, "Recurring", 'M'), 0, saved).ok);

    host.onAnnounce = [&] { addAnnual(occasion({2005, 1, 1, 0, 0, 0}, "written", 'S', 0)); };
    scan.RunFullScan();
    EXPECT_EQ(host.texts(), (Texts{"Dated", "Monthly", "Recurring"}));
    EXPECT_EQ(test::readFile(host.folder / "yearly.vdb").size(), 3u * OccasionRecord::kSize);
}

// While one is alive, every write past the first byte of a file fails with
// EFBIG, as on a full disk, whether the tests run as root or not (root
// ignores file modes, not this limit).
class FullDisk {
public:
    FullDisk()
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = m_old;
        tiny.rlim_cur = 1;
        m_set = ::setrlimit(RLIMIT_FSIZE, &tiny) == 0;
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
    bool set() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_handler)(int) = SIG_DFL;
    bool m_set = false;
};

// Every store, with one occasion of each due at 9:00 on Monday 5 December
// 2005 (the first Monday of the month).
struct StoreCase {
    const char *name;
    const char *file;
    std::function<void(const std::filesystem::path &)> add;
};

std::vector<StoreCase> storeCases()
{
    const auto dated = [](int year) {
        OccasionRecord r;
        r.date = makeDateValue(year, 12, 5, 9, 0, DateFlag::HasTime);
        r.lastNotified = neverNotified();
        r.category = 'S';
        r.notify = 1;
        r.message = "due";
        return r;
    };
    return {
        {"dated", "vtcal2005.vdb",
         [=](const auto &f) { ASSERT_TRUE(appendOccasion(PairLocation::ofYear(f, 2005), dated(2005)).ok); }},
        {"annual", "yearly.vdb",
         [=](const auto &f) { ASSERT_TRUE(appendOccasion(PairLocation::annual(f), dated(2001)).ok); }},
        {"monthly", "monthly.vdb",
         [](const auto &f) {
             MonthlyOccasionRecord m;
             m.notify = 1;
             m.category = 'M';
             m.weekday = 2; // Monday
             m.weekOfMonth = 1;
             m.packedDate = *makeTimeStamp32(2005, 1, 2, 9, 0, DateFlag::MonthlyByWeekday | DateFlag::HasTime);
             m.lastNotified = neverNotifiedStamp();
             m.message = "due";
             ASSERT_TRUE(appendMonthly(f, m).ok);
         }},
        {"daily event", "alerts.vdb",
         [](const auto &f) { test::writeFile(f / "alerts.vdb", encodeToBytes(makeDailyEvent(9, 0, "due"))); }},
        {"weekly event", "weekly.vdb",
         [](const auto &f) { test::writeFile(f / "weekly.vdb", encodeToBytes(makeWeeklyEvent(2, 9, 0, "due"))); }},
        {"recurring", kRecurFileName,
         [](const auto &f) {
             ManualClock saved(*localToEpoch(LocalFields{2005, 12, 5, 7, 0, 0}));
             ASSERT_TRUE(saveRecurring(f, everyDayAt(9, "due"), 0, saved).ok);
         }},
    };
}

TEST_F(Scan, AnUnwritableMarkAnnouncesOncePerRun)
{
    for (const auto &c : storeCases()) {
        SCOPED_TRACE(c.name);
        setNow(2005, 12, 5, 10, 0);
        FakeHost h(root.path() / c.name);
        c.add(h.folder);
        const std::string before = test::readFile(h.folder / c.file);
        const auto scanFull = [&](NotificationScan &s) {
            h.entries.clear();
            const FullDisk full;
            EXPECT_TRUE(full.set());
            s.RunFullScan();
            return h.texts();
        };

        NotificationScan run(h, clock);
        EXPECT_EQ(scanFull(run), (Texts{"due"}));
        clock.advance(10);
        EXPECT_EQ(scanFull(run), Texts{}) << "not again at the next scan";
        clock.advance(10);
        EXPECT_EQ(scanFull(run), Texts{});
        EXPECT_EQ(h.sounds.size(), 1u);
        EXPECT_EQ(test::readFile(h.folder / c.file), before) << "nothing was written";

        NotificationScan nextRun(h, clock);
        EXPECT_EQ(scanFull(nextRun), (Texts{"due"})) << "a new run announces it once more";
        clock.advance(10);
        EXPECT_EQ(scanFull(nextRun), Texts{});

        // Once the disk takes writes again the mark is written as usual.
        clock.advance(3600);
        NotificationScan healthy(h, clock);
        h.entries.clear();
        healthy.RunFullScan();
        EXPECT_EQ(h.texts(), (Texts{"due"}));
        EXPECT_NE(test::readFile(h.folder / c.file), before);
        NotificationScan afterMark(h, clock);
        h.entries.clear();
        afterMark.RunFullScan();
        EXPECT_EQ(h.texts(), Texts{}) << "marked in the file";
    }
}

TEST_F(Scan, AnUnmarkedDailyEventComesBackTheNextDay)
{
    test::writeFile(host.folder / "alerts.vdb", encodeToBytes(makeDailyEvent(9, 0, "Pills")));
    const auto scanFull = [&] {
        const FullDisk full;
        return scanTexts();
    };
    EXPECT_EQ(scanFull(), (Texts{"Pills"}));
    EXPECT_EQ(scanFull(), Texts{});
    setNow(2005, 12, 6, 9, 0);
    EXPECT_EQ(scanFull(), (Texts{"Pills"})) << "the next occurrence is announced";
    EXPECT_EQ(scanFull(), Texts{});
}

TEST_F(Scan, AReadOnlyUserFolderIsAnnouncedOncePerRun)
{
    addDated(occasion({2005, 12, 5, 9, 0, DateFlag::HasTime}, "Read-only"));
    // Without a lock file, as in a folder this user never wrote to.
    std::filesystem::remove(host.folder / FolderLock::kFileName);
    ::chmod((host.folder / "vtcal2005.vdb").c_str(), 0444);
    ::chmod(host.folder.c_str(), 0555);
    if (::access(host.folder.c_str(), W_OK) == 0) {
        ::chmod(host.folder.c_str(), 0755);
        GTEST_SKIP() << "file modes do not bind this user (root)";
    }
    EXPECT_EQ(scanTexts(), (Texts{"Read-only"}));
    clock.advance(10);
    EXPECT_EQ(scanTexts(), Texts{});
    NotificationScan nextRun(host, clock);
    host.entries.clear();
    nextRun.RunFullScan();
    EXPECT_EQ(host.texts(), (Texts{"Read-only"}));
    ::chmod(host.folder.c_str(), 0755);
}

// Another program rewrites the record between the scan's read and its mark;
// the mark is refused rather than written over what is there now.
class ChangingHost : public FakeHost {
public:
    using FakeHost::FakeHost;
    std::string categoryName(char code, const std::filesystem::path &f) override
    {
        if (changeRecord)
            changeRecord();
        return FakeHost::categoryName(code, f);
    }
    std::function<void()> changeRecord;
};

TEST_F(Scan, ARecordChangedBeforeItsMarkIsAnnouncedOnceAndLeftAsItIs)
{
    ChangingHost h(root.path() / "changing");
    OccasionRecord r = occasion({2005, 12, 5, 9, 0, DateFlag::HasTime}, "Dentist");
    ASSERT_TRUE(appendOccasion(PairLocation::ofYear(h.folder, 2005), r).ok);
    const auto path = h.folder / "vtcal2005.vdb";
    // Each time, a different long-past last-notified date: the occasion
    // stays the same and due, but its bytes are not what the scan read.
    int changes = 0;
    h.changeRecord = [&] {
        r.lastNotified = makeDateValue(2000 + ++changes, 1, 1, 0, 0, 0);
        test::writeFile(path, encodeToBytes(r));
    };
    NotificationScan run(h, clock);
    for (int i = 0; i < 3; ++i) {
        run.RunFullScan();
        clock.advance(10);
    }
    EXPECT_EQ(h.texts(), (Texts{"Dentist"}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(test::readFile(path), encodeToBytes(r)) << "the other program's bytes stand";
}

// A pass is a plain function: it reads and marks files and hands back what
// it found; nothing is announced or changed in the scan until the owner
// applies the result, and a shared pass never marks.
TEST_F(Scan, APassHandsBackWhatItFoundAndTheOwnerAppliesIt)
{
    addDated(occasion({2005, 12, 5, 9, 0, DateFlag::HasTime}, "Dentist"));
    addDated(occasion({2005, 12, 5, 15, 0, DateFlag::HasTime}, "Later"));
    const ScanInput in = scan.takeInput(clock.now());
    PassResult user = scanUserFolder(in);
    ASSERT_EQ(user.entries.size(), 1u);
    EXPECT_EQ(user.entries[0].text, "Dentist");
    EXPECT_EQ(user.count, 1);
    EXPECT_TRUE(user.today);
    EXPECT_EQ(user.nextCheck, makeDateValue(2005, 12, 5, 15, 0, DateFlag::HasTime));
    EXPECT_TRUE(host.entries.empty());
    EXPECT_EQ(scan.NextCheckTime, farFuture());
    EXPECT_TRUE(scanUserFolder(in).entries.empty()) << "the mark is written by the pass";

    scan.applyUserPass(user);
    EXPECT_EQ(host.texts(), (Texts{"Dentist"}));
    EXPECT_EQ(scan.NextCheckTime, makeDateValue(2005, 12, 5, 15, 0, DateFlag::HasTime));

    const auto missing = scanSharedFolder(in, root.path() / "gone");
    EXPECT_TRUE(missing.unreachable);
    EXPECT_TRUE(missing.entries.empty());
}

// Shared passes may come back out of order; SharedLastNotified only moves
// forward, and only for a pass that announced.
TEST_F(Scan, SharedLastNotifiedOnlyMovesForward)
{
    const DateValue start = makeDateValue(2005, 12, 5, 8, 0, 0);
    host.sharedLast = start;
    PassResult quiet;
    scan.applySharePass(quiet, at(2005, 12, 5, 10, 0));
    EXPECT_EQ(host.sharedLast, start);
    PassResult announced;
    announced.sharedAnnounced = true;
    scan.applySharePass(announced, at(2005, 12, 5, 10, 0));
    EXPECT_EQ(host.sharedLast, dateValueFromEpoch(at(2005, 12, 5, 10, 0)));
    scan.applySharePass(announced, at(2005, 12, 5, 9, 0));
    EXPECT_EQ(host.sharedLast, dateValueFromEpoch(at(2005, 12, 5, 10, 0)));
}

// A note of an occasion that could not be marked comes back from the pass
// and keeps it from being announced again once applied.
TEST_F(Scan, UnmarkedNotesComeBackWithTheResult)
{
    test::writeFile(host.folder / "alerts.vdb", encodeToBytes(makeDailyEvent(9, 0, "Pills")));
    PassResult first;
    {
        const FullDisk full;
        first = scanUserFolder(scan.takeInput(clock.now()));
    }
    ASSERT_EQ(first.entries.size(), 1u);
    EXPECT_EQ(first.newlyUnmarked.size(), 1u);
    scan.applyUserPass(first);
    const FullDisk full;
    EXPECT_TRUE(scanUserFolder(scan.takeInput(clock.now())).entries.empty());
}

} // namespace
} // namespace vt
