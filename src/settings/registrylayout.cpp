/*
 * Joins a user's registry key and rejects a stored folder of only spaces or tabs, returning any
 * other value untrimmed.
 */
#include "settings/registrylayout.h"

namespace vt {

std::string userKeyPath(std::string_view userName)
{
    std::string path = RegLayout::UsersKey;
    path += '\\';
    path += userName;
    return path;
}

std::optional<std::string> givenUserPath(std::optional<std::string> stored)
{
    if (!stored || stored->find_first_not_of(" \t") == std::string::npos)
        return std::nullopt;
    return stored;
}

} // namespace vt
