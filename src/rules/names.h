#pragma once

#include <string_view>

namespace vt {

// Display languages, as the configuration stores them. Any other value shows
// the English names.
namespace Language {
constexpr int English = 0;
constexpr int French = 1;
constexpr int Dutch = 2;
constexpr int Spanish = 3;
constexpr int Norwegian = 4;
constexpr int Swedish = 5;
constexpr int Portuguese = 6;
constexpr int Count = 7;
} // namespace Language

// Month 1-12 in the language, 13 = "Monthly" (the page of monthly occasions);
// any other month gives "January" (in English, whatever the language).
// Windows-1252 bytes.
std::string_view MonthName(int month, int language);

// Weekday 1 = Sunday ... 7 = Saturday; any other gives "Sunday" (in English). Some names
// begin with blanks that belong to the text; callers that need the bare word
// trim them (trimmedName).
std::string_view WeekdayName(int weekday, int language);

// The text without its leading and trailing blanks.
std::string_view trimmedName(std::string_view name);

} // namespace vt
