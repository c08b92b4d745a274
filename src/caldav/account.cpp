/*
 * Moves a calendar user's server address and login between two registry strings and a struct,
 * converting between the registry's code page 1252 and UTF-8 on the way.
 */
#include "caldav/account.h"

#include "platform/codepage.h"
#include "platform/registry.h"
#include "settings/registrylayout.h"

namespace vt {

std::optional<CalDavAccount> readCalDavAccount(Registry &registry, const std::string &calendarUser)
{
    const auto key = registry.open(RegRoot::Machine, userKeyPath(calendarUser), RegKey::Access::Read);
    if (!key)
        return std::nullopt;
    const auto url = key->queryString(RegLayout::CalDavUrl);
    const auto login = key->queryString(RegLayout::CalDavLogin);
    if (!url || url->empty() || !login || login->empty())
        return std::nullopt;
    return CalDavAccount{cp1252ToUtf8(*url), cp1252ToUtf8(*login)};
}

bool writeCalDavAccount(Registry &registry, const std::string &calendarUser, const CalDavAccount &account)
{
    // The && chain stops at the first failure, so the login is not attempted when the address
    // could not be stored.
    auto key = registry.create(RegRoot::Machine, userKeyPath(calendarUser));
    return key && key->setString(RegLayout::CalDavUrl, utf8ToCp1252(account.collectionUrl)) &&
           key->setString(RegLayout::CalDavLogin, utf8ToCp1252(account.login));
}

} // namespace vt
