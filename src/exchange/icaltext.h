#pragma once

// The small pieces of RFC 5545 text that the VEVENT writer needs: content
// lines folded at 75 octets, TEXT escaping, and base64 for binary values.

#include <optional>
#include <string>
#include <string_view>

namespace vt {

// Appends "name:value" (name may carry parameters) as one content line, CR LF
// ended and folded so that no line is longer than 75 octets; a fold never
// splits a UTF-8 sequence.
void appendContentLine(std::string &out, std::string_view name, std::string_view value);

// UTF-8 text as a TEXT value: backslash, semicolon and comma escaped, a line
// break (CR LF, LF or a lone CR) written as "\n"; other control characters,
// which a TEXT value may not hold, are left out.
std::string escapeText(std::string_view utf8);

// Base64 (RFC 4648, with padding), and back; nullopt for anything that is not
// base64.
std::string base64Encode(std::string_view bytes);
std::optional<std::string> base64Decode(std::string_view text);

} // namespace vt
