#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

// A path picked in a file or folder browser for a fixed-width text field of a
// record: its Windows-1252 bytes when they hold the whole path and fit in
// `maxBytes`, else nullopt. A path is refused, never cut or changed, since a
// shortened or altered path would name another file.
std::optional<std::string> pathForField(std::string_view utf8, std::size_t maxBytes);

inline constexpr const char *kPathRefused =
    "The path is too long or contains characters that cannot be stored. Please choose a file with a shorter name "
    "in a folder with a shorter path.";

} // namespace vt
