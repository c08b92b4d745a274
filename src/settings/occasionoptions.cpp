/*
 * Carries the Occasion Options values between the configuration record and the page, whose five
 * rows follow kCodes in colours and names alike. Colours, switches and holiday flags travel
 * through load and apply, but category names take another way: load looks them up in the registry,
 * and categoryNameChanges hands the typed ones back for the caller to store, as apply leaves them
 * out.
 */
#include "settings/occasionoptions.h"

#include "store/categories.h"

namespace vt {

std::string builtInCategoryName(char code)
{
    switch (code) {
    case 'A': return "Anniversary";
    case 'B': return "Birthday";
    case 'S': return "Special";
    case 'M': return "Meeting";
    case 'H': return "Holiday";
    // 'O' has no case of its own and gets its name here, as does any unknown code.
    default: return "Miscellaneous";
    }
}

OccasionOptionsValues loadOccasionOptions(const ConfigState &state, Registry &registry)
{
    const ConfigRecord &r = state.record;
    OccasionOptionsValues v;
    // The order must match kCodes and the indices used in applyOccasionOptions, or colours would
    // move to other categories.
    v.colours = {r.AnniversaryColor, r.BirthdayColor, r.SpecialColor, r.MeetingColor, r.OthersColor};
    for (std::size_t i = 0; i < v.kCodes.size(); ++i) {
        const char code = v.kCodes[i];
        // The names of the built-in rows are the registry's (or the built-in
        // ones), never a custom category's that happens to share 'O'.
        if (code == 'A' || code == 'B')
            v.names[i] = builtInCategoryName(code);
        else
            v.names[i] = userCategoryName(registry, code).value_or(builtInCategoryName(code));
    }
    v.showOccasionMessages = r.ShowOccasionMessages != 0;
    v.showHolidayNames = r.ShowHolidayNames != 0;
    v.showHolidayImages = r.ShowHolidayImages != 0;
    v.useOccasionColors = r.UseOccasionColors != 0;
    v.makeDaysBold = r.MakeDaysBold != 0;
    v.showMonthlyOccasions = r.ShowMonthlyOccasions != 0;
    v.showDailyOccasions = r.ShowDailyOccasions != 0;
    v.showOccasionPrefix = r.ShowOccasionPrefix != 0;
    v.showTime = r.ShowTime != 0;
    v.showZodiac = r.ShowZodiac != 0;
    v.tileFont = r.TileFont;
    v.holidays = state.holidays;
    return v;
}

std::optional<OptionsProblem> checkOccasionOptions(const OccasionOptionsValues &v)
{
    // Rows 0 and 1 have fixed names, so checking starts at Special. The problem's field is the row
    // index: 20 bytes typed for Others are reported as field 4.
    for (std::size_t i = 2; i < v.names.size(); ++i) {
        if (v.names[i].size() > kEditableCategoryNameMax)
            return OptionsProblem{static_cast<int>(i), OccasionOptionsMessage::NameTooLong};
    }
    return std::nullopt;
}

void applyOccasionOptions(const OccasionOptionsValues &v, ConfigState &state)
{
    ConfigRecord &r = state.record;
    r.AnniversaryColor = v.colours[0];
    r.BirthdayColor = v.colours[1];
    r.SpecialColor = v.colours[2];
    r.MeetingColor = v.colours[3];
    r.OthersColor = v.colours[4];
    r.ShowOccasionMessages = v.showOccasionMessages;
    r.ShowHolidayNames = v.showHolidayNames;
    r.ShowHolidayImages = v.showHolidayImages;
    r.TileFont = v.tileFont;
    r.UseOccasionColors = v.useOccasionColors;
    r.ShowTime = v.showTime;
    r.ShowZodiac = v.showZodiac;
    r.MakeDaysBold = v.makeDaysBold;
    r.ShowDailyOccasions = v.showDailyOccasions;
    r.ShowMonthlyOccasions = v.showMonthlyOccasions;
    r.ShowOccasionPrefix = v.showOccasionPrefix;
    state.holidays = v.holidays;
}

// All three names are returned, changed or not; comparing them with the current ones is left to
// the caller.
std::array<CategoryNameChange, 3> categoryNameChanges(const OccasionOptionsValues &v)
{
    return {CategoryNameChange{'S', v.names[2]}, CategoryNameChange{'M', v.names[3]},
            CategoryNameChange{'O', v.names[4]}};
}

} // namespace vt
