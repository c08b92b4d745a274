#pragma once

#include <array>
#include <optional>
#include <string>

#include "settings/configuration.h"
#include "settings/mainoptions.h"

namespace vt {

class Registry;

// What the Occasion Options page shows, as plain values.
struct OccasionOptionsValues {
    // Rows in page order: Anniversary, Birthday, Special, Meeting, Others.
    static constexpr std::array<char, 5> kCodes{'A', 'B', 'S', 'M', 'O'};
    std::array<ColorRef, 5> colours{};
    // The names shown; only Special, Meeting and Others can be edited.
    std::array<std::string, 5> names;
    bool showOccasionMessages = false;
    bool showHolidayNames = false;
    bool showHolidayImages = false;
    bool useOccasionColors = false;
    bool makeDaysBold = false;
    bool showMonthlyOccasions = false;
    bool showDailyOccasions = false;
    bool showOccasionPrefix = false;
    bool showTime = false;
    bool showZodiac = false;
    LogFontA tileFont;
    // The Common Holidays dialog's choice, kept here until Save.
    CommonHolidayFlags holidays;
};

// Longest name of an editable built-in category.
inline constexpr std::size_t kEditableCategoryNameMax = 19;

namespace OccasionOptionsMessage {
inline constexpr const char *NameTooLong = "Please enter no more than 19 characters.";
} // namespace OccasionOptionsMessage

// The row whose name is too long, as the problem's field.
OccasionOptionsValues loadOccasionOptions(const ConfigState &state, Registry &registry);
std::optional<OptionsProblem> checkOccasionOptions(const OccasionOptionsValues &values);
void applyOccasionOptions(const OccasionOptionsValues &values, ConfigState &state);

// The names typed for 'S', 'M' and 'O', to be stored at Save: a name that
// differs from the one shown now is stored; an emptied name removes the
// user's name, so the built-in one comes back.
struct CategoryNameChange {
    char code = 0;
    std::string name; // empty: remove the user's name
};
std::array<CategoryNameChange, 3> categoryNameChanges(const OccasionOptionsValues &values);

// The built-in name of a category ("Special", "Meeting", "Miscellaneous").
std::string builtInCategoryName(char code);

} // namespace vt
