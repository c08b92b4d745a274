#include "notify/entrybuilder.h"

#include <cmath>

#include "store/categories.h"
#include "store/occasionfields.h"

namespace vt {
namespace {

// The advance text of a notice counted in days: the whole days from now to
// the occasion's day at the current time of day. On the occasion's own day
// the notice still says how far ahead it is, in hours or minutes.
std::string dayAdvanceCaption(const std::string &caption, const DateFields &date, const OccasionAnnouncement &how,
                              const DateValue &now)
{
    const auto nowFields = readDateValue(now);
    if (!nowFields)
        return caption;
    const bool monthlyByDay = (date.second & DateFlag::MonthlyByDay) != 0;
    const int month = monthlyByDay ? nowFields->month : date.month;
    const int year = monthlyByDay || how.fromAnnualFile ? nowFields->year : date.year;
    const auto days = wholeDaysBetween(
        makeDateValue(year, month, date.day, nowFields->hour, nowFields->minute, nowFields->second), now);
    if (days && *days >= 1)
        return advanceCaption(caption, static_cast<int>(*days), "day");
    const auto ahead = linearSeconds(how.occasionTime);
    const auto nowSeconds = linearSeconds(now);
    if (!ahead || !nowSeconds || *ahead <= *nowSeconds)
        return caption;
    const std::int64_t seconds = *ahead - *nowSeconds;
    if (seconds >= 3600)
        return advanceCaption(caption, static_cast<int>(seconds / 3600), "hour");
    return advanceCaption(caption, static_cast<int>(std::max<std::int64_t>(1, seconds / 60)), "minute");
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
    e.time = r.date;
    const auto date = readDateValue(r.date);
    if (!date)
        return e;
    const DateValue nowValue = dateValueFromEpoch(now);
    if (how.advance) {
        if (date->second & DateFlag::AdvanceInHours)
            e.caption = advanceCaption(e.caption, r.notify - 1, "hour");
        else if (date->second & DateFlag::AdvanceInMinutes)
            e.caption = advanceCaption(e.caption, r.notify - 1, "minute");
        else
            e.caption = dayAdvanceCaption(e.caption, *date, how, nowValue);
    }
    if (how.annualCount && date->year >= kBirthYearBase) {
        const auto nowFields = readDateValue(nowValue);
        const int currentYear = nowFields ? nowFields->year : date->year;
        const auto count = static_cast<std::int16_t>(currentYear - date->year + kBirthYearBase);
        if (categoryUpper(r.category) == Category::Birthday)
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

} // namespace vt
