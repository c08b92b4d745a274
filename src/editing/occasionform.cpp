/*
 * Prepares the starting values of the occasion dialog and turns the edited values back into a
 * stored record. The factories end either in startNew(), which leaves both offsets at -1, or in
 * load(), which fills the controls from a record on disk. editing() only tests the record offset,
 * and the occur list, the folder list and save() branch on it. save() is const: it checks the
 * input, then rewrites the original record in place or appends a new one, and returns what the
 * caller needs to remember or refresh.
 */
#include "editing/occasionform.h"

#include <charconv>
#include <cstdio>

#include "editing/typedfields.h"
#include "platform/localtime.h"
#include "rules/names.h"
#include "store/records.h"
#include "store/timestamp32.h"

namespace vt {
namespace {

// The first two category radios are the ones that can carry a year count and that imply a yearly
// occasion.
bool birthdayOrAnniversary(int radio)
{
    return radio == 0 || radio == 1;
}

int unitFlags(AdvanceUnit unit)
{
    // Days is the unit without a flag of its own, so it comes out as 0.
    return unit == AdvanceUnit::Hours     ? DateFlag::AdvanceInHours
           : unit == AdvanceUnit::Minutes ? DateFlag::AdvanceInMinutes
                                          : 0;
}

PairLocation pairOf(const std::filesystem::path &folder, PairKind kind, int year)
{
    switch (kind) {
    case PairKind::Annual: return PairLocation::annual(folder);
    case PairKind::Monthly: return PairLocation::monthly(folder);
    case PairKind::Year: break;
    }
    return PairLocation::ofYear(folder, year);
}

int currentYear(const Clock &clock)
{
    const auto now = epochToLocal(clock.now());
    // 1970 only stands in when the clock value cannot be turned into local time.
    return now ? now->year : 1970;
}

} // namespace

std::string weekdayRuleText(int weekOfMonth, int weekday, int language)
{
    static constexpr const char *kOrdinals[] = {"1st", "2nd", "3rd", "4th"};
    // Week 3 picks kOrdinals[2], "3rd"; weeks 0 and 5 are outside 2 to 4 and read "1st".
    const char *ordinal = weekOfMonth >= 2 && weekOfMonth <= 4 ? kOrdinals[weekOfMonth - 1] : kOrdinals[0];
    return std::string("Occur on the ") + ordinal + " " + std::string(trimmedName(WeekdayName(weekday, language))) +
           ".";
}

OccasionForm OccasionForm::newOccasion(OccasionFormEnv env, int folderIndex, int month, int day)
{
    OccasionForm form(std::move(env));
    form.startNew(folderIndex, month, day);
    return form;
}

void OccasionForm::startNew(int folderIndex, int month, int day)
{
    // The offsets are reset first because saveToChoices() below asks editing(): only for a new
    // occasion does it leave out shared folders that cannot be altered.
    m_recordOffset = m_entryOffset = -1;
    m_monthly = false;
    m_flags = 0;
    m_kind = PairKind::Year;
    // A folder that is not offered for a new occasion falls back to the
    // user folder.
    m_folder = 0;
    for (const FolderChoice &c : saveToChoices()) {
        if (c.index == folderIndex)
            m_folder = folderIndex;
    }
    m_path = m_env.folders.pathOf(m_folder);
    OccasionInput in;
    const auto now = epochToLocal(m_env.clock->now());
    in.month = month;
    in.day = day;
    in.hour = now ? now->hour : 0;
    in.minute = now ? now->minute : 0;
    in.timeOn = m_env.last.timeGiven;
    // The remembered category comes from outside the form, so a value that is no radio index falls
    // back to radio 0.
    in.categoryRadio = m_env.last.category >= 0 && m_env.last.category <= kCustomCategoryRadio ? m_env.last.category
                                                                                               : 0;
    in.saveToIndex = m_folder;
    in.advance = "0";
    in.occur = birthdayOrAnniversary(in.categoryRadio) ? 1 : 0;
    m_initial = in;
}

OccasionForm OccasionForm::byOffset(OccasionFormEnv env, int folderIndex, PairKind kind, std::int64_t recordOffset)
{
    OccasionForm form(std::move(env));
    const auto now = epochToLocal(form.m_env.clock->now());
    const int month = now ? now->month : 1;
    const int day = now ? now->day : 1;
    // A negative offset starts a new occasion on today's month and day; the callers by content
    // also arrive here when their search found nothing.
    if (recordOffset < 0) {
        form.startNew(folderIndex, month, day);
        return form;
    }
    const std::filesystem::path path = form.m_env.folders.pathOf(folderIndex);
    if (path.empty()) {
        // The requested folder has no usable path, so the form moves to the user folder. The
        // message is set after startNew() and tells the dialog why it shows a new occasion.
        form.startNew(0, month, day);
        form.m_loadMessage = DbMessage::CouldNotOpen;
        return form;
    }
    const PairLocation pair = pairOf(path, kind, form.m_env.shownYear);
    const EditRecord read = readForEditing(pair, recordOffset);
    if (!read.result.ok) {
        // What sits at that offset now is never overwritten: the dialog
        // turns into a new occasion.
        form.startNew(folderIndex, month, day);
        form.m_loadMessage = read.result.message;
        return form;
    }
    // The monthly pair has its own record layout. save() needs that record to compare and rewrite,
    // so it is decoded here in addition to the general form in `read`. The bounds test comes first
    // because the decoder is given a bare pointer into the buffer.
    if (kind == PairKind::Monthly) {
        const auto bytes = readPair(pair, folderIndex == 0 ? PairRead::Repairing : PairRead::ReadOnly);
        if (!bytes || recordOffset + static_cast<std::int64_t>(MonthlyOccasionRecord::kSize) >
                          static_cast<std::int64_t>(bytes->records.size())) {
            form.startNew(folderIndex, month, day);
            form.m_loadMessage = DbMessage::CouldNotEdit;
            return form;
        }
        form.m_originalMonthly = decodeMonthlyOccasionRecord(bytes->records.data() + recordOffset);
    }
    // These members must be set before load(), which reads m_kind and m_folder to choose the occur
    // entry, the year count and the "Save to" index.
    form.m_folder = folderIndex;
    form.m_path = path;
    form.m_kind = kind;
    form.m_recordOffset = recordOffset;
    form.m_entryOffset = findIndexEntry(pair, recordOffset);
    form.load(read);
    return form;
}

OccasionForm OccasionForm::byContent(OccasionFormEnv env, int folderIndex, PairKind kind, const DateValue &date,
                                     const std::string &message, char category)
{
    const std::filesystem::path path = env.folders.pathOf(folderIndex);
    RecordPosition at;
    if (!path.empty())
        at = findByContent(pairOf(path, kind, env.shownYear), date, message, category);
    if (!at.found()) {
        // Gone meanwhile: a new occasion on the same day.
        const auto f = readDateValue(date);
        // Without a usable month the call goes on to byOffset(), which takes today's date instead
        // for a negative offset.
        if (f && f->month >= 1 && f->month <= 12)
            return newOccasion(std::move(env), folderIndex, f->month, f->day);
    }
    return byOffset(std::move(env), folderIndex, kind, at.recordOffset);
}

OccasionForm OccasionForm::monthlyByContent(OccasionFormEnv env, int folderIndex, TimeStamp32 packedDate,
                                            const std::string &message, char category)
{
    const std::filesystem::path path = env.folders.pathOf(folderIndex);
    RecordPosition at;
    if (!path.empty())
        at = findMonthlyByContent(path, packedDate, message, category);
    return byOffset(std::move(env), folderIndex, PairKind::Monthly, at.recordOffset);
}

void OccasionForm::load(const EditRecord &read)
{
    const OccasionRecord &r = read.record;
    m_original = r;
    const auto f = readDateValue(r.date);
    // An unreadable date shows as 1 January of the shown year, so the controls still start with a
    // real date.
    const DateFields fields = f ? *f : DateFields{m_env.shownYear, 1, 1};
    // The seconds of a stored date hold the DateFlag bits and are not part of the time.
    m_flags = fields.second & DateFlag::All;
    // Monthly occasions live in two places: those by weekday in the monthly pair, those by day in
    // the annual pair, where only the flag tells them apart.
    m_monthly = (m_flags & DateFlag::Monthly) != 0 || m_kind == PairKind::Monthly;
    m_weekday = read.weekday;
    m_weekOfMonth = read.weekOfMonth;

    OccasionInput in;
    in.message = r.message;
    in.month = fields.month;
    in.day = fields.day;
    in.hour = fields.hour;
    in.minute = fields.minute;
    in.timeOn = (m_flags & DateFlag::HasTime) != 0;
    const NotifySetting n = decodeNotify(r.notify, m_flags);
    in.notifyOn = n.on;
    in.advance = std::to_string(n.advance);
    in.unit = n.unit;
    in.categoryRadio = categoryRadioIndex(r.category);
    // The raw category code is kept only for the custom radio; save() hands it to
    // categoryForRadio() to get the same code back.
    in.customCode = in.categoryRadio == kCustomCategoryRadio ? r.category : 0;
    // For a monthly occasion the same numbers mean something else: the annual pair gives 1, on the
    // day, and the monthly pair gives 0, the nth weekday.
    in.occur = m_kind == PairKind::Annual ? 1 : 0;
    in.saveToIndex = m_folder;
    if (m_kind == PairKind::Annual && !m_monthly && birthdayOrAnniversary(in.categoryRadio)) {
        // The count is relative to the shown year. When there is none, the box stays empty.
        if (const auto count = annualYearCount(fields.year, m_env.shownYear))
            in.years = std::to_string(*count);
    }
    m_initial = in;
}

std::vector<std::string> OccasionForm::occurEntries() const
{
    if (!m_monthly)
        return {OccasionText::ThisYearOnly, OccasionText::EveryYear};
    // The weekday and week are used only for the monthly pair; otherwise the first entry stays
    // empty but keeps its place, so that index 1 still means "on the day".
    std::string weekly;
    if (m_kind == PairKind::Monthly)
        weekly = weekdayRuleText(m_weekOfMonth, m_weekday, m_env.language);
    char buf[64];
    std::snprintf(buf, sizeof buf, "Occur every month on day %d.", m_initial.day);
    return {weekly, buf};
}

bool OccasionForm::occurListEnabled() const
{
    // An edited occasion stays in its pair.
    return !editing();
}

std::vector<FolderChoice> OccasionForm::saveToChoices() const
{
    return m_env.folders.saveToChoices(OccasionText::UserFolder, !editing());
}

bool OccasionForm::yearsEnabled(const OccasionInput &in) const
{
    return !m_monthly && birthdayOrAnniversary(in.categoryRadio) && in.occur == 1;
}

int OccasionForm::occurForCategory(const OccasionInput &in) const
{
    // With a fixed occur list the category must not move the entry, or an edited occasion would
    // seem to change its pair.
    if (m_monthly || !occurListEnabled())
        return in.occur;
    return birthdayOrAnniversary(in.categoryRadio) ? 1 : 0;
}

bool OccasionForm::advanceEnabled(const OccasionInput &in) const
{
    if (!in.notifyOn)
        return false;
    return !(m_monthly && occurListEnabled() && in.occur == 0);
}

std::string OccasionForm::yearsAfterLeaving(const std::string &typed, const std::string &previous)
{
    return numberIn(typed, 1, 999) ? typed : previous;
}

// Runs its checks in order and stops at the first failure, which gives the message and the control
// to focus. Nothing is written before the checks have passed.
OccasionSaveResult OccasionForm::save(const OccasionInput &input) const
{
    OccasionSaveResult out;
    const auto refuse = [&out](const char *message, OccasionField field) {
        out.result = DbResult::failure(message);
        out.focus = field;
        return out;
    };
    // The changes below go to a copy, because the untouched "Years" text is compared with the
    // initial one further down.
    OccasionInput in = input;
    if (in.years.empty())
        in.years = "0";
    if (in.advance.empty())
        in.advance = "0";
    // Blanks are trimmed first, so a message of nothing but blanks is refused as empty. What
    // remains is cut to one byte less than the field width.
    const std::string message = trimTrailingBlanks(in.message).substr(0, kMessageWidth - 1);
    if (message.empty())
        return refuse(OccasionText::NoMessage, OccasionField::Message);
    const auto advance = numberIn(in.advance, 0, 99);
    // A bad advance matters only while notifying is on. This check is also what allows *advance to
    // be read below under the same condition.
    if (in.notifyOn && !advance)
        return refuse(OccasionText::AdvanceRange, OccasionField::Advance);
    std::optional<int> count;
    // "0" means no count. A bad text is refused only while the box is enabled; otherwise it merely
    // leaves `count` empty.
    if (in.years != "0") {
        count = numberIn(in.years, 1, 999);
        if (!count && yearsEnabled(in))
            return refuse(OccasionText::YearsRange, OccasionField::Years);
    }
    const char category = categoryForRadio(in.categoryRadio, in.customCode);
    if (category == 0)
        return refuse("Please choose a custom category.", OccasionField::Category);

    // Which folder and pair: an edit always goes back where it came from.
    int folder = m_folder;
    std::filesystem::path path = m_path;
    PairKind kind = m_kind;
    // A new occasion takes its folder from "Save to" and its pair from the occur entry: 1 goes to
    // the annual pair, anything else to the dated pair of the shown year.
    if (!editing()) {
        folder = in.saveToIndex;
        path = m_env.folders.pathOf(folder);
        kind = in.occur == 1 ? PairKind::Annual : PairKind::Year;
    }
    // Edits are checked too, since a record can be loaded from a shared folder that the user may
    // not alter.
    if (!m_env.folders.mayAlter(folder))
        return refuse(DbMessage::NoPermission, OccasionField::SaveTo);
    if (path.empty())
        return refuse(DbMessage::CouldNotOpen, OccasionField::SaveTo);

    int flags = in.timeOn ? DateFlag::HasTime : 0;
    flags |= unitFlags(in.unit);
    // The stored value is the advance plus one, so that 0 can mean no notice: an advance of 0 is
    // stored as 1, an advance of 3 as 4.
    const std::int16_t notify = in.notifyOn ? static_cast<std::int16_t>(*advance + 1) : 0;
    const Clock &clock = *m_env.clock;
    // Filled in before the write, so these values are present even when it fails; the caller must
    // look at `result` first.
    out.last = {in.categoryRadio, in.timeOn, folder};
    out.savedYear = m_env.shownYear;

    // Only an edit gets here, because a new occasion is given the annual or the dated pair above.
    if (kind == PairKind::Monthly) {
        // The nth weekday of every month.
        flags |= DateFlag::MonthlyByWeekday;
        // Without a stored week it is worked out from the day: day 7 gives 13 / 7 = 1, day 8 gives
        // 14 / 7 = 2.
        const int week = m_weekOfMonth ? m_weekOfMonth : (in.day + 6) / 7;
        // The week and weekday are passed where makeDateValue() takes the month and day, and the
        // flags again go in last.
        const auto packed = makeTimeStamp32(m_env.shownYear, week, m_weekday, in.hour, in.minute, flags);
        if (!packed || m_weekday < 1 || m_weekday > 7)
            return refuse(OccasionText::InvalidDate, OccasionField::Time);
        MonthlyOccasionRecord m;
        m.notify = notify;
        m.category = category;
        m.packedDate = *packed;
        m.weekday = static_cast<std::int16_t>(m_weekday);
        m.weekOfMonth = static_cast<std::int16_t>(week);
        m.message = message;
        const auto was = readTimeStamp32(m_originalMonthly.packedDate);
        // Only a change of time, flags or notify value resets the last-notified mark. A new
        // message or category keeps the old one.
        const bool whenChanged = !was || was->hour != in.hour || was->minute != in.minute ||
                                 (was->second & DateFlag::All) != flags || m_originalMonthly.notify != notify;
        m.lastNotified = whenChanged ? neverNotifiedStamp() : m_originalMonthly.lastNotified;
        out.result = rewriteMonthlyInPlace(path, m_recordOffset, m_entryOffset, m_originalMonthly, m);
        if (!out.result.ok)
            out.focus = OccasionField::None;
        // An nth weekday falls on no single date, so month 0 is returned in place of a day to
        // show.
        out.savedMonth = 0;
        return out;
    }

    if (m_monthly && in.occur == 1)
        flags |= DateFlag::MonthlyByDay;
    // With no flag at all the time is stored as 0:00. A single flag, be it the time flag or an
    // advance unit, keeps the entered hour and minute.
    const bool anyFlag = flags != 0;
    const int hour = anyFlag ? in.hour : 0;
    const int minute = anyFlag ? in.minute : 0;

    int year = m_env.shownYear;
    const bool yearCounted = kind == PairKind::Annual && !m_monthly && birthdayOrAnniversary(in.categoryRadio);
    if (yearCounted) {
        const auto stored = readDateValue(m_original.date);
        // An untouched "Years" box keeps the stored year. This compares `input` and not `in`,
        // where an empty box has already become "0" and would no longer equal the initial empty
        // text. The original category must have been a counting one too, or its stored year says
        // nothing about a count.
        const bool keepStored = editing() && stored && input.years == m_initial.years &&
                                birthdayOrAnniversary(categoryRadioIndex(m_original.category));
        if (keepStored)
            year = stored->year;
        else
            year = annualStoredYear(m_env.shownYear, count);
        // Without a count, 29 February needs a leap year to be a valid date. 2996 divides by 4 and
        // not by 100, so it has that day.
        if (year <= kNoYearCount && in.month == 2 && in.day == 29)
            year = kNoYearCountLeap;
    }
    // These are coarse limits only: 31 April passes here and is left to the validity test on the
    // built date.
    if (in.month < 1 || in.month > 12 || in.day < 1 || in.day > 31)
        return refuse(OccasionText::InvalidDate, OccasionField::Date);
    OccasionRecord r;
    r.date = makeDateValue(year, in.month, in.day, hour, minute, flags);
    if (!r.date.valid())
        return refuse(OccasionText::InvalidDate, OccasionField::Date);
    r.category = category;
    r.notify = notify;
    r.message = message;
    // Captures `r` by reference, so it must be called only after r.date is set.
    const auto freshLastNotified = [&] {
        if (m_monthly)
            return initialLastNotifiedMonthlyByDay(in.day, clock);
        // An annual occasion falls in this year whatever year is shown.
        const int yearSaved = kind == PairKind::Annual ? currentYear(clock) : m_env.shownYear;
        return initialLastNotified(r.date, yearSaved, clock);
    };
    if (editing()) {
        // The date includes the flags, so switching the time on or changing the advance unit also
        // counts as a change and starts a fresh mark.
        const bool whenChanged = r.date != m_original.date || r.notify != m_original.notify;
        r.lastNotified = whenChanged ? freshLastNotified() : m_original.lastNotified;
        out.result = rewriteInPlace(pairOf(path, kind, m_env.shownYear), m_recordOffset, m_entryOffset, m_original, r);
    } else {
        r.lastNotified = freshLastNotified();
        out.result = appendOccasion(pairOf(path, kind, m_env.shownYear), r);
    }
    out.savedMonth = in.month;
    out.savedDay = in.day;
    return out;
}

} // namespace vt
