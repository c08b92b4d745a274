/*
 * Turns one iCalendar VEVENT into a stored occasion, or into a status with a reason when the
 * calendar cannot keep it. occasionFromVEvent parses text and finds the event, then hands it to
 * readVEventComponent, which runs a Reader over it. Reader::run gathers text, category, mark and
 * notice, lets unsupportedPart screen the rule, and has build choose the occasion kind.
 * preferCarriedRecord comes last, because it compares the record the event carries with the one
 * just built. The steps share the VEventRead behind Reader::out, where notes pile up and a failure
 * leaves its status and problem.
 */
#include <libical/ical.h>

#include <algorithm>
#include <memory>

#include "exchange/icaltext.h"
#include "exchange/occasionmeaning.h"
#include "exchange/veventcomponent.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/localtime.h"
#include "store/categories.h"
#include "store/occasionfields.h"

namespace vt {
namespace {

using Status = VEventRead::Status;

// The largest advance the 16-bit notify field holds (it stores advance + 1).
constexpr int kMaxAdvance = 32766;

// Broken-down local time, with month and day counted from 1. When isDate is set the clock fields
// are 0 and the builders store no time of day.
struct LocalTime {
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool isDate = false;
};

// A parsed time in local calendar fields: a floating time as it stands, a
// UTC time or one with a known zone converted to the local zone.
std::optional<LocalTime> localTimeOf(const icaltimetype &t)
{
    // Checked before any field is read, so a missing or impossible time ends as nullopt and the
    // caller can give its own reason.
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t))
        return std::nullopt;
    LocalTime out;
    out.isDate = t.is_date != 0;
    // A date is never converted: shifting it between zones could move it to the day before or
    // after. A floating time has no zone to convert from.
    if (out.isDate || (!icaltime_is_utc(t) && t.zone == nullptr)) {
        out.year = t.year;
        out.month = t.month;
        out.day = t.day;
        out.hour = out.isDate ? 0 : t.hour;
        out.minute = out.isDate ? 0 : t.minute;
        out.second = out.isDate ? 0 : t.second;
        return out;
    }
    // The detour through epoch seconds applies the event's own zone first and the local zone
    // second. A moment that epochToLocal cannot express gives nullopt.
    const auto local = epochToLocal(static_cast<std::int64_t>(icaltime_as_timet_with_zone(t, t.zone)));
    if (!local)
        return std::nullopt;
    out.year = local->year;
    out.month = local->month;
    out.day = local->day;
    out.hour = local->hour;
    out.minute = local->minute;
    out.second = local->second;
    return out;
}

// libical keeps each BY list in a fixed array and marks its end with ICAL_RECURRENCE_ARRAY_MAX. A
// completely filled array may have no end mark, so the size bounds the loop as well.
std::vector<short> listOf(const short *values, std::size_t size)
{
    std::vector<short> out;
    for (std::size_t i = 0; i < size && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        out.push_back(values[i]);
    return out;
}

// Returns the value of the first X- property with exactly this name, case included. A missing
// property and one without a value both come back as an empty string.
std::string xValue(icalcomponent *c, const char *name)
{
    for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_X_PROPERTY)) {
        const char *n = icalproperty_get_x_name(p);
        if (n && std::string_view(n) == name) {
            const char *v = icalproperty_get_x(p);
            return v ? v : "";
        }
    }
    return {};
}

// libical hands X- values over as written; undo the TEXT escapes.
std::string unescapeText(std::string_view v)
{
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // A backslash takes the next character with it: \n and \N become a line feed, and any
        // other character stands for itself, so "a\,b" becomes "a,b". A backslash at the very end
        // has nothing to escape and is kept.
        if (v[i] == '\\' && i + 1 < v.size()) {
            const char c = v[++i];
            out += (c == 'n' || c == 'N') ? '\n' : c;
        } else {
            out += v[i];
        }
    }
    return out;
}

// The text as the store keeps it: Windows-1252, a line break as CR LF.
std::string storedText(std::string_view utf8)
{
    std::string withCrLf;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Dropping each CR and rebuilding the pair at the LF makes "a\nb" and "a\r\nb" store
        // alike, without a doubled CR. A CR with no LF after it disappears.
        if (utf8[i] == '\r')
            continue;
        if (utf8[i] == '\n')
            withCrLf += "\r\n";
        else
            withCrLf += utf8[i];
    }
    return utf8ToCp1252(withCrLf);
}

