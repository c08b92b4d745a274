// Reading single VEVENTs: which kind holds each rule, and what no kind holds.
#include <gtest/gtest.h>

#include "exchange/vevent.h"
#include "exchangesupport.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "store/occasionfields.h"

namespace vt {
namespace {

using Status = VEventRead::Status;

// Feeds small VEVENTs to occasionFromVEvent and compares the kind, record, status and problem text
// that come back. The helper wraps loose property lines into a calendar and supplies the options
// that most tests share: the fixture's clock, a small category lookup and the first-occurrence
// switch. The test of the carried record goes another way: it writes an occasion out with
// occasionToVEvent and reads that text back, first as it is and then edited. Expected times are
// local to the fixture's New York zone.
class VEventReading : public ::testing::Test {
protected:
    VEventRead read(const std::vector<std::string> &lines, bool firstOnly = false)
    {
        VEventReadOptions options;
        options.firstOnly = firstOnly;
        options.clock = &clock;
        // Names other than Birthday get '\0', so of "CATEGORIES:Birthday,Family" only the first
        // name finds a code.
        options.categoryForName = [](const std::string &name) { return name == "Birthday" ? 'B' : '\0'; };
        return occasionFromVEvent(test::calendarOf({lines}), options);
    }

    // The zone must stay declared above the clock: members are built in that order, and
    // localToEpoch turns noon of 1 December 2026 into a moment by the local zone.
    test::ScopedTimeZone tz{test::kNewYork};
    ManualClock clock{localToEpoch(LocalFields{2026, 12, 1, 12, 0, 0}).value()};
};

TEST_F(VEventReading, EachRuleBecomesTheKindThatHoldsIt)
{
    struct Case {
        const char *start;
        const char *rule; // empty for none
        OccasionKind kind;
    };
    // Near-identical rows show what tips an event into Recurring. 13 January 2026 is the second
    // Tuesday of its month, so BYDAY=2TU fits NthWeekday, while the same rule with UNTIL needs
    // Recurring. Likewise BYMONTH=5;BYMONTHDAY=3 only repeats what a start on 3 May says, and the
    // kind stays Annual.
    const Case cases[] = {
        {"DTSTART;VALUE=DATE:20260704", "", OccasionKind::Dated},
        {"DTSTART:20260704T093000", "", OccasionKind::Dated},
        {"DTSTART;VALUE=DATE:19800503", "RRULE:FREQ=YEARLY", OccasionKind::Annual},
        {"DTSTART;VALUE=DATE:19800503", "RRULE:FREQ=YEARLY;BYMONTH=5;BYMONTHDAY=3", OccasionKind::Annual},
        {"DTSTART:20260115T090000", "RRULE:FREQ=MONTHLY", OccasionKind::MonthlyByDay},
        {"DTSTART:20260115T090000", "RRULE:FREQ=MONTHLY;BYMONTHDAY=15", OccasionKind::MonthlyByDay},
        {"DTSTART:20260113T143000", "RRULE:FREQ=MONTHLY;BYDAY=2TU", OccasionKind::NthWeekday},
        {"DTSTART:20260113T143000", "RRULE:FREQ=MONTHLY;BYDAY=2TU;UNTIL=20261231", OccasionKind::Recurring},
        {"DTSTART:20260115T090000", "RRULE:FREQ=MONTHLY;INTERVAL=3", OccasionKind::Recurring},
        {"DTSTART:20260107T090000", "RRULE:FREQ=DAILY;INTERVAL=2", OccasionKind::Recurring},
        {"DTSTART:20260107T090000", "RRULE:FREQ=WEEKLY;BYDAY=WE;UNTIL=20260630T090000", OccasionKind::Recurring},
        {"DTSTART;VALUE=DATE:20200229", "RRULE:FREQ=YEARLY;UNTIL=20300301", OccasionKind::Recurring},
        {"DTSTART;VALUE=DATE:20200101", "RRULE:FREQ=YEARLY;INTERVAL=2", OccasionKind::Recurring},
    };
    for (const auto &c : cases) {
        // The summary is needed in each case, since an event without one reads as Invalid.
        std::vector<std::string> lines = {"UID:x", c.start, "SUMMARY:Text"};
        if (*c.rule)
            lines.push_back(c.rule);
        const auto r = read(lines);
        EXPECT_EQ(r.status, Status::Ok) << c.rule << ": " << r.problem;
        EXPECT_EQ(r.occasion.kind, c.kind) << c.start << " " << c.rule;
    }
}

TEST_F(VEventReading, ForeignEventsKeepTimeCategoryAndNotice)
{
    // 16:00 UTC is noon in New York in July; a birthday by name gets its
    // year of birth; a day ahead is the advance of 1 day.
    const auto r = read({"UID:b", "DTSTART:20260704T160000Z", "RRULE:FREQ=YEARLY", "SUMMARY:Anna",
                         "CATEGORIES:Birthday,Family", "BEGIN:VALARM", "ACTION:DISPLAY", "DESCRIPTION:Anna",
                         "TRIGGER:-P1D", "END:VALARM"});
    ASSERT_EQ(r.status, Status::Ok) << r.problem;
    // This has to stop the test on a mismatch, because std::get throws when the record is of
    // another type.
    ASSERT_EQ(r.occasion.kind, OccasionKind::Annual);
    const auto &rec = std::get<OccasionRecord>(r.occasion.record);
    const auto f = readDateValue(rec.date);
    ASSERT_TRUE(f);
    EXPECT_EQ((DateFields{kBirthYearBase + 2026, 7, 4, 12, 0, DateFlag::HasTime}), *f);
    EXPECT_EQ(rec.category, 'B');
    // The stored value for one day ahead is 2, so notify is not itself a number of days.
    EXPECT_EQ(rec.notify, 2);

    // A line break is CR LF in the store; UTF-8 becomes Windows-1252.
    const auto t = read({"UID:t", "DTSTART;VALUE=DATE:20260101", "SUMMARY:caf\xC3\xA9\\nnext \xE2\x82\xAC"});
    ASSERT_EQ(t.status, Status::Ok);
    // In the source literal \\n is a backslash and an n, the iCalendar escape; a real newline
    // would end the property. C3 A9 shrinks to the byte E9, and E2 82 AC to 80.
    EXPECT_EQ(t.occasion.message(), "caf\xE9\r\nnext \x80");
}

TEST_F(VEventReading, TheCarriedRecordCountsOnlyWhileTheEventSaysTheSame)
{
    OccasionRecord stored;
    stored.date = makeDateValue(2026, 3, 5, 9, 0, DateFlag::HasTime);
    // This stamp shows later which source was used: 5 March means the carried record, the clock's
    // time means the event's own properties.
    stored.lastNotified = makeDateValue(2026, 3, 5, 9, 0); // announced already
    stored.category = 'M';
    stored.notify = 1;
    stored.message = "Dentist";
    const StoredOccasion original{OccasionKind::Dated, stored};
    const std::string text = occasionToVEvent(original, VEventContext{"Meeting", "user", 1, 0}).text;
    VEventReadOptions options;
    options.clock = &clock;

    const auto same = occasionFromVEvent(text, options);
    ASSERT_EQ(same.status, Status::Ok);
    EXPECT_TRUE(same.fromRecord);
    // Comparing the whole occasion covers lastNotified too, so a reading rebuilt from the visible
    // properties would not pass.
    EXPECT_EQ(same.occasion, original);

    // Another program moved it by a day and renamed it: the event's own
    // properties hold, and it counts as a new occasion (not yet announced).
    std::string changed = text;
    // The 16 characters are "DTSTART:" and the eight digits of the date, so the time after them
    // stays 09:00. If the text were not found, replace would throw on npos and the test would fail
    // instead of going on with unchanged text.
    changed.replace(changed.find("DTSTART:20260305"), 16, "DTSTART:20260306");
    changed.replace(changed.find("SUMMARY:Dentist"), 15, "SUMMARY:Doctor");
    const auto moved = occasionFromVEvent(changed, options);
    ASSERT_EQ(moved.status, Status::Ok);
    EXPECT_FALSE(moved.fromRecord);
    const auto &r = std::get<OccasionRecord>(moved.occasion.record);
    EXPECT_EQ(readDateValue(r.date), (DateFields{2026, 3, 6, 9, 0, DateFlag::HasTime}));
    EXPECT_EQ(r.message, "Doctor");
    // The category outlives the change, although this test sets no categoryForName.
    EXPECT_EQ(r.category, 'M');
    // The old stamp of 5 March must be gone, replaced by the clock's noon of 1 December 2026.
    EXPECT_EQ(r.lastNotified, dateValueFromEpoch(clock.now()));
}

TEST_F(VEventReading, WhatNoKindHoldsIsRefusedOrTakenAsItsFirstOccurrence)
{
    struct Case {
        std::vector<std::string> extra;
        Status status;
        const char *problem; // a part of it
        // True where firstOnly turns the refusal into a Dated occasion. It is false for
        // RECURRENCE-ID, which stays Unsupported, and for text that cannot be stored, since taking
        // one occurrence does not change the text.
        bool firstOnlyImports;
    };
    // The expected problem text quotes this length, so the two have to change together.
    const std::string tooLong(160, 'x');
    const Case cases[] = {
        {{"RRULE:FREQ=DAILY;COUNT=5"}, Status::Unsupported, "COUNT", true},
        {{"RRULE:FREQ=DAILY", "EXDATE:20260108T090000"}, Status::Unsupported, "EXDATE", true},
        {{"RRULE:FREQ=DAILY", "RDATE:20260108T090000"}, Status::Unsupported, "RDATE", true},
        {{"RRULE:FREQ=WEEKLY;BYDAY=MO,WE"}, Status::Unsupported, "several BYDAY", true},
        {{"RRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"}, Status::Unsupported, "BYSETPOS", true},
        {{"RRULE:FREQ=MONTHLY;BYDAY=-1FR"}, Status::Unsupported, "1st to 4th", true},
        {{"RRULE:FREQ=YEARLY;BYMONTH=1,7"}, Status::Unsupported, "BYMONTH", true},
        {{"RRULE:FREQ=YEARLY;BYMONTH=5;BYDAY=2SU"}, Status::Unsupported, "BYMONTH", true},
        {{"RRULE:FREQ=HOURLY"}, Status::Unsupported, "more often than daily", true},
        {{"RRULE:FREQ=DAILY", "RRULE:FREQ=WEEKLY"}, Status::Unsupported, "several RRULEs", true},
        {{"RRULE:FREQ=DAILY;INTERVAL=100"}, Status::Unsupported, "INTERVAL above 99", true},
        {{"RECURRENCE-ID:20260110T090000"}, Status::Unsupported, "one occurrence", false},
        {{"SUMMARY:" + tooLong}, Status::TooLong, "160 characters long", false},
        {{"SUMMARY:Call \xE2\x98\x8E"},
         Status::TooLong,
         "\"\xE2\x98\x8E\", a character that Windows-1252 lacks",
         false},
        {{"SUMMARY:Caf\xC3"}, Status::TooLong, "a byte that is no UTF-8", false},
    };
    for (const auto &c : cases) {
        std::vector<std::string> lines = {"UID:r", "DTSTART:20260107T090000"};
        // The TooLong cases bring their own SUMMARY in extra; adding the default one would give
        // the event two.
        if (c.status != Status::TooLong)
            lines.push_back("SUMMARY:Text");
        lines.insert(lines.end(), c.extra.begin(), c.extra.end());
        const auto r = read(lines);
        EXPECT_EQ(r.status, c.status) << c.extra[0];
        EXPECT_NE(r.problem.find(c.problem), std::string::npos) << c.extra[0] << ": " << r.problem;

        const auto first = read(lines, true);
        if (c.firstOnlyImports) {
            ASSERT_EQ(first.status, Status::FirstOnly) << c.extra[0] << ": " << first.problem;
            EXPECT_EQ(first.occasion.kind, OccasionKind::Dated);
            // The date is DTSTART itself, whatever the rule says: BYDAY=-1FR also yields 7 January
            // 2026, a Wednesday.
            EXPECT_EQ(readDateValue(std::get<OccasionRecord>(first.occasion.record).date),
                      (DateFields{2026, 1, 7, 9, 0, DateFlag::HasTime}));
        } else {
            EXPECT_EQ(first.status, c.status) << c.extra[0];
        }
    }
    // The first event lacks DTSTART and the second SUMMARY, so each of the two is required.
    EXPECT_EQ(read({"UID:n", "SUMMARY:No start"}).status, Status::Invalid);
    EXPECT_EQ(read({"UID:n", "DTSTART:20260107T090000"}).status, Status::Invalid);
}

} // namespace
} // namespace vt
