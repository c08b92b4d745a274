#pragma once

#include <optional>
#include <string>

namespace vt {

// The sync's own small text files keep one record per line with fields
// separated by blanks. A field is written with blanks, '%', control bytes and
// bytes from 0x7F on as %XX (upper-case hex), and an empty field as a lone
// "%", so that every field keeps its place on the line.
std::string encodeLineField(const std::string &s);

// The field as it was before encoding, or nullopt for a malformed %XX.
std::optional<std::string> decodeLineField(const std::string &s);

} // namespace vt