// The first character of the text that Windows-1252 cannot hold (or a byte
// that is no UTF-8), or empty when the whole text converts as it is.
std::string firstCharacterCp1252Lacks(std::string_view utf8)
{
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the length of the sequence: 0xC3 >> 5 is 6, so 2 bytes; 0xE2 >> 4 is
        // 14, so 3; 0xF0 >> 3 is 30, so 4. A stray continuation byte such as 0x80 matches none of
        // these and is tested alone.
        std::size_t len = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut short by the end of the text must not count past it.
        len = std::min(len, utf8.size() - i);
        const std::string_view ch = utf8.substr(i, len);
        // The round trip is the test: a character survives the way to Windows-1252 and back only
        // if the code page holds it, so no table of characters is needed here.
        if (cp1252ToUtf8(utf8ToCp1252(ch)) != ch)
            return std::string(ch);
        i += len;
    }
    return {};
}

std::string lackedCharacterProblem(const std::string &ch)
{
    // The scan passes over ASCII, so a single byte here can only be a stray one. It is described
    // instead of quoted.
    const bool utf8 = ch.size() > 1;
    return "its text holds " + (utf8 ? "\"" + ch + "\", a character" : std::string("a byte that is no UTF-8")) +
           " that Windows-1252 lacks; it is refused rather than kept with \"?\" in its place";
}

struct Notice {
    NotifySetting setting;
};

// The first reminder of the event as a notice before its start.
NotifySetting noticeOf(icalcomponent *event, std::vector<std::string> &notes)
{
    // The early exits return this untouched setting, so a reminder that cannot be kept costs only
    // the notice and a note, never the event.
    NotifySetting none;
    icalcomponent *alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT);
    if (!alarm)
        return none;
    // The next-component call continues from the cursor that the first-component call above left
    // in the event, so the two must stay in this order with no other component search on the event
    // between them.
    if (icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT))
        notes.push_back("only its first reminder was kept");
    icalproperty *trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
    if (!trigger) {
        notes.push_back("a reminder without a trigger was left out");
        return none;
    }
    // RELATED=END counts from the end of the event, while the stored advance counts back from the
    // start. Without the parameter a trigger relates to the start.
    if (icalparameter *related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
        related && icalparameter_get_related(related) == ICAL_RELATED_END) {
        notes.push_back("a reminder counted from the end was left out");
        return none;
    }
    // A trigger is either an absolute time or a duration. The duration means something only once
    // the time has been found null.
    const icaltriggertype t = icalproperty_get_trigger(trigger);
    if (!icaltime_is_null_time(t.time)) {
        notes.push_back("a reminder at a fixed moment was left out");
        return none;
    }
    // Negative means before the start: -PT15M gives -900, so ahead becomes 900. Zero is a reminder
    // at the start itself and is kept.
    const int seconds = icaldurationtype_as_int(t.duration);
    if (seconds > 0) {
        notes.push_back("a reminder after the start was left out");
        return none;
    }
    const int ahead = -seconds;
    NotifySetting out;
    out.on = true;
    // The largest unit that divides evenly wins, so nothing is rounded: 172800 seconds become 2
    // days, 90000 become 25 hours and 5400 become 90 minutes. Zero divides by everything and ends
    // as 0 days.
    if (ahead % 86400 == 0) {
        out.advance = ahead / 86400;
        out.unit = AdvanceUnit::Days;
    } else if (ahead % 3600 == 0) {
        out.advance = ahead / 3600;
        out.unit = AdvanceUnit::Hours;
    } else {
        // Only here can a remainder be lost, and it is cut off: 90 seconds ahead become 1 minute,
        // and 30 seconds become 0 minutes.
        if (ahead % 60 != 0)
            notes.push_back("the reminder's seconds were left out");
        out.advance = ahead / 60;
        out.unit = AdvanceUnit::Minutes;
    }
    // The limit applies to the number in the chosen unit, not to the span of time. Exactly 40 days
    // ahead is kept as 40, but 40 days and one minute is 57601 minutes and is left out.
    if (out.advance > kMaxAdvance) {
        notes.push_back("a reminder too far ahead was left out");
        return none;
    }
    return out;
}

// The state of a single reading. It owns nothing: the event, the options and the result must
// outlive it, and run is meant to be called once on a fresh result.
struct Reader {
    icalcomponent *event;
    const VEventReadOptions &options;
    VEventRead &out;

    // A clock in the options takes the place of the system clock, so every stamp derived from the
    // present can be fixed by the caller.
    std::int64_t now() const { return options.clock ? options.clock->now() : SystemClock().now(); }
    int currentYear() const
    {
        const auto f = epochToLocal(now());
        return f ? f->year : 2000;
    }

