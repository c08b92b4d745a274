/*
 * Checks the recurrence rules through three functions: NextOccurrence, which answers with a moment
 * strictly after the one given, occurrencesOnDay, which lists the moments falling on a calendar
 * day, and firstOccurrenceAfter, which does not pass over a near occurrence. Rules are written as
 * local dates and become records with absolute time stamps on each use, so a time zone has to be
 * set before a rule is converted. Results are turned back into local fields, which lets the same
 * expected dates serve for several zones.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/recurring.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// Converts a local date and time under the zone in force. A date that cannot be represented marks
// the test as failed and yields 0, because a fatal assertion cannot be used in a function that
// returns a value.
TimeStamp32 ts(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    const auto t = makeTimeStamp32(y, mo, d, h, mi, s);
    EXPECT_TRUE(t) << y << "-" << mo << "-" << d;
    return t.value_or(0);
}

// A rule as local fields, turned into a record in the zone in force.
struct Rule {
    const char *name;
    int ruleType, unit, every;
    LocalFields start; // date of the first day; hour and minute = the time of day
    int weekOfMonth = 0, weekday = 0;
    std::optional<LocalFields> end = std::nullopt;

    // Built anew on every call and never cached: the stamps depend on the current zone, and
    // SummerTimeChangesMoveNoOccurrence uses the same Rule objects under four zones in turn.
    RecurringRecord record() const
    {
        RecurringRecord r;
        r.id = 1;
        r.ruleType = static_cast<std::int16_t>(ruleType);
        r.unit = static_cast<std::int16_t>(unit);
        r.every = static_cast<std::int16_t>(every);
        // The start is split in two: its date becomes a stamp at midnight, its hour and minute a
        // stamp on 2000-01-01. A rule starting at(2005, 3, 7, 9) gives start 2005-03-07 00:00 and
        // timeOfDay 2000-01-01 09:00.
        r.start = ts(start.year, start.month, start.day);
        r.timeOfDay = ts(2000, 1, 1, start.hour, start.minute);
        r.weekOfMonth = static_cast<std::int16_t>(weekOfMonth);
        r.weekday = static_cast<std::int16_t>(weekday);
        if (end) {
            r.hasEnd = 1;
            r.end = ts(end->year, end->month, end->day, end->hour, end->minute);
        }
        return r;
    }
};

LocalFields at(int y, int mo, int d, int h = 0, int mi = 0)
{
    return LocalFields{y, mo, d, h, mi, 0, 0};
}

// The next occurrence as local fields (weekday left 0), nullopt for none.
std::optional<LocalFields> next(const Rule &rule, const LocalFields &from)
{
    const auto result = NextOccurrence(rule.record(), ts(from.year, from.month, from.day, from.hour, from.minute));
    if (!result)
        return std::nullopt;
    auto f = readTimeStamp32(*result);
    f->weekday = 0;
    return f;
}

struct Example {
    Rule rule;
    LocalFields from;
    std::optional<LocalFields> expected;
};

class NextOccurrenceExamples : public ::testing::TestWithParam<const char *> {};

TEST_P(NextOccurrenceExamples, RulesGiveTheirDays)
{
    test::ScopedTimeZone tz(GetParam());
    using namespace RecurRule;
    using namespace RecurUnit;
    const Rule every2Days{"every 2 days", Every, Days, 2, at(2005, 3, 7, 9)};
    const Rule weekly{"every week", Every, Weeks, 1, at(2005, 3, 7, 9)};
    const Rule monthly{"every month on the 15th", Every, Months, 1, at(2005, 1, 15, 10)};
    // The last two numbers are the week and the weekday, counted from Sunday as 1, so 2, 3 means
    // the second Tuesday; August 9, 2005 is one.
    const Rule secondTuesday{"2nd Tuesday", NthWeekday, Days, 1, at(2005, 8, 9, 9), 2, 3};
    const Rule secondFriday{"2nd Friday", NthWeekday, Days, 1, at(2005, 8, 12, 9), 2, 6};
    // In a year without February 29 the occurrence moves to March 1 and does not stay there: 2005
    // and 2006 give March 1, 2008 gives February 29 again.
    const Rule leapDay{"annually from Feb 29", Annually, Days, 1, at(2004, 2, 29, 9)};
    // An end before the start does not cancel the first occurrence: asked on 2005-06-01, the rule
    // still answers with its start, 2006-06-01 09:00.
    const Rule future{"future start, earlier end", Every, Days, 1, at(2006, 6, 1, 9), 0, 0, at(2005, 1, 1)};
    const Rule ended{"ended", Every, Days, 1, at(2005, 1, 1, 9), 0, 0, at(2005, 2, 1)};
    // The end is inclusive. It equals the occurrence of February 1 at 09:00, which must still be
    // returned.
    const Rule endsOnTime{"ends at its last occurrence", Every, Days, 1, at(2005, 1, 1, 9), 0, 0, at(2005, 2, 1, 9)};
    // After June 1, 2037 the next date would be June 1, 2038, past January 2038, where signed
    // 32-bit seconds since 1970 run out; the answer is none instead of a wrapped value.
    const Rule late{"annual, next one after 2038", Annually, Days, 1, at(2037, 6, 1, 9)};
    // Rule type 7 falls back to every day. Unlike Every with Days it keeps the day of `from`:
    // asked at 08:00 on March 1 it gives 09:00 the same day.
    const Rule unknown{"unknown rule", 7, Days, 1, at(2005, 1, 1, 9)};

    // The limit is exclusive: the weekly rule asked at 08:00 on March 14 answers 09:00 that day,
    // but asked at exactly 09:00 it goes on to March 21.
    const std::vector<Example> examples = {
        // The day of `from` is skipped for every N days, even before the time.
        {every2Days, at(2005, 3, 8, 12), at(2005, 3, 9, 9)},
        {every2Days, at(2005, 3, 9, 8), at(2005, 3, 11, 9)},
        {weekly, at(2005, 3, 14, 8), at(2005, 3, 14, 9)},
        {weekly, at(2005, 3, 14, 9), at(2005, 3, 21, 9)},
        {weekly, at(2005, 3, 15, 9), at(2005, 3, 21, 9)},
        // Every month goes a month on from the 14th, past this month's 15th.
        {monthly, at(2005, 4, 14, 12), at(2005, 5, 15, 10)},
        {monthly, at(2005, 4, 16, 12), at(2005, 5, 15, 10)},
        // September 2005 begins on a Thursday: its 2nd Tuesday is the 13th.
        {secondTuesday, at(2005, 9, 1), at(2005, 9, 13, 9)},
        {secondTuesday, at(2005, 9, 9, 12), at(2005, 9, 13, 9)},
        {secondTuesday, at(2005, 9, 13, 9), at(2005, 10, 11, 9)},
        // The 2nd Friday (the 9th) has passed on Sunday the 11th.
        {secondFriday, at(2005, 9, 11, 12), at(2005, 10, 14, 9)},
        {leapDay, at(2005, 1, 10), at(2005, 3, 1, 9)},
        {leapDay, at(2005, 3, 1, 10), at(2006, 3, 1, 9)},
        {leapDay, at(2007, 12, 31), at(2008, 2, 29, 9)},
        {future, at(2005, 6, 1), at(2006, 6, 1, 9)},
        {ended, at(2005, 3, 1), std::nullopt},
        {endsOnTime, at(2005, 1, 31, 12), at(2005, 2, 1, 9)},
        {late, at(2037, 6, 2), std::nullopt},
        {unknown, at(2005, 3, 1, 8), at(2005, 3, 1, 9)},
        {unknown, at(2005, 3, 1, 9), at(2005, 3, 2, 9)},
    };
    for (const auto &e : examples) {
        SCOPED_TRACE(std::string(e.rule.name) + " from " + std::to_string(e.from.month) + "/" +
                     std::to_string(e.from.day));
        EXPECT_EQ(next(e.rule, e.from), e.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, NextOccurrenceExamples, ::testing::Values(test::kUtc, test::kNewYork, test::kSydney));

TEST(NextOccurrence, ValuesOutsideTheirRangesMeanNoOccurrence)
{
    test::ScopedTimeZone tz(test::kBerlin);
    using namespace RecurRule;
    const auto from = at(2005, 3, 1);
    // Weeks 0 and 5 lie either side of 1 to 4, and weekdays 0 and 8 either side of 1 to 7. Each
    // bad value must end in no occurrence; with a step of 0 or -1, for instance, stepping forward
    // from the start would never reach `from`.
    const std::vector<Rule> rules = {
        {"every 0", Every, RecurUnit::Days, 0, at(2005, 1, 1, 9)},
        {"every -1", Every, RecurUnit::Days, -1, at(2005, 1, 1, 9)},
        {"every 100", Every, RecurUnit::Days, 100, at(2005, 1, 1, 9)},
        {"unit 3", Every, 3, 1, at(2005, 1, 1, 9)},
        {"week 0", NthWeekday, 0, 1, at(2005, 1, 1, 9), 0, 2},
        {"week 5", NthWeekday, 0, 1, at(2005, 1, 1, 9), 5, 2},
        {"weekday 0", NthWeekday, 0, 1, at(2005, 1, 1, 9), 1, 0},
        {"weekday 8", NthWeekday, 0, 1, at(2005, 1, 1, 9), 1, 8},
    };
    for (const auto &rule : rules)
        EXPECT_EQ(next(rule, from), std::nullopt) << rule.name;
    // A rule type that ignores `every` still works with every = 0.
    EXPECT_EQ(next(Rule{"annual", Annually, 0, 0, at(2004, 5, 1, 9)}, from), at(2005, 5, 1, 9));
}

// The answers, read as local dates and times, must be the same in every zone:
// summer time must never move an occurrence to another day. The moments
// `from` lie on and around the changes of New York, Berlin and Sydney.
TEST(NextOccurrence, SummerTimeChangesMoveNoOccurrence)
{
    using namespace RecurRule;
    using namespace RecurUnit;
    // The starts lie in January as well as in June and July, so the distance from start to answer
    // crosses a clock change for some rules and moments. Counting such a distance in blocks of
    // 86400 seconds would be an hour off and could push a 00:00 or 23:30 occurrence onto the
    // neighbouring day.
    const std::vector<Rule> rules = {
        {"daily 09:00", Every, Days, 1, at(2005, 1, 10, 9)},
        {"every 3 days, all day", Every, Days, 3, at(2005, 1, 10, 0)},
        {"weekly 09:00", Every, Weeks, 1, at(2005, 1, 10, 9)},
        {"weekly 00:00 from summer", Every, Weeks, 1, at(2004, 7, 4, 0)},
        {"every 2 weeks 23:30 from summer", Every, Weeks, 2, at(2005, 6, 12, 23, 30)},
        {"monthly 09:00", Every, Months, 1, at(2005, 1, 13, 9)},
        {"2nd Sunday 09:00", NthWeekday, Days, 1, at(2005, 1, 9, 9), 2, 1},
        {"last-week Sunday 00:00", NthWeekday, Days, 1, at(2005, 1, 23, 0), 4, 1},
        {"annually March 13", Annually, Days, 1, at(2004, 3, 13, 9)},
    };
    std::vector<LocalFields> froms;
    const int dates[][2] = {{3, 12}, {3, 13}, {3, 14}, {3, 26},  {3, 27},  {3, 28},  {4, 2},  {4, 3},  {4, 4},
                            {10, 1}, {10, 2}, {10, 3}, {10, 29}, {10, 30}, {10, 31}, {11, 5}, {11, 6}, {11, 7}};
    // Five times on 18 dates give 90 moments per rule. 09:00 equals the time of several rules,
    // which checks the strict limit, and 00:30 and 23:45 lie close to midnight on either side.
    for (const auto &[month, day] : dates)
        for (const auto &[hour, minute] : {std::pair{0, 30}, {8, 0}, {9, 0}, {12, 0}, {23, 45}})
            froms.push_back(at(2005, month, day, hour, minute));

    // Holds the UTC answers, rule by rule and within a rule moment by moment. UTC has no clock
    // changes, which makes it the reference.
    std::vector<std::optional<LocalFields>> expected;
    {
        test::ScopedTimeZone tz(test::kUtc);
        for (const auto &rule : rules)
            for (const auto &from : froms)
                expected.push_back(next(rule, from));
    }
    for (const char *zone : {test::kNewYork, test::kBerlin, test::kSydney}) {
        test::ScopedTimeZone tz(zone);
        // Walks through `expected` in step with the two loops, so their nesting must stay the same
        // as in the loops that filled it.
        std::size_t i = 0;
        for (const auto &rule : rules) {
            for (const auto &from : froms) {
                const auto got = next(rule, from);
                const auto &want = expected[i++];
                ASSERT_TRUE(want) << rule.name;
                EXPECT_EQ(got, want) << zone << " " << rule.name << " from " << from.month << "/" << from.day << " "
                                     << from.hour << ":" << from.minute;
                // Compares the raw stamps as well: when clocks go back, two moments an hour apart
                // read as the same local time, so equal fields alone do not prove that the answer
                // lies after `from`.
                const TimeStamp32 fromStamp = ts(from.year, from.month, from.day, from.hour, from.minute);
                const auto moment = NextOccurrence(rule.record(), fromStamp);
                ASSERT_TRUE(moment);
                EXPECT_GT(*moment, fromStamp);
            }
        }
    }
}

TEST(NextOccurrence, WalkingARangeVisitsEveryOccurrenceOnce)
{
    test::ScopedTimeZone tz(test::kNewYork);
    const Rule daily{"daily", RecurRule::Every, RecurUnit::Days, 1, at(2005, 3, 1, 2, 30)};
    const auto record = daily.record();
    TimeStamp32 t = ts(2005, 3, 1);
    std::vector<int> days;
    while (true) {
        const auto v = NextOccurrence(record, t);
        // Each answer becomes the next `from`, and the loop ends because answers keep growing. The
        // cut at midnight on March 20 leaves the days 1 to 19.
        if (!v || *v >= ts(2005, 3, 20))
            break;
        days.push_back(readTimeStamp32(*v)->day);
        t = *v;
    }
    // March 13 has no 02:30; the occurrence still falls on that day.
    std::vector<int> want;
    for (int d = 1; d < 20; ++d)
        want.push_back(d);
    EXPECT_EQ(days, want);
}

// The local days and times of occurrencesOnDay.
std::vector<LocalFields> onDay(const Rule &rule, const LocalFields &day)
{
    std::vector<LocalFields> out;
    for (const TimeStamp32 t : occurrencesOnDay(rule.record(), day.year, day.month, day.day)) {
        auto f = readTimeStamp32(t);
        f->weekday = 0;
        out.push_back(*f);
    }
    return out;
}

class OccurrencesOnDay : public ::testing::TestWithParam<const char *> {};

TEST_P(OccurrencesOnDay, EveryRuleIsFoundOnItsDays)
{
    test::ScopedTimeZone tz(GetParam());
    using namespace RecurRule;
    using namespace RecurUnit;
    const Rule monthly{"every month on the 15th", Every, Months, 1, at(2005, 1, 15, 10)};
    const Rule quarterly{"every 3 months on the 15th", Every, Months, 3, at(2005, 1, 15, 10)};
    // The overflow does not carry into later months: April 31 becomes May 1, and May 31 is still
    // counted from January 31.
    const Rule monthEnd{"every month on the 31st", Every, Months, 1, at(2005, 1, 31, 18)};
    // Days are counted from the start, March 7: March 13 is 6 days on and April 2 is 26, both
    // even, while March 10 is 3 and drops out.
    const Rule every2Days{"every 2 days", Every, Days, 2, at(2005, 3, 7, 9)};
    const Rule weekly{"every week", Every, Weeks, 1, at(2005, 3, 7, 9)};
    const Rule secondTuesday{"2nd Tuesday", NthWeekday, Days, 1, at(2005, 8, 9, 9), 2, 3};
    const Rule leapDay{"annually from Feb 29", Annually, Days, 1, at(2004, 2, 29, 9)};
    const Rule unknown{"unknown rule", 7, Days, 1, at(2005, 1, 1, 9)};
    const Rule later{"starts a year later", Annually, Days, 1, at(2006, 4, 15, 9)};
    const Rule ended{"ended in April", Every, Months, 1, at(2005, 1, 15, 10), 0, 0, at(2005, 4, 30)};

    struct Case {
        const Rule &rule;
        LocalFields day;
        std::vector<LocalFields> expected;
    };
    const std::vector<Case> cases = {
        {monthly, at(2005, 4, 15), {at(2005, 4, 15, 10)}},
        {monthly, at(2005, 1, 15), {at(2005, 1, 15, 10)}},
        {monthly, at(2005, 4, 14), {}},
        {quarterly, at(2005, 7, 15), {at(2005, 7, 15, 10)}},
        {quarterly, at(2005, 6, 15), {}},
        // April has no 31st: its occurrence runs into May 1, and May has its own.
        {monthEnd, at(2005, 5, 1), {at(2005, 5, 1, 18)}},
        {monthEnd, at(2005, 5, 31), {at(2005, 5, 31, 18)}},
        {monthEnd, at(2005, 4, 30), {}},
        {every2Days, at(2005, 3, 9), {at(2005, 3, 9, 9)}},
        {every2Days, at(2005, 3, 10), {}},
        {every2Days, at(2005, 3, 13), {at(2005, 3, 13, 9)}},
        {every2Days, at(2005, 4, 2), {at(2005, 4, 2, 9)}},
        {weekly, at(2005, 3, 14), {at(2005, 3, 14, 9)}},
        {weekly, at(2005, 3, 13), {}},
        {secondTuesday, at(2005, 9, 13), {at(2005, 9, 13, 9)}},
        {secondTuesday, at(2005, 9, 6), {}},
        {leapDay, at(2005, 3, 1), {at(2005, 3, 1, 9)}},
        {leapDay, at(2008, 2, 29), {at(2008, 2, 29, 9)}},
        {unknown, at(2005, 6, 1), {at(2005, 6, 1, 9)}},
        {later, at(2005, 4, 15), {}},
        {later, at(2006, 4, 15), {at(2006, 4, 15, 9)}},
        {ended, at(2005, 4, 15), {at(2005, 4, 15, 10)}},
        {ended, at(2005, 5, 15), {}},
        {monthly, at(2005, 2, 30), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.rule.name) + " on " + std::to_string(c.day.month) + "/" + std::to_string(c.day.day));
        EXPECT_EQ(onDay(c.rule, c.day), c.expected);
    }

    // The case the day-wide search exists for: asked from one minute before
    // the 15th, the monthly rule answers the 15th of the next month.
    EXPECT_EQ(next(monthly, at(2005, 4, 14, 23, 59)), at(2005, 5, 15, 10));
}

INSTANTIATE_TEST_SUITE_P(Zones, OccurrencesOnDay, ::testing::Values(test::kUtc, test::kNewYork, test::kSydney));

} // namespace
} // namespace vt

namespace vt {
namespace {

// The occurrence not yet announced, for both rules whose NextOccurrence passes
// over one near `from`.
TEST(FirstOccurrenceAfter, NeverPassesOverAnOccurrence)
{
    test::ScopedTimeZone tz(test::kBerlin);
    auto stamp = [](int y, int mo, int d, int h, int mi) { return *makeTimeStamp32(y, mo, d, h, mi, 0); };
    RecurringRecord daily;
    daily.id = 1;
    daily.ruleType = RecurRule::Every;
    daily.unit = RecurUnit::Days;
    daily.every = 1;
    daily.start = stamp(2005, 12, 1, 0, 0);
    daily.timeOfDay = stamp(2005, 12, 1, 10, 0);
    daily.hasTime = 1;
    // NextOccurrence would skip the day of `from` for this rule and answer December 6; here the
    // 10:00 still ahead on December 5 has to come first.
    EXPECT_EQ(firstOccurrenceAfter(daily, stamp(2005, 12, 5, 8, 0)), stamp(2005, 12, 5, 10, 0));
    EXPECT_EQ(firstOccurrenceAfter(daily, stamp(2005, 12, 5, 10, 0)), stamp(2005, 12, 6, 10, 0));

    RecurringRecord monthly = daily;
    monthly.unit = RecurUnit::Months;
    monthly.start = stamp(2005, 1, 15, 0, 0);
    EXPECT_EQ(firstOccurrenceAfter(monthly, stamp(2005, 12, 5, 8, 0)), stamp(2005, 12, 15, 10, 0));
    EXPECT_EQ(firstOccurrenceAfter(monthly, stamp(2005, 12, 15, 10, 0)), stamp(2006, 1, 15, 10, 0));

    // A start still ahead is the answer; an ended series has none.
    EXPECT_EQ(firstOccurrenceAfter(monthly, stamp(2004, 6, 1, 0, 0)), stamp(2005, 1, 15, 10, 0));
    // The next date after July 1 would be July 15, later than the end of June 30.
    monthly.hasEnd = 1;
    monthly.end = stamp(2005, 6, 30, 0, 0);
    EXPECT_FALSE(firstOccurrenceAfter(monthly, stamp(2005, 7, 1, 0, 0)));
}

} // namespace
} // namespace vt
