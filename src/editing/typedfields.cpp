/*
 * Strict helpers for typed text: a number must fill the whole text, and white space is cut only at
 * the end.
 */
#include "editing/typedfields.h"

#include <charconv>

namespace vt {

std::optional<int> numberIn(std::string_view text, int min, int max)
{
    int v = 0;
    // from_chars skips no leading blank and takes no plus sign, so " 5" and "+5" fail, while "-5"
    // parses and is left to the range check.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < min || v > max)
        return std::nullopt;
    return v;
}

std::string trimTrailingBlanks(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.pop_back();
    return s;
}

} // namespace vt