    // Returns the status so that run can end with "return fail(...)". Fields already filled, such
    // as uid, summary and notes, stay in the result beside the problem.
    Status fail(Status status, std::string problem)
    {
        out.status = status;
        out.problem = std::move(problem);
        return status;
    }

    // Why the rule fits no kind; empty when it may fit one.
    std::string unsupportedPart(const icalrecurrencetype &r, const LocalTime &start)
    {
        // The first obstacle found is the one reported. build relies on what passes here: at most
        // one BYDAY or one BYMONTHDAY and never both, which is why it looks only at the first
        // entry of each list.
        if (r.count > 0)
            return "COUNT";
        if (listOf(r.by_set_pos, ICAL_BY_SETPOS_SIZE).size())
            return "BYSETPOS";
        if (listOf(r.by_second, ICAL_BY_SECOND_SIZE).size() || listOf(r.by_minute, ICAL_BY_MINUTE_SIZE).size() ||
            listOf(r.by_hour, ICAL_BY_HOUR_SIZE).size())
            return "BYHOUR, BYMINUTE or BYSECOND";
        if (listOf(r.by_year_day, ICAL_BY_YEARDAY_SIZE).size() || listOf(r.by_week_no, ICAL_BY_WEEKNO_SIZE).size())
            return "BYYEARDAY or BYWEEKNO";
        const auto days = listOf(r.by_day, ICAL_BY_DAY_SIZE);
        const auto monthDays = listOf(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
        const auto months = listOf(r.by_month, ICAL_BY_MONTH_SIZE);
        if (days.size() > 1)
            return "several BYDAY";
        if (monthDays.size() > 1)
            return "several BYMONTHDAY";
        if (!days.empty() && !monthDays.empty())
            return "BYDAY with BYMONTHDAY";
        // BYMONTH is harmless only when it repeats what the start already says: one month, in a
        // yearly rule, equal to the start's month.
        if (months.size() > 1 || (months.size() == 1 && (r.freq != ICAL_YEARLY_RECURRENCE || months[0] != start.month)))
            return "BYMONTH";
        switch (r.freq) {
        case ICAL_DAILY_RECURRENCE:
            if (!days.empty() || !monthDays.empty())
                return "BYDAY or BYMONTHDAY in a daily rule";
            break;
        case ICAL_WEEKLY_RECURRENCE:
            if (!monthDays.empty())
                return "BYMONTHDAY in a weekly rule";
            // A weekly BYDAY must carry no position and must repeat the start's weekday, because
            // the weekday is taken from the start. libical counts Sunday as 1 and weekdayOf counts
            // from 0, hence the + 1.
            if (!days.empty() && (icalrecurrencetype_day_position(days[0]) != 0 ||
                                  static_cast<int>(icalrecurrencetype_day_day_of_week(days[0])) !=
                                      weekdayOf(start.year, start.month, start.day) + 1))
                return "a BYDAY other than the start's weekday";
            break;
        case ICAL_MONTHLY_RECURRENCE:
            if (!days.empty()) {
                // Position 0 means every such weekday of the month, a negative one counts from the
                // month's end, and a 5th weekday is missing in some months. None of these fits a
                // week number from 1 to 4.
                const int pos = icalrecurrencetype_day_position(days[0]);
                if (pos < 1 || pos > 4)
                    return "a BYDAY other than the 1st to 4th weekday of the month";
            }
            if (!monthDays.empty() && monthDays[0] < 1)
                return "a BYMONTHDAY counted from the end of the month";
            break;
        case ICAL_YEARLY_RECURRENCE:
            if (!days.empty())
                return "BYDAY in a yearly rule";
            // The yearly builders take the day from the start, so a different BYMONTHDAY would be
            // silently lost if it passed.
            if (!monthDays.empty() && monthDays[0] != start.day)
                return "a BYMONTHDAY other than the start's day";
            break;
        default: return "a rule more often than daily";
        }
        return {};
    }

    void setRecordCategory(StoredOccasion &o, char code)
    {
        std::visit(
            [&](auto &r) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(r)>, EventRecord>)
                    r.category = code;
            },
            o.record);
    }

    // The kinds of one-time, annual and monthly occasions, built as the
    // editors build them.
    std::optional<StoredOccasion> buildOccasionRecord(OccasionKind kind, const LocalTime &s, int day,
                                                      const NotifySetting &notice, const std::string &message,
                                                      char category)
    {
        // The notice is encoded first because its unit travels as flag bits inside the date value,
        // while the advance goes into the record's own notify field.
        const EncodedNotify n = encodeNotify(notice);
        int flags = (s.isDate ? 0 : DateFlag::HasTime) | n.unitFlags;
        int year = s.year;
        if (kind == OccasionKind::MonthlyByDay)
            flags |= DateFlag::MonthlyByDay;
        if (kind == OccasionKind::Annual) {
            // For these two categories an annual record keeps a year count derived from the start
            // year instead of the year itself. A start in kNoCountStartYear stands for no count at
            // all.
            const char upper = categoryUpper(category);
            if (upper == Category::Birthday || upper == Category::Anniversary)
                year = s.year == kNoCountStartYear ? kNoYearCount : kBirthYearBase + s.year;
        }
        OccasionRecord r;
        r.date = makeDateValue(year, s.month, day, s.isDate ? 0 : s.hour, s.isDate ? 0 : s.minute, flags);
        // year differs from s.year only after the replacement above, so other annual occasions do
        // not retry. The second attempt gives up the count of years to keep the day and month.
        if (!r.date.valid() && kind == OccasionKind::Annual && year != s.year) {
            // 29 February of a year of birth whose count year is no leap year.
            r.date = makeDateValue(kNoYearCount, s.month, day, s.isDate ? 0 : s.hour, s.isDate ? 0 : s.minute, flags);
        }
        // Reached also when the month lacks the day, such as the 31st in April. The caller words
        // the reason, since it knows which kind it asked for.
        if (!r.date.valid())
            return std::nullopt;
        r.category = category;
        r.notify = n.notify;
        r.message = message;
        if (kind == OccasionKind::MonthlyByDay) {
            // A ManualClock holds the one moment that now() returned, so the helper works from the
            // reader's clock and not from the system's.
            ManualClock clock(now());
            r.lastNotified = initialLastNotifiedMonthlyByDay(day, clock);
        } else {
            ManualClock clock(now());
            // An annual date may hold a year count, so its stamp is worked out for the current
            // year. A dated occasion uses its own year.
            r.lastNotified = initialLastNotified(r.date, kind == OccasionKind::Dated ? s.year : currentYear(), clock);
        }
        return StoredOccasion{kind, r};
    }

    std::optional<StoredOccasion> buildNthWeekday(const LocalTime &s, int week, int weekday,
                                                  const NotifySetting &notice, const std::string &message,
                                                  char category)
    {
        const EncodedNotify n = encodeNotify(notice);
        const int flags = (s.isDate ? 0 : DateFlag::HasTime) | n.unitFlags | DateFlag::MonthlyByWeekday;
        // With MonthlyByWeekday the month and day places of the stamp hold the week and the
        // weekday. The 2nd Monday at 09:30 from 2024 on is packed as year 2024, week 2, weekday 2,
        // 9, 30.
        const auto packed = makeTimeStamp32(s.year, week, weekday, s.isDate ? 0 : s.hour, s.isDate ? 0 : s.minute,
                                            flags);
        if (!packed)
            return std::nullopt;
        MonthlyOccasionRecord r;
        r.notify = n.notify;
        r.category = category;
        r.packedDate = *packed;
        // This kind starts with the never-notified stamp, unlike the others, which work theirs out
        // from the clock.
        r.lastNotified = neverNotifiedStamp();
        r.weekday = static_cast<std::int16_t>(weekday);
        r.weekOfMonth = static_cast<std::int16_t>(week);
        r.message = message;
        return StoredOccasion{OccasionKind::NthWeekday, r};
    }

    std::optional<StoredOccasion> buildRecurring(const LocalTime &s, const icalrecurrencetype &rule, int ruleType,
                                                 int unit, int every, const NotifySetting &notice,
                                                 const std::string &message, char category, std::string &why)
    {
        RecurringRecord r;
        const auto start = makeTimeStamp32(s.year, s.month, s.day, s.isDate ? 0 : s.hour, s.isDate ? 0 : s.minute, 0);
        // A start without a time gets the stamp of a fixed day as its time of day, and hasTime 0
        // tells that it does not count. Otherwise both fields share one stamp.
        const auto time = s.isDate ? makeTimeStamp32(2000, 1, 1) : start;
        if (!start || !time) {
            why = "a start outside the years 1902 to 2037";
            return std::nullopt;
        }
        r.start = *start;
        r.timeOfDay = *time;
        r.hasTime = s.isDate ? 0 : 1;
        r.ruleType = static_cast<std::int16_t>(ruleType);
        r.unit = static_cast<std::int16_t>(unit);
        r.every = static_cast<std::int16_t>(every);
        // The field stores advance + 1 so that 0 can mean no notice: a reminder at the start is 1,
        // and the largest advance noticeOf lets through, 32766, becomes 32767 and still fits 16
        // bits.
        r.notify = static_cast<std::int16_t>(notice.on ? notice.advance + 1 : 0);
        r.advanceUnit = static_cast<std::int16_t>(notice.on ? static_cast<int>(notice.unit) : 0);
        r.category = category;
        r.message = message;
        // Taking the present as the last notice marks earlier occurrences as dealt with. The stamp
        // falls back to 0 if the present cannot be packed.
        r.lastNotified = timeStamp32FromEpoch(now()).value_or(0);
        if (!icaltime_is_null_time(rule.until)) {
            // UNTIL goes through the same conversion as the start, so a UTC limit is stored in
            // local time and both ends of the rule can be compared.
            auto until = localTimeOf(rule.until);
            if (!until) {
                why = "an UNTIL that cannot be read";
                return std::nullopt;
            }
            // An UNTIL day includes that whole day.
            const auto end = until->isDate ? makeTimeStamp32(until->year, until->month, until->day, 23, 59, 59)
                                           : makeTimeStamp32(until->year, until->month, until->day, until->hour,
                                                             until->minute, until->second);
            if (!end) {
                why = "an UNTIL outside the years 1902 to 2037";
                return std::nullopt;
            }
            r.end = *end;
            r.hasEnd = 1;
        } else {
            // Without UNTIL the end only repeats the start, and hasEnd is not set. Code that reads
            // end must look at hasEnd first.
            r.end = r.start;
        }
        // Must follow the assignment of start. It fills the weekday and week of month that build
        // checks afterwards for a rule by weekday.
        if (!fillWeekFields(r)) {
            why = "a start that cannot be read";
            return std::nullopt;
        }
        return StoredOccasion{OccasionKind::Recurring, r};
    }

    // The occasion the event is, or nullopt with `why`.
    std::optional<StoredOccasion> build(const LocalTime &s, const icalrecurrencetype *rule, OccasionKind marked,
                                        bool hasMark, const NotifySetting &notice, const std::string &message,
                                        char category, std::string &why)
    {
        // No rule means a one-time occasion. run also comes this way on its second attempt, when
        // only the first occurrence is to be kept.
        if (!rule) {
            auto o = buildOccasionRecord(OccasionKind::Dated, s, s.day, notice, message, category);
            if (!o)
                why = "a date the calendar cannot keep";
            return o;
        }
        const bool hasUntil = !icaltime_is_null_time(rule->until);
        // An interval below 1 is read as 1, so the products and comparisons below never see zero
        // or a negative number.
        const int interval = rule->interval < 1 ? 1 : rule->interval;
        const auto days = listOf(rule->by_day, ICAL_BY_DAY_SIZE);
        const auto monthDays = listOf(rule->by_month_day, ICAL_BY_MONTHDAY_SIZE);
        // The simple kinds have no place for an interval or an end, so only a plain rule may
        // become one. A mark of Recurring also rules them out, so that a marked yearly occasion
        // comes back as Recurring and not as Annual.
        const bool plain = interval == 1 && !hasUntil && !(hasMark && marked == OccasionKind::Recurring);
        if (interval > 99) {
            why = "an INTERVAL above 99";
            return std::nullopt;
        }
        switch (rule->freq) {
        case ICAL_DAILY_RECURRENCE:
            // A daily event needs the mark, because its record takes only an hour, a minute and
            // the text and would lose the start date of an ordinary rule. An unmarked daily rule
            // becomes Recurring. Of the notice only on or off is kept.
            if (hasMark && marked == OccasionKind::DailyEvent && plain && !s.isDate) {
                EventRecord e = makeDailyEvent(s.hour, s.minute, message);
                e.active = notice.on ? 1 : 0;
                return StoredOccasion{OccasionKind::DailyEvent, e};
            }
            return buildRecurring(s, *rule, RecurRule::Every, RecurUnit::Days, interval, notice, message, category,
                                  why);
        case ICAL_WEEKLY_RECURRENCE:
            if (hasMark && marked == OccasionKind::WeeklyEvent && plain && !s.isDate) {
                // The + 1 turns weekdayOf's count from 0 into a count from 1, the same shift as in
                // unsupportedPart.
                EventRecord e = makeWeeklyEvent(weekdayOf(s.year, s.month, s.day) + 1, s.hour, s.minute, message);
                e.active = notice.on ? 1 : 0;
                return StoredOccasion{OccasionKind::WeeklyEvent, e};
            }
            return buildRecurring(s, *rule, RecurRule::Every, RecurUnit::Weeks, interval, notice, message, category,
                                  why);
        case ICAL_MONTHLY_RECURRENCE:
            if (!days.empty()) {
                // unsupportedPart has already limited the position to 1 to 4, so BYDAY=2MO arrives
                // here as week 2 and weekday 2.
                const int week = icalrecurrencetype_day_position(days[0]);
                const int weekday = static_cast<int>(icalrecurrencetype_day_day_of_week(days[0]));
                if (plain) {
                    auto o = buildNthWeekday(s, week, weekday, notice, message, category);
                    if (!o)
                        why = "a year outside 1902 to 2037";
                    return o;
                }
                // An end can be kept for a rule by weekday, an interval cannot: the call below
                // always passes 1.
                if (interval != 1) {
                    why = "an INTERVAL with BYDAY in a monthly rule";
                    return std::nullopt;
                }
                // The rule's week and weekday are not passed on; the record derives its own from
                // the start, so they must be compared afterwards. A start on 8 January 2024, the
                // 2nd Monday, agrees with BYDAY=2MO but is refused with BYDAY=3MO.
                auto o = buildRecurring(s, *rule, RecurRule::NthWeekday, RecurUnit::Days, 1, notice, message, category,
                                        why);
                if (o) {
                    const auto &r = std::get<RecurringRecord>(o->record);
                    if (r.weekOfMonth != week || r.weekday != weekday) {
                        why = "a start that is not the rule's weekday";
                        return std::nullopt;
                    }
                }
                return o;
            }
            if (plain) {
                // BYMONTHDAY wins over the start's day: a start on 10 March with BYMONTHDAY=15 is
                // kept as day 15. The day is checked within the start's month, so 31 with a start
                // in April fails.
                const int day = monthDays.empty() ? s.day : monthDays[0];
                auto o = buildOccasionRecord(OccasionKind::MonthlyByDay, s, day, notice, message, category);
                if (!o)
                    why = "a day the start's month lacks";
                return o;
            }
            // A Recurring record has no separate day of the month, only its start, so here the two
            // must agree.
            if (!monthDays.empty() && monthDays[0] != s.day) {
                why = "a BYMONTHDAY other than the start's day";
                return std::nullopt;
            }
            return buildRecurring(s, *rule, RecurRule::Every, RecurUnit::Months, interval, notice, message, category,
                                  why);
        case ICAL_YEARLY_RECURRENCE:
            if (plain) {
                auto o = buildOccasionRecord(OccasionKind::Annual, s, s.day, notice, message, category);
                if (!o)
                    why = "a day the calendar cannot keep every year";
                return o;
            }
            // Reached with interval 1 only when the rule has an UNTIL or the event is marked
            // Recurring.
            if (interval == 1)
                return buildRecurring(s, *rule, RecurRule::Annually, RecurUnit::Days, 1, notice, message, category,
                                      why);
            // Longer yearly intervals are stored as months, and the limit of 99 applies to the
            // product: 8 years are 96 months and fit, 9 years are 108 and do not.
            if (interval * 12 > 99) {
                why = "a yearly INTERVAL above 8";
                return std::nullopt;
            }
            return buildRecurring(s, *rule, RecurRule::Every, RecurUnit::Months, interval * 12, notice, message,
                                  category, why);
        default: why = "a rule more often than daily"; return std::nullopt;
        }
    }

    // The stored record the event carries, when it says what the event says.
    void preferCarriedRecord(const std::string &encoded)
    {
        if (encoded.empty())
            return;
        auto bytes = base64Decode(encoded);
        // The writer leaves out the record's trailing zero bytes.
        const std::size_t size = std::visit([](const auto &r) { return std::decay_t<decltype(r)>::kSize; },
                                            out.occasion.record);
        // Too many bytes cannot be a shortened record of this type, so they are ignored rather
        // than cut. Every early return here leaves the occasion built from the properties in
        // place.
        if (!bytes || bytes->size() > size)
            return;
        // The decoders get a bare pointer without a length, so the buffer must have the record's
        // full size before any of them runs.
        bytes->resize(size, '\0');
        // The carried record takes over the kind already built, so the comparison below is between
        // two occasions of the same kind.
        StoredOccasion carried{out.occasion.kind, {}};
        switch (out.occasion.kind) {
        case OccasionKind::Dated:
        case OccasionKind::Annual:
        case OccasionKind::MonthlyByDay:
            if (bytes->size() != OccasionRecord::kSize)
                return;
            carried.record = decodeOccasionRecord(bytes->data());
            break;
        case OccasionKind::NthWeekday:
            if (bytes->size() != MonthlyOccasionRecord::kSize)
                return;
            carried.record = decodeMonthlyOccasionRecord(bytes->data());
            break;
        case OccasionKind::Recurring:
            if (bytes->size() != RecurringRecord::kSize)
                return;
            carried.record = decodeRecurringRecord(bytes->data());
            break;
        case OccasionKind::DailyEvent:
        case OccasionKind::WeeklyEvent:
            if (bytes->size() != EventRecord::kSize)
                return;
            carried.record = decodeEventRecord(bytes->data());
            break;
        }
        const std::string identity = occasionIdentity(carried);
        // The carried bytes win only while they mean the same as the visible properties, notice
        // included; after an edit in another program the properties count. An empty identity means
        // that the record's meaning cannot be read, and two of those must not pass as equal.
        if (!identity.empty() && identity == occasionIdentity(out.occasion)) {
            out.occasion = std::move(carried);
            out.fromRecord = true;
        }
    }

    Status run()
    {
        // Identifier and text are read before the first check, so a failed result can still say
        // which event it concerns.
        if (const char *uid = icalcomponent_get_uid(event))
            out.uid = uid;
        const char *summary = icalcomponent_get_summary(event);
        out.summary = summary ? summary : "";
        // libical does not stop at a property it cannot parse but leaves an error property in the
        // component. The event is refused as a whole, since the lost property might have been its
        // time or its rule.
        if (icalcomponent_get_first_property(event, ICAL_XLICERROR_PROPERTY)) {
            const char *err = icalproperty_get_xlicerror(
                icalcomponent_get_first_property(event, ICAL_XLICERROR_PROPERTY));
            return fail(Status::Invalid, std::string("a property could not be read: ") + (err ? err : ""));
        }
        if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY))
            return fail(Status::Unsupported, "it changes one occurrence of another event");
        // Asking for the property first separates a missing start from an unreadable one; the time
        // alone would be null in both cases.
        if (!icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY))
            return fail(Status::Invalid, "it has no start (DTSTART)");
        const icaltimetype dtstart = icalcomponent_get_dtstart(event);
        const auto start = localTimeOf(dtstart);
        if (!start)
            return fail(Status::Invalid, "its start (DTSTART) cannot be read");
        // A TZID without a zone means libical could not resolve the name, and localTimeOf has then
        // treated the time as floating. A time that really is floating has no TZID and needs no
        // note.
        if (!start->isDate && !dtstart.zone && !icaltime_is_utc(dtstart) &&
            icalproperty_get_first_parameter(icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY),
                                             ICAL_TZID_PARAMETER))
            out.notes.push_back("its time zone is unknown, so its time was taken as local time");
        if (!start->isDate && start->second != 0)
            out.notes.push_back("the seconds of its start were left out");
        if (out.summary.empty()) {
            if (const char *d = icalcomponent_get_description(event))
                out.summary = d;
        }
        if (out.summary.empty())
            return fail(Status::Invalid, "it has no text (SUMMARY)");
        // Must come before storedText, whose conversion would already have replaced the character.
        if (const std::string lacked = firstCharacterCp1252Lacks(out.summary); !lacked.empty())
            return fail(Status::TooLong, lackedCharacterProblem(lacked));
        const std::string message = storedText(out.summary);
        // Measured on the stored form, where each character takes one byte and a line break two:
        // "a\nb" counts as 4.
        if (message.size() > kMessageWidth - 1)
            return fail(Status::TooLong, "its text is " + std::to_string(message.size()) +
                                             " characters long; the calendar keeps at most " +
                                             std::to_string(kMessageWidth - 1));

        const std::string codeText = unescapeText(xValue(event, "X-VANTOREL-CATEGORY"));
        const std::string code = utf8ToCp1252(codeText);
        // The code must be exactly one nonzero byte. The last test keeps a character that turned
        // into "?" from being taken for a category of that code.
        if (code.size() == 1 && code[0] != '\0' && firstCharacterCp1252Lacks(codeText).empty())
            out.categoryCode = code[0];
        if (icalproperty *cat = icalcomponent_get_first_property(event, ICAL_CATEGORIES_PROPERTY)) {
            // Only the first name of the list is used, since an occasion has a single category.
            std::string name = icalproperty_get_categories(cat) ? icalproperty_get_categories(cat) : "";
            if (const auto comma = name.find(','); comma != std::string::npos)
                name.resize(comma);
            // A name with "?" in place of a character would name another category.
            if (firstCharacterCp1252Lacks(name).empty())
                out.categoryName = utf8ToCp1252(name);
            else
                out.notes.push_back("its category name \"" + name +
                                    "\" holds a character that Windows-1252 lacks, so the name was not used");
        }
        // The code the event carries comes first, then the caller's lookup by name, where 0 means
        // not found, and Miscellaneous last.
        char category = Category::Miscellaneous;
        if (out.categoryCode)
            category = *out.categoryCode;
        else if (options.categoryForName && !out.categoryName.empty())
            if (const char c = options.categoryForName(out.categoryName); c != 0)
                category = c;
        // The initial value is only a placeholder: marked counts only where hasMark is also true.
        OccasionKind marked = OccasionKind::Dated;
        const bool hasMark = kindFromName(xValue(event, "X-VANTOREL-KIND"), marked);
        const NotifySetting notice = noticeOf(event, out.notes);

        const int rules = icalcomponent_count_properties(event, ICAL_RRULE_PROPERTY);
        std::string unsupported;
        icalrecurrencetype rule{};
        // The chain keeps the first reason it meets. With several rules the variable rule stays
        // empty, and build is not called with it because unsupported is set.
        if (rules > 1)
            unsupported = "several RRULEs";
        else if (icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY))
            unsupported = "EXDATE";
        else if (icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY))
            unsupported = "RDATE";
        else if (icalcomponent_get_first_property(event, ICAL_EXRULE_PROPERTY))
            unsupported = "EXRULE";
        else if (rules == 1) {
            rule = icalproperty_get_rrule(icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY));
            if (rule.freq == ICAL_NO_RECURRENCE)
                unsupported = "an RRULE without FREQ";
            else
                unsupported = unsupportedPart(rule, *start);
        }
        std::string why;
        std::optional<StoredOccasion> built;
        if (unsupported.empty())
            built = build(*start, rules == 1 ? &rule : nullptr, marked, hasMark, notice, message, category, why);
        else
            why = unsupported;
        if (!built) {
            if (!options.firstOnly)
                return fail(Status::Unsupported, "the calendar cannot repeat it: " + why);
            // The reason is copied because the second build may overwrite why. Without rule and
            // mark that call can only make a Dated occasion, on the day and time of the start.
            const std::string reason = why;
            built = build(*start, nullptr, marked, false, notice, message, category, why);
            if (!built)
                return fail(Status::Unsupported, why);
            out.occasion = std::move(*built);
            out.notes.push_back("only its first occurrence was imported (" + reason + ")");
            out.status = Status::FirstOnly;
            return out.status;
        }
        out.occasion = std::move(*built);
        // The occasion must be in place first, as preferCarriedRecord takes its size and kind from
        // it. The value is passed on without unescaping, because base64 has no characters that
        // TEXT escapes. A first-only import has returned before this and never uses the carried
        // record.
        if (hasMark && marked == out.occasion.kind)
            preferCarriedRecord(xValue(event, "X-VANTOREL-RECORD"));
        out.status = Status::Ok;
        return out.status;
    }
};

} // namespace

// The component must not be null and stays the caller's; it is not freed here. The status run
// returns is also in the result, so it can be dropped.
VEventRead readVEventComponent(icalcomponent *event, const VEventReadOptions &options)
{
    VEventRead out;
    Reader{event, options, out}.run();
    return out;
}

VEventRead occasionFromVEvent(std::string_view text, const VEventReadOptions &options)
{
    // The parser wants a string that ends in a zero byte, which a string_view does not promise. An
    // embedded zero byte ends the text.
    const std::string copy(text);
    // The pointer owns the whole parsed tree and frees it on every path. event only points into
    // that tree, so root must live until the reading is done.
    std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)> root(icalparser_parse_string(copy.c_str()),
                                                                       &icalcomponent_free);
    icalcomponent *event = nullptr;
    // The text may be a bare VEVENT or a calendar around it. From a calendar only the first event
    // directly inside is read.
    if (root && icalcomponent_isa(root.get()) == ICAL_VEVENT_COMPONENT)
        event = root.get();
    else if (root)
        event = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT);
    if (!event) {
        VEventRead out;
        out.problem = "no VEVENT could be read";
        return out;
    }
    return readVEventComponent(event, options);
}

} // namespace vt
