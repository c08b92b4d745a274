/*
 * Moves the Main Options values between the stored configuration and the page in three steps: load
 * turns the record into plain values, check examines the typed texts, and apply writes the values
 * back. parseWholeNumber serves both check and apply, so a text that passed the check yields the
 * same number when applied. The year lives in two places, the record and the state's
 * DisplayedYear; load reads the second and apply sets both.
 */
#include "settings/mainoptions.h"

#include <cerrno>
#include <cstdlib>

namespace vt {

std::optional<long> parseWholeNumber(const std::string &text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    const auto last = text.find_last_not_of(' ');
    const std::string digits = text.substr(first, last - first + 1);
    // strtol sets errno on overflow but does not clear it on success, so an older error would
    // otherwise refuse a good number.
    errno = 0;
    char *end = nullptr;
    const long value = std::strtol(digits.c_str(), &end, 10);
    // The whole trimmed text must be used up: " 12 " gives 12, while "12a" and "1 2" stop early
    // and give nullopt.
    if (errno != 0 || end != digits.c_str() + digits.size())
        return std::nullopt;
    return value;
}

MainOptionsValues loadMainOptions(const ConfigState &state)
{
    const ConfigRecord &r = state.record;
    MainOptionsValues v;
    v.runAtStartup = r.RunAtStartup != 0;
    v.showCalendarAtStart = r.ShowCalendarAtStart != 0;
    v.viewCurrentMonthAtStart = r.ViewCurrentMonthAtStart != 0;
    v.allowRecurring = r.AllowRecurring != 0;
    v.showTodoTab = r.ShowTodoTab != 0;
    // Any nonzero marker marks today, but only 2 outlines it, so an unexpected 3 shows as a
    // highlight and is saved as 1.
    v.markToday = r.TodayMarker != 0;
    v.outlineToday = r.TodayMarker == 2;
    v.weekStartDay = r.WeekStartDay <= 6 ? r.WeekStartDay : 0;
    // The year the calendar shows now, not the stored YearToView.
    v.year = std::to_string(state.DisplayedYear);
    v.viewCurrentYearAtStart = r.ViewCurrentYearAtStart != 0;
    v.trayTipFormat = r.TrayTipFormat;
    v.showNotificationDialog = r.ShowNotificationDialog != 0;
    v.playSound = r.PlaySound != 0;
    v.soundFile = r.SoundFile;
    v.repeatSound = r.SoundRepeatMinutes != 0;
    v.repeatMinutes = std::to_string(r.SoundRepeatMinutes);
    return v;
}

std::optional<OptionsProblem> checkMainOptions(const MainOptionsValues &v)
{
    const auto year = parseWholeNumber(v.year);
    if (!year)
        return OptionsProblem{static_cast<int>(MainOptionsField::Year), MainOptionsMessage::NotANumber};
    if (*year < kMinDisplayedYear || *year > kMaxDisplayedYear)
        return OptionsProblem{static_cast<int>(MainOptionsField::Year), MainOptionsMessage::YearRange};
    // The minutes count only while their box is on; off, they are stored as 0.
    if (v.repeatSound) {
        const auto minutes = parseWholeNumber(v.repeatMinutes);
        if (!minutes)
            return OptionsProblem{static_cast<int>(MainOptionsField::RepeatMinutes), MainOptionsMessage::NotANumber};
        if (*minutes < 0 || *minutes > 999)
            return OptionsProblem{static_cast<int>(MainOptionsField::RepeatMinutes), MainOptionsMessage::MinutesRange};
    }
    // A tip that is too long is refused here, since apply stores it uncut.
    if (v.trayTipFormat.size() > ConfigRecord::kTrayTipWidth - 1)
        return OptionsProblem{static_cast<int>(MainOptionsField::TrayTip), MainOptionsMessage::TrayTipTooLong};
    return std::nullopt;
}

void applyMainOptions(const MainOptionsValues &v, ConfigState &state)
{
    ConfigRecord &r = state.record;
    r.RunAtStartup = v.runAtStartup;
    r.ShowCalendarAtStart = v.showCalendarAtStart;
    r.ViewCurrentYearAtStart = v.viewCurrentYearAtStart;
    r.ViewCurrentMonthAtStart = v.viewCurrentMonthAtStart;
    r.ShowNotificationDialog = v.showNotificationDialog;
    r.TodayMarker = v.markToday ? (v.outlineToday ? 2 : 1) : 0;
    // The file name is cut to its field first, because PlaySound stays on only when the stored
    // name is not empty.
    r.SoundFile = v.soundFile.substr(0, ConfigRecord::kSoundFileWidth - 1);
    r.PlaySound = v.playSound && !r.SoundFile.empty();
    r.AllowRecurring = v.allowRecurring;
    r.ShowTodoTab = v.showTodoTab;
    // The cast relies on the range check having passed: 65541 would wrap to 5 in sixteen bits.
    r.SoundRepeatMinutes = v.repeatSound ? static_cast<std::uint16_t>(parseWholeNumber(v.repeatMinutes).value_or(0))
                                         : 0;
    r.WeekStartDay = static_cast<std::uint16_t>(v.weekStartDay >= 0 && v.weekStartDay <= 6 ? v.weekStartDay : 0);
    const auto year = static_cast<std::int32_t>(parseWholeNumber(v.year).value_or(state.DisplayedYear));
    r.YearToView = year;
    state.DisplayedYear = year;
    r.TrayTipFormat = v.trayTipFormat;
}

} // namespace vt
