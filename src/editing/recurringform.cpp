/*
 * Turns a stored recurring record into editable input and checked input back into a record. open()
 * starts from defaults based on the clock and the last used values, then overlays the record if an
 * id was given and found. save() calls build() for the checks and conversion and writes only if no
 * check refused. A nonzero m_id marks an edit, which stays bound to m_folder and m_path; a new
 * occasion takes its folder from the input instead.
 */
#include "editing/recurringform.h"

#include <charconv>

#include "editing/typedfields.h"
#include "platform/localtime.h"
#include "rules/names.h"
#include "store/occasionfields.h"
#include "store/timestamp32.h"

namespace vt {
namespace {

// The fallback stands in for a stamp that cannot be read: open() uses today for the start, and the
// start day for the end.
CalendarDay dayOf(TimeStamp32 stamp, const CalendarDay &fallback)
{
    const auto f = readTimeStamp32(stamp);
    return f ? CalendarDay{f->year, f->month, f->day} : fallback;
}

bool before(const CalendarDay &a, const CalendarDay &b)
{
    return daysFromCivil(a.year, a.month, a.day) < daysFromCivil(b.year, b.month, b.day);
}

} // namespace

std::string RecurringForm::nthWeekdayCaption(const CalendarDay &start, int language)
{
    static constexpr const char *kOrdinals[] = {"1st", "2nd", "3rd", "4th"};
    // Days 1-7 give week 1 and days 8-14 week 2: day 8 is (8 + 6) / 7 = 2, "2nd". Day 29 gives 5,
    // which has no ordinal here and falls back to the first.
    const int week = (start.day + 6) / 7;
    const char *ordinal = week >= 2 && week <= 4 ? kOrdinals[week - 1] : kOrdinals[0];
    const int weekday = weekdayOf(start.year, start.month, start.day) + 1;
    return std::string("Occur on the ") + ordinal + " " + std::string(trimmedName(WeekdayName(weekday, language))) +
           " of every month";
}

int RecurringForm::categoryForRule(int radio, int rule)
{
    return (radio == 0 || radio == 1) && !birthdayAllowed(rule) ? 2 : radio;
}

RecurringForm RecurringForm::open(OccasionFormEnv env, int folderIndex, std::int32_t id)
{
    RecurringForm form(std::move(env));
    const auto now = epochToLocal(form.m_env.clock->now());
    const CalendarDay today = now ? CalendarDay{now->year, now->month, now->day} : CalendarDay{};
    RecurringInput in;
    in.start = in.end = today;
    in.hour = now ? now->hour : 0;
    in.minute = now ? now->minute : 0;
    in.timeOn = form.m_env.last.timeGiven;
    // A remembered category outside the radio range counts as 0. The default rule is not the
    // annual one, so 0 and 1 then become 2.
    in.categoryRadio = categoryForRule(form.m_env.last.category >= 0 && form.m_env.last.category <= kCustomCategoryRadio
                                           ? form.m_env.last.category
                                           : 0,
                                       in.rule);
    // The requested folder is kept only if it is among the choices for this mode; otherwise the
    // user folder is used.
    form.m_folder = 0;
    for (const FolderChoice &c : form.m_env.folders.saveToChoices(RecurringText::UserFolder, id == 0)) {
        if (c.index == folderIndex)
            form.m_folder = folderIndex;
    }
    in.saveToIndex = form.m_folder;
    form.m_path = form.m_env.folders.pathOf(form.m_folder);
    form.m_initial = in;
    if (id == 0)
        return form;

    // A folder that was replaced by the fallback counts as a failed lookup. Searching the user
    // folder instead could find a different record with the same id.
    const RecurringLookup found = form.m_path.empty() || form.m_folder != folderIndex
                                      ? RecurringLookup{DbResult::failure(DbMessage::CouldNotOpen), {}}
                                      : findRecurring(form.m_path, id);
    if (!found.result.ok) {
        // m_id is still 0 here, so editing() stays false and save() adds a new occasion. m_initial
        // keeps the defaults set above.
        form.m_loadMessage = found.result.message;
        // Continues as a new occasion, offered the folders a new one may use.
        form.m_folder = 0;
        form.m_path = form.m_env.folders.pathOf(0);
        form.m_initial.saveToIndex = 0;
        return form;
    }
    const RecurringRecord &r = found.entry.record;
    form.m_id = id;
    in.message = r.message;
    in.years = r.years > 0 ? std::to_string(r.years) : std::string();
    in.start = dayOf(r.start, today);
    in.end = dayOf(r.end, in.start);
    in.endOn = r.hasEnd != 0;
    in.timeOn = r.hasTime != 0;
    // If the stored time cannot be read, the current hour and minute remain as the proposal.
    if (const auto t = readTimeStamp32(r.timeOfDay)) {
        in.hour = t->hour;
        in.minute = t->minute;
    }
    // Stored unit and rule numbers outside 0 to 2 fall back to 0, so the input holds only values
    // in that range.
    in.advanceUnit = r.advanceUnit >= 0 && r.advanceUnit <= 2 ? r.advanceUnit : 0;
    in.unit = r.unit >= 0 && r.unit <= 2 ? r.unit : 0;
    in.every = std::to_string(r.every);
    in.notifyOn = r.notify > 0;
    // The record stores the advance plus one, leaving 0 for "no notice": a stored 4 is shown as 3,
    // and a stored 1 means an advance of 0.
    in.advance = std::to_string(r.notify > 0 ? r.notify - 1 : 0);
    in.rule = r.ruleType >= 0 && r.ruleType <= 2 ? r.ruleType : 0;
    in.categoryRadio = categoryRadioIndex(r.category);
    in.customCode = in.categoryRadio == kCustomCategoryRadio ? r.category : 0;
    form.m_initial = in;
    return form;
}

std::vector<FolderChoice> RecurringForm::saveToChoices() const
{
    return m_env.folders.saveToChoices(RecurringText::UserFolder, !editing());
}

std::optional<RecurringRecord> RecurringForm::build(const RecurringInput &input, RecurringSaveResult &out) const
{
    // Records the message and the field to focus, then yields an empty optional. The first failing
    // check decides, so the order of the checks sets which message appears.
    const auto refuse = [&out](const char *message, RecurringField field) {
        out.result = DbResult::failure(message);
        out.focus = field;
        return std::nullopt;
    };
    // An edited record stays in its own folder, whatever saveToIndex says.
    const int folder = editing() ? m_folder : input.saveToIndex;
    if (!m_env.folders.mayAlter(folder))
        return refuse(DbMessage::NoPermission, RecurringField::SaveTo);
    RecurringInput in = input;
    if (in.advance.empty())
        in.advance = "0";
    const auto advance = numberIn(in.advance, 0, 99);
    if (!advance)
        return refuse(RecurringText::EveryRange, RecurringField::Advance);
    const bool everyRule = in.rule == RecurRule::Every;
    // Only the "every" rule insists on a readable count; for the other rules an unreadable one is
    // stored as 0.
    const auto every = numberIn(in.every.empty() ? "0" : in.every, 0, 99);
    if (everyRule && !every)
        return refuse(RecurringText::EveryRange, RecurringField::Every);
    // Start and end are days: an end on the start day is fine whatever the
    // times.
    if (in.endOn && before(in.end, in.start))
        return refuse(RecurringText::StartAfterEnd, RecurringField::End);
    // Trailing blanks go first, so a message of blanks alone becomes empty and is refused below.
    const std::string message = trimTrailingBlanks(in.message).substr(0, kMessageWidth - 1);
    if (message.empty())
        return refuse(OccasionText::NoMessage, RecurringField::Message);
    if (everyRule && *every == 0)
        return refuse(RecurringText::EveryZero, RecurringField::Every);
    const char category = categoryForRadio(in.categoryRadio, in.customCode);
    if (category == 0)
        return refuse("Please choose a custom category.", RecurringField::Category);

    RecurringRecord r;
    // Every stamp is built from local fields inside the 32-bit range; the
    // time of day sits on a fixed winter day, so summer time never moves it.
    const auto start = makeTimeStamp32(in.start.year, in.start.month, in.start.day, in.timeOn ? in.hour : 0,
                                       in.timeOn ? in.minute : 0, 0);
    if (!start)
        return refuse(OccasionText::InvalidDate, RecurringField::Start);
    const CalendarDay endDay = in.endOn ? in.end : in.start;
    // The end stamp is the last second of its day, so the whole end day lies before it. Without an
    // end date it closes the start day, and hasEnd stays 0.
    const auto end = makeTimeStamp32(endDay.year, endDay.month, endDay.day, 23, 59, 59);
    if (!end)
        return refuse(OccasionText::InvalidDate, RecurringField::End);
    const auto timeOfDay = in.timeOn ? makeTimeStamp32(2000, 1, 1, in.hour, in.minute, 0) : makeTimeStamp32(2000, 1, 1);
    if (!timeOfDay)
        return refuse(OccasionText::InvalidDate, RecurringField::Time);
    r.start = *start;
    r.end = *end;
    r.timeOfDay = *timeOfDay;
    r.hasTime = in.timeOn ? 1 : 0;
    r.hasEnd = in.endOn ? 1 : 0;
    r.message = message;
    r.ruleType = static_cast<std::int16_t>(in.rule);
    r.unit = static_cast<std::int16_t>(in.unit);
    r.every = static_cast<std::int16_t>(every.value_or(0));
    // Years are kept only for category radios 0 and 1. Empty or unreadable text is stored as 0,
    // which open() shows as an empty field again.
    r.years = static_cast<std::int16_t>(yearsEnabled(in.categoryRadio) ? numberIn(in.years, 0, 999).value_or(0) : 0);
    r.notify = in.notifyOn ? static_cast<std::int16_t>(*advance + 1) : 0;
    r.advanceUnit = static_cast<std::int16_t>(in.advanceUnit);
    r.category = category;
    fillWeekFields(r);
    out.folderIndex = folder;
    out.last = {in.categoryRadio, in.timeOn, folder};
    return r;
}

RecurringSaveResult RecurringForm::save(const RecurringInput &in) const
{
    RecurringSaveResult out;
    const auto record = build(in, out);
    if (!record)
        return out;
    const std::filesystem::path path = editing() ? m_path : m_env.folders.pathOf(out.folderIndex);
    // An empty path means the folder has no usable location, so focus goes to the folder choice
    // and nothing is written.
    if (path.empty()) {
        out.result = DbResult::failure(DbMessage::CouldNotOpen);
        out.focus = RecurringField::SaveTo;
        return out;
    }
    // m_id is 0 for a new occasion and the loaded id for an edit; the id actually saved comes back
    // in savedId.
    out.result = saveRecurring(path, *record, m_id, *m_env.clock, FolderAccess::Writable, &out.savedId);
    return out;
}

} // namespace vt
