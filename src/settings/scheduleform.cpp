/*
 * Carries a scheduled program between its stored record and the values a dialog edits. One path
 * fills a form from the clock or from a record; the other checks the form, builds a record from it
 * and writes that to the list. checkScheduleForm has to pass before buildScheduleRecord, which
 * converts numbers without judging their range. No state is kept between calls.
 */
#include "settings/scheduleform.h"

#include "platform/localtime.h"

namespace vt {
namespace {

std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(' ');
    // Blank-only text has no first character to start from, so it becomes empty here; tabs are not
    // stripped.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

void showHour(ScheduleForm &form, int hour24)
{
    if (form.use24Hour) {
        form.hour = hour24;
        form.pm = false;
        return;
    }
    form.pm = hour24 >= 12;
    // Hours 0 and 12 both leave remainder 0 and show as 12, told apart by pm: 0 gives 12 am, 13
    // gives 1 pm.
    const int h = hour24 % 12;
    form.hour = h == 0 ? 12 : h;
}

} // namespace

ScheduleForm newScheduleForm(const Clock &clock, bool use24Hour)
{
    ScheduleForm form;
    form.use24Hour = use24Hour;
    const LocalFields now = epochToLocal(clock.now()).value_or(LocalFields{});
    form.dayOfMonth = now.day;
    form.minute = now.minute;
    showHour(form, now.hour);
    return form;
}

ScheduleForm scheduleFormFor(const ScheduledProgramRecord &r, int entry, bool use24Hour)
{
    ScheduleForm form;
    form.entry = entry;
    form.use24Hour = use24Hour;
    form.programPath = r.programPath;
    form.parameters = r.parameters;
    // A stored state above Hidden falls back to Normal, so the form holds no value past the known
    // range.
    form.windowState = r.windowState <= WindowState::Hidden ? r.windowState : WindowState::Normal;
    form.byWeekdays = (r.flags & ScheduleFlag::ByWeekdays) != 0;
    form.runAtLoad = (r.flags & ScheduleFlag::RunAtLoad) != 0;
    form.hasRunTime = (r.flags & ScheduleFlag::HasRunTime) != 0;
    form.weekdays = r.weekdays & 0x7F;
    form.dayOfMonth = r.dayOfMonth;
    form.minute = r.minute;
    showHour(form, r.hour);
    return form;
}

std::optional<ScheduleProblem> checkScheduleForm(const ScheduleForm &form)
{
    using F = ScheduleProblem::Field;
    if (trimmed(form.programPath).empty())
        return ScheduleProblem{F::Path, ScheduleMessage::NoPath};
    if (!form.runAtLoad) {
        // A schedule that could never come due is refused rather than saved.
        if (!form.byWeekdays && (form.dayOfMonth < 1 || form.dayOfMonth > 31))
            return ScheduleProblem{F::Day, ScheduleMessage::DayRange};
        if (form.byWeekdays && (form.weekdays & 0x7F) == 0)
            return ScheduleProblem{F::Weekdays, ScheduleMessage::NoWeekday};
        // Hour and minute matter only with a run time, so leftovers in those fields do not block
        // saving.
        if (form.hasRunTime) {
            const bool hourOk = form.use24Hour ? form.hour >= 0 && form.hour <= 23 : form.hour >= 1 && form.hour <= 12;
            if (!hourOk)
                return ScheduleProblem{F::Hour, ScheduleMessage::BadHour};
            if (form.minute < 0 || form.minute > 59)
                return ScheduleProblem{F::Minute, ScheduleMessage::BadMinute};
        }
    }
    return std::nullopt;
}

ScheduledProgramRecord buildScheduleRecord(const ScheduleForm &form, const Clock &clock)
{
    ScheduledProgramRecord r;
    r.programPath = trimmed(form.programPath);
    r.parameters = trimmed(form.parameters);
    r.windowState = static_cast<std::uint8_t>(form.windowState);
    if (form.runAtLoad)
        r.flags |= ScheduleFlag::RunAtLoad;
    r.weekdays = form.weekdays & 0x7F;
    if (form.hasRunTime)
        r.flags |= ScheduleFlag::HasRunTime;
    // Just one of the two flags is set, yet weekdays and day are both stored, so the choice not in
    // use is still there when the entry is reopened.
    r.flags |= form.byWeekdays ? ScheduleFlag::ByWeekdays : ScheduleFlag::ByDayOfMonth;
    r.dayOfMonth = static_cast<std::uint8_t>(form.dayOfMonth & 0xFF);
    r.minute = static_cast<std::uint8_t>(form.minute & 0xFF);
    int hour = form.hour;
    // Undoes showHour: 12 am becomes 0, 12 pm stays 12 and 3 pm becomes 15.
    if (!form.use24Hour) {
        if (form.pm)
            hour = hour == 12 ? 12 : hour + 12;
        else
            hour = hour == 12 ? 0 : hour;
    }
    r.hour = static_cast<std::uint8_t>(hour & 0xFF);
    // Comes last because it is handed the record and needs the schedule fields already filled in.
    r.lastRun = initialLastRunForDialog(r, clock);
    return r;
}

ScheduleSave saveScheduleRecord(const std::filesystem::path &programFolder, const ScheduleForm &form,
                                const ScheduledProgramRecord &record, const ScheduledProgramRecord *listed)
{
    if (form.entry <= 0)
        return appendScheduledProgram(programFolder, record) ? ScheduleSave::Saved : ScheduleSave::CouldNotSave;
    // Record numbers start at 1 and list indexes at 0, so entry 3 rewrites index 2.
    const auto index = static_cast<std::size_t>(form.entry - 1);
    if (rewriteScheduledProgram(programFolder, index, record, listed))
        return ScheduleSave::Saved;
    // The list is read again only to explain the failure: a missing or different record means
    // Changed, while an unreadable list or a null `listed` stays CouldNotSave.
    const auto now = readScheduledPrograms(programFolder);
    if (listed && now && (index >= now->size() || (*now)[index] != *listed))
        return ScheduleSave::Changed;
    return ScheduleSave::CouldNotSave;
}

int keptSelection(int previous, int count)
{
    // With 4 items left, a previous selection of 4 moves to 3.
    if (previous < 0 || count <= 0)
        return -1;
    return previous < count ? previous : count - 1;
}

} // namespace vt
