#include "settings/registrylayout.h"

namespace vt {

std::string userKeyPath(std::string_view userName)
{
    std::string path = RegLayout::UsersKey;
    path += '\\';
    path += userName;
    return path;
}

} // namespace vt
