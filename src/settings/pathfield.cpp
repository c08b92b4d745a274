#include "settings/pathfield.h"

#include "platform/codepage.h"

namespace vt {

std::optional<std::string> pathForField(std::string_view utf8, std::size_t maxBytes)
{
    std::string bytes = utf8ToCp1252(utf8);
    if (bytes.size() > maxBytes || cp1252ToUtf8(bytes) != utf8)
        return std::nullopt;
    // A zero byte would end the stored text early.
    if (bytes.find('\0') != std::string::npos)
        return std::nullopt;
    return bytes;
}

} // namespace vt
