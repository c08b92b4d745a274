/*
 * Translates a stored record into a start, an RRULE, a category and a notice. meaningOf() picks
 * the reader by the occasion's kind, after making sure that the variant holds the record type this
 * kind needs. The readers for dated, monthly and recurring records give nullopt and a problem text
 * when a field is out of range, while the one for events has no failure path. meaningText() then
 * flattens a result into one line that can be compared as a string.
 */
#include "exchange/occasionmeaning.h"

#include <cstdio>

#include "platform/localtime.h"
#include "store/categories.h"

namespace vt {
namespace {

// Indexed from 0 = Sunday, while weekdayCode() takes 1 = Sunday.
constexpr const char *kWeekdayCodes[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

// The basic iCalendar date form, padded with zeros: 2024, 3, 7 gives "20240307".
std::string dateText(int y, int m, int d)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
    return buf;
}

std::string dateTimeText(int y, int m, int d, int h, int mi, int s)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02d", y, m, d, h, mi, s);
    return buf;
}

// The first day of `year`'s January that is the `week`th `weekday` (1 = Sunday).
int nthWeekdayOfJanuary(int year, int week, int weekday)
{
    // `first` counts from 0 = Sunday, and the + 7 keeps the remainder from going negative. If 1
    // January is a Monday (1), the 2nd Sunday is 1 + (1 - 1 - 1 + 7) % 7 + 7 = 14. With weeks 1 to
    // 4 the result is at most 28.
    const int first = weekdayOf(year, 1, 1);
    return 1 + (weekday - 1 - first + 7) % 7 + 7 * (week - 1);
}

bool isBirthdayOrAnniversary(char category)
{
    const char upper = categoryUpper(category);
    return upper == Category::Birthday || upper == Category::Anniversary;
}

std::optional<OccasionMeaning> fromOccasionRecord(OccasionKind kind, const OccasionRecord &r, std::string &problem)
{
    const auto f = readDateValue(r.date);
    if (!f) {
        problem = "its date cannot be read";
        return std::nullopt;
    }
    OccasionMeaning m;
    m.kind = kind;
    m.year = f->year;
    m.month = f->month;
    m.day = f->day;
    // The seconds field of a stored date carries flag bits; decodeNotify() below is given the same
    // field.
    m.hasTime = (f->second & DateFlag::HasTime) != 0;
    m.hour = m.hasTime ? f->hour : 0;
    m.minute = m.hasTime ? f->minute : 0;
    m.message = r.message;
    m.category = r.category;
    m.notice = decodeNotify(r.notify, f->second);
    if (kind == OccasionKind::Annual) {
        m.rrule = "FREQ=YEARLY";
        // For these categories the stored year is an offset from kBirthYearBase, not a calendar
        // year. A value up to kNoYearCount means that no count was kept.
        if (isBirthdayOrAnniversary(r.category))
            m.year = f->year > kNoYearCount ? f->year - kBirthYearBase : kNoCountStartYear;
    } else if (kind == OccasionKind::MonthlyByDay) {
        m.rrule = "FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(f->day);
    }
    // Tested after the birthday conversion, which can move the year out of range; the date text
    // has room for four digits only.
    if (m.year < 1 || m.year > 9999) {
        problem = "its year cannot be written";
        return std::nullopt;
    }
    return m;
}

std::optional<OccasionMeaning> fromMonthly(const MonthlyOccasionRecord &r, std::string &problem)
{
    const auto f = readTimeStamp32(r.packedDate);
    // The ranges must hold before the day is computed. weekdayCode() would turn a bad weekday into
    // "SU" without any sign of it.
    if (!f || r.weekOfMonth < 1 || r.weekOfMonth > 4 || r.weekday < 1 || r.weekday > 7 || f->year < 1) {
        problem = "its week, weekday or time cannot be read";
        return std::nullopt;
    }
    OccasionMeaning m;
    m.kind = OccasionKind::NthWeekday;
    m.year = f->year;
    // The start must itself be a day that the rule hits, so it is the first match in January of
    // the record's year. The month and day of the packed date are not used.
    m.month = 1;
    m.day = nthWeekdayOfJanuary(f->year, r.weekOfMonth, r.weekday);
    m.hasTime = (f->second & DateFlag::HasTime) != 0;
    m.hour = m.hasTime ? f->hour : 0;
    m.minute = m.hasTime ? f->minute : 0;
    // Week 2 and weekday 3 give "FREQ=MONTHLY;BYDAY=2TU".
    m.rrule = "FREQ=MONTHLY;BYDAY=" + std::to_string(r.weekOfMonth) + weekdayCode(r.weekday);
    m.message = r.message;
    m.category = r.category;
    m.notice = decodeNotify(r.notify, f->second);
    return m;
}

std::optional<OccasionMeaning> fromRecurring(const RecurringRecord &r, std::string &problem)
{
    // The day comes from `start` and the time of day from `timeOfDay`; both must be readable even
    // when the record has no time.
    const auto start = readTimeStamp32(r.start);
    const auto time = readTimeStamp32(r.timeOfDay);
    if (!start || !time) {
        problem = "its start or time cannot be read";
        return std::nullopt;
    }
    OccasionMeaning m;
    m.kind = OccasionKind::Recurring;
    m.year = start->year;
    m.month = start->month;
    m.day = start->day;
    m.hasTime = r.hasTime == 1;
    m.hour = m.hasTime ? time->hour : 0;
    m.minute = m.hasTime ? time->minute : 0;
    m.message = r.message;
    m.category = r.category;
    // The stored number is one more than the advance: 0 is no notice, 1 a notice at the start
    // itself, 4 one that comes 3 units ahead.
    m.notice.on = r.notify > 0;
    m.notice.advance = m.notice.on ? r.notify - 1 : 0;
    m.notice.unit = r.advanceUnit == 1   ? AdvanceUnit::Hours
                    : r.advanceUnit == 2 ? AdvanceUnit::Minutes
                                         : AdvanceUnit::Days;

    // Left out for 1, the default of an RRULE. Only the Every rule uses it, and that case checks
    // the range.
    const std::string interval = r.every > 1 ? ";INTERVAL=" + std::to_string(r.every) : std::string();
    std::string until;
    if (r.hasEnd == 1) {
        const auto end = readTimeStamp32(r.end);
        if (!end) {
            problem = "its end cannot be read";
            return std::nullopt;
        }
        // UNTIL takes the same form as the start, a plain date for an all-day occasion and a date
        // with time otherwise, as RFC 5545 asks.
        until = ";UNTIL=" + (m.hasTime
                                 ? dateTimeText(end->year, end->month, end->day, end->hour, end->minute, end->second)
                                 : dateText(end->year, end->month, end->day));
    }
    // The order of the parts in each rule matters: meaningText() copies the rule as it stands, so
    // the same parts in another order would compare as different.
    switch (r.ruleType) {
    case RecurRule::Every:
        if (r.every < 1 || r.every > 99) {
            problem = "it repeats every " + std::to_string(r.every) + " units";
            return std::nullopt;
        }
        // The weekday of `start` counts from 0 = Sunday, hence the + 1 for weekdayCode().
        if (r.unit == RecurUnit::Days)
            m.rrule = "FREQ=DAILY" + interval + until;
        else if (r.unit == RecurUnit::Weeks)
            m.rrule = "FREQ=WEEKLY" + interval + until + ";BYDAY=" + weekdayCode(start->weekday + 1);
        else if (r.unit == RecurUnit::Months)
            m.rrule = "FREQ=MONTHLY" + interval + until + ";BYMONTHDAY=" + std::to_string(start->day);
        else {
            problem = "its unit of repetition is unknown";
            return std::nullopt;
        }
        break;
    case RecurRule::NthWeekday:
        if (r.weekOfMonth < 1 || r.weekOfMonth > 4 || r.weekday < 1 || r.weekday > 7) {
            problem = "its week or weekday cannot be read";
            return std::nullopt;
        }
        m.rrule = "FREQ=MONTHLY" + until + ";BYDAY=" + std::to_string(r.weekOfMonth) + weekdayCode(r.weekday);
        break;
    // The month and day of the yearly repetition come from the start alone.
    case RecurRule::Annually: m.rrule = "FREQ=YEARLY" + until; break;
    default: problem = "its rule is unknown"; return std::nullopt;
    }
    return m;
}

// Events hold a time of day but no date, so the start is a fixed day in January 2000 that fits the
// rule. The category keeps its default of 0.
OccasionMeaning fromEvent(OccasionKind kind, const EventRecord &r)
{
    OccasionMeaning m;
    m.kind = kind;
    m.year = 2000;
    m.month = 1;
    m.hasTime = true;
    m.hour = r.hour();
    m.minute = r.minute();
    if (kind == OccasionKind::WeeklyEvent) {
        // 2000-01-02 is a Sunday.
        m.day = 1 + r.weekday();
        m.rrule = std::string("FREQ=WEEKLY;BYDAY=") + weekdayCode(r.weekday());
    } else {
        m.day = 1;
        m.rrule = "FREQ=DAILY";
    }
    m.message = r.message;
    m.notice.on = r.isActive();
    return m;
}

} // namespace

