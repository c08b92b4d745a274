#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vt {

// Text typed in a dialog (UTF-8) as the Windows-1252 bytes the records hold,
// or nullopt when a character cannot be held there (or the UTF-8 is broken).
// The records never receive a '?' in place of what the person typed.
std::optional<std::string> exactCp1252(std::string_view utf8);

// The refusal for such text; %s is the field's caption.
inline constexpr const char *kTextNotStorable =
    "The %s contains characters that cannot be saved. Please use only Western European letters and signs.";
std::string textNotStorableMessage(std::string_view fieldCaption);

} // namespace vt
