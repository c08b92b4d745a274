#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vt {

// What the occasion forms read from their edit fields.

// The whole text as a decimal number within min..max, or nullopt (empty text,
// other characters, out of range).
std::optional<int> numberIn(std::string_view text, int min, int max);

// The text without the blanks, tabs and line ends a person left at its end.
std::string trimTrailingBlanks(std::string s);

} // namespace vt
