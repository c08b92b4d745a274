#pragma once

// A calendar user's CalDAV account: the collection's address and the user
// name on the server, kept in the registry under the user's key
// (RegLayout::UsersKey\<user>). The password is never kept there; see
// password.h. Texts here are UTF-8; the registry holds them in the code page.

#include <optional>
#include <string>

namespace vt {

class Registry;

struct CalDavAccount {
    std::string collectionUrl;
    std::string login;
};

// nullopt when the user has no account (either value missing or empty).
std::optional<CalDavAccount> readCalDavAccount(Registry &registry, const std::string &calendarUser);
[[nodiscard]] bool writeCalDavAccount(Registry &registry, const std::string &calendarUser,
                                      const CalDavAccount &account);

} // namespace vt
