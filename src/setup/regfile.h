#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vt {

class Registry;

// The part of a registry export file ("REGEDIT4" text) that the setup stub
// understands: the first key header, which must name a key under
// HKEY_LOCAL_MACHINE, and the plain string values that follow it,
//   [HKEY_LOCAL_MACHINE\Software\Marrowind\Vantorel Calendar]
//   "Name"="Value"
// Nothing is unescaped (a doubled backslash stays doubled, a value ends at
// the next double quote or at the end of the line); later key headers,
// default values ("@=") and typed values (dword:, hex:) are passed over, and
// so is a last line that has no line end.
struct RegFile {
    // A line keeps at most this many bytes; the rest up to its line end is
    // dropped, never read as a line of its own.
    static constexpr std::size_t kMaxLineBytes = 298;

    std::string key; // below HKEY_LOCAL_MACHINE, as written in the header
    std::vector<std::pair<std::string, std::string>> values;

    // nullopt when the file has no key header, or when its first key header
    // is not a well-formed key under HKEY_LOCAL_MACHINE: then nothing is to
    // be written.
    static std::optional<RegFile> read(std::istream &in);

    // Opens or creates the key in the machine branch and sets the values in
    // file order, stopping at the first one that cannot be set; then flushes.
    // Returns the number of values set.
    std::size_t writeTo(Registry &registry) const;
};

} // namespace vt
