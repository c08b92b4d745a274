#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "settings/configuration.h"

namespace vt {

// What the Main Options page shows, as plain values. Texts are
// Windows-1252 bytes; the year and minutes are what was typed, checked by
// checkMainOptions before anything is applied.
struct MainOptionsValues {
    bool runAtStartup = false;
    bool showCalendarAtStart = false;
    bool viewCurrentMonthAtStart = false;
    bool allowRecurring = false;
    bool showTodoTab = false;
    bool markToday = false;    // check box 1139
    bool outlineToday = false; // 1142: "Outline" when checked, "Highlight" when not
    int weekStartDay = 0;      // 0 Sunday .. 6 Saturday
    std::string year;          // edit 1090
    bool viewCurrentYearAtStart = false;
    std::string trayTipFormat;
    bool showNotificationDialog = false;
    bool playSound = false;
    std::string soundFile;
    bool repeatSound = false;  // 1108
    std::string repeatMinutes; // edit 2014
};

namespace MainOptionsMessage {
inline constexpr const char *YearRange = "The year to view must be between 1000 and 2037";
inline constexpr const char *MinutesRange = "The interval to play a sound must be between 1 and 999.";
inline constexpr const char *NotANumber = "Please enter an integer.";
inline constexpr const char *TrayTipTooLong = "Please enter no more than 30 characters.";
} // namespace MainOptionsMessage

// The page's fields, for pointing at the one a problem is about.
enum class MainOptionsField { Year, RepeatMinutes, TrayTip };

struct OptionsProblem {
    int field = 0; // the page's own field enumeration
    std::string message;
};

MainOptionsValues loadMainOptions(const ConfigState &state);
std::optional<OptionsProblem> checkMainOptions(const MainOptionsValues &values);
// Only after checkMainOptions passed.
void applyMainOptions(const MainOptionsValues &values, ConfigState &state);

// A whole number as typed (blanks around it allowed), or nullopt.
std::optional<long> parseWholeNumber(const std::string &text);

} // namespace vt
