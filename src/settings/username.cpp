#include "settings/username.h"

namespace vt {

bool isValidUserName(std::string_view name)
{
    if (name.empty() || name.size() > 30 || name == "." || name == "..")
        return false;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F)
            return false;
        if (std::string_view("\\/*?\"<>|").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

} // namespace vt
