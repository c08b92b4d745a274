#include "notify/entrybuilder.h"

#include <optional>

#include "store/categories.h"
#include "store/occasionfields.h"

namespace vt {
namespace {

// The date the occasion falls on this time: the one the scan worked out (an
// annual occasion noticed in December may fall next year), else the record's
// date in the current year (month) for the annual file.
std::optional<DateFields> occurrenceDay(const DateFields &date, const OccasionAnnouncement &how, const DateFields &now)
{
    if (const auto scanned = readDateValue(how.occasionTime))
        return scanned;
    const bool monthlyByDay = (date.second & DateFlag::MonthlyByDay) != 0;
    DateFields out = date;
    if (monthlyByDay)
        out.month = now.month;
    if (monthlyByDay || how.fromAnnualFile)
        out.year = now.year;
    return out;
}

// The advance text of a notice counted in days: the whole days from now to
// the occasion's day at the current time of day. On the occasion's own day
// there are none, and the notice reads as the announcement at its time does.
std::string dayAdvanceCaption(const std::string &caption, const DateFields &day, const DateValue &now,
                              const DateFields &nowFields)
{
    const auto days = wholeDaysBetween(
        makeDateValue(day.year, day.month, day.day, nowFields.hour, nowFields.minute, nowFields.second), now);
    if (days && *days >= 1)
        return advanceCaption(caption, static_cast<int>(*days), "day");
    return caption;
}

} // namespace

std::string advanceCaption(const std::string &caption, int amount, const char *unit)
{
    if (amount == 1)
        return caption + " - 1 " + unit + " in advance";
    return caption + " - " + std::to_string(amount) + " " + unit + "s in advance";
}

NotificationEntry occasionEntry(const OccasionRecord &r, const PairLocation &pair, const std::string &categoryName,
                                const OccasionAnnouncement &how, std::int64_t now)
{
    NotificationEntry e;
    e.kind = NotifyKind::Occasion;
    e.source = pair;
    e.text = r.message;
    e.caption = categoryName;
    e.categoryName = categoryName;
    e.time = r.date;
    const auto date = readDateValue(r.date);
    if (!date)
        return e;
    const DateValue nowValue = dateValueFromEpoch(now);
    const auto nowFields = readDateValue(nowValue);
    const auto day = nowFields ? occurrenceDay(*date, how, *nowFields) : std::nullopt;
    e.advance = how.advance;
    if (how.advance) {
        if (date->second & DateFlag::AdvanceInHours)
            e.caption = advanceCaption(e.caption, r.notify - 1, "hour");
        else if (date->second & DateFlag::AdvanceInMinutes)
            e.caption = advanceCaption(e.caption, r.notify - 1, "minute");
        else if (day)
            e.caption = dayAdvanceCaption(e.caption, *day, nowValue, *nowFields);
    }
    if (how.annualCount && date->year >= kBirthYearBase) {
        // Counted to the year the occasion falls in, which for a notice in
        // December of an occasion in January is the next one.
        const int year = day ? day->year : date->year;
        const auto count = static_cast<std::int16_t>(year - date->year + kBirthYearBase);
        // A birthday announced at its time shows the age; every other count,
        // an advance notice of a birthday included, shows the years.
        if (!how.advance && categoryUpper(r.category) == Category::Birthday)
            e.caption += " (Age: " + std::to_string(count) + ") ";
        else
            e.caption += " (Years: " + std::to_string(count) + ")";
    }
    return e;
}

NotificationEntry eventEntry(const EventRecord &r, const std::filesystem::path &folder, EventFile file)
{
    NotificationEntry e;
    e.kind = NotifyKind::Event;
    e.source = EventSource{folder, file};
    e.text = r.message;
    e.time = r.date;
    return e;
}

NotificationEntry snoozeEntry(const SnoozeRecord &r, const std::filesystem::path &folder)
{
    NotificationEntry e;
    e.kind = NotifyKind::Snoozed;
    e.source = SnoozeSource{folder};
    e.text = r.text;
    e.caption = r.caption;
    e.time = r.due;
    e.count = r.count + 1;
    return e;
}

NotificationEntry recurringEntry(const RecurringRecord &r, const std::filesystem::path &folder,
                                 const std::string &categoryName, bool advance, std::int64_t now)
{
    NotificationEntry e;
    e.kind = NotifyKind::Recurring;
    e.source = RecurringSource{folder, r.id};
    e.text = r.message;
    e.time = dateValueFromEpoch(now);
    e.caption = categoryName;
    e.categoryName = categoryName;
    e.advance = advance;
    if (advance) {
        static constexpr const char *kUnits[] = {"day", "hour", "minute"};
        const char *unit = r.advanceUnit >= 0 && r.advanceUnit <= 2 ? kUnits[r.advanceUnit] : "day";
        e.caption = advanceCaption(categoryName, r.notify - 1, unit);
    }
    return e;
}

NotificationEntry textEntry(const std::string &text, const std::string &caption, std::int64_t now)
{
    NotificationEntry e;
    e.kind = NotifyKind::Text;
    e.text = text;
    e.caption = caption;
    e.time = dateValueFromEpoch(now);
    return e;
}

NotificationEntry sharedEntry(const std::string &text, const std::string &categoryName, std::int64_t now)
{
    NotificationEntry e = textEntry(text, categoryName, now);
    e.categoryName = categoryName;
    return e;
}

NotificationEntry sharedAdvanceEntry(const std::string &text, const std::string &categoryName, std::int64_t now)
{
    NotificationEntry e = sharedEntry(text, categoryName, now);
    e.caption += " - in advance";
    e.advance = true;
    return e;
}

} // namespace vt
