#include "editing/exacttext.h"

#include "platform/codepage.h"

namespace vt {

std::optional<std::string> exactCp1252(std::string_view utf8)
{
    // Every Windows-1252 byte has exactly one UTF-8 form, so the text is held
    // exactly when converting it there and back gives it unchanged.
    std::string bytes = utf8ToCp1252(utf8);
    if (cp1252ToUtf8(bytes) != utf8)
        return std::nullopt;
    return bytes;
}

std::string textNotStorableMessage(std::string_view fieldCaption)
{
    const std::string_view format(kTextNotStorable);
    const auto at = format.find("%s");
    std::string out(format.substr(0, at));
    out += fieldCaption;
    out += format.substr(at + 2);
    return out;
}

} // namespace vt