const char *weekdayCode(int weekday)
{
    // A number outside 1 to 7 gives "SU" and no error, so callers that must notice a bad weekday
    // check it first.
    return weekday >= 1 && weekday <= 7 ? kWeekdayCodes[weekday - 1] : "SU";
}

std::optional<OccasionMeaning> meaningOf(const StoredOccasion &occasion, std::string &problem)
{
    switch (occasion.kind) {
    case OccasionKind::Dated:
    case OccasionKind::Annual:
    case OccasionKind::MonthlyByDay:
        // get_if gives null when the variant holds another record type; the case then breaks out
        // to the problem text below.
        if (const auto *r = std::get_if<OccasionRecord>(&occasion.record))
            return fromOccasionRecord(occasion.kind, *r, problem);
        break;
    case OccasionKind::NthWeekday:
        if (const auto *r = std::get_if<MonthlyOccasionRecord>(&occasion.record))
            return fromMonthly(*r, problem);
        break;
    case OccasionKind::Recurring:
        if (const auto *r = std::get_if<RecurringRecord>(&occasion.record))
            return fromRecurring(*r, problem);
        break;
    case OccasionKind::DailyEvent:
    case OccasionKind::WeeklyEvent:
        if (const auto *r = std::get_if<EventRecord>(&occasion.record))
            return fromEvent(occasion.kind, *r);
        break;
    }
    problem = "its record does not fit its kind";
    return std::nullopt;
}

// Joins the fields with '|', for example "DATED|20240307T093000||O|Lunch" for a single occasion
// without the notice. An event's category of 0 goes in as a NUL byte, so the result must be
// handled by its length and not as a C string.
std::string meaningText(const OccasionMeaning &m, bool withNotice)
{
    std::string out = kindName(m.kind);
    out += '|';
    out += m.hasTime ? dateTimeText(m.year, m.month, m.day, m.hour, m.minute, 0) : dateText(m.year, m.month, m.day);
    out += '|';
    out += m.rrule;
    out += '|';
    out += m.category;
    if (withNotice) {
        out += '|';
        // The letter is picked by the numeric value of the unit, so the order of AdvanceUnit is
        // part of this text. A notice that is off leaves the field empty.
        if (m.notice.on)
            out += std::to_string(m.notice.advance) + "dhm"[static_cast<int>(m.notice.unit)];
    }
    out += '|';
    // The text is not escaped. It comes last, so a '|' in it cannot shift the fields before it.
    out += m.message;
    return out;
}

} // namespace vt
