#pragma once

// The data files keep text as Windows-1252 bytes. The core passes those bytes
// around unchanged (std::string as a byte string); only the edges that talk to
// Qt or to the terminal convert, with the two functions below.

#include <string>
#include <string_view>

namespace vt {

// Windows-1252 bytes to UTF-8. The five byte values that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control characters of
// the same number, so that every byte string survives a round trip.
std::string cp1252ToUtf8(std::string_view bytes);

// True when every byte is below 0x80: the same text in either encoding, so a
// large buffer can be passed on without a converted copy.
bool isAscii(std::string_view bytes);

// UTF-8 to Windows-1252. A character the code page cannot hold, and any
// malformed UTF-8 sequence, becomes '?'.
std::string utf8ToCp1252(std::string_view utf8);

} // namespace vt
