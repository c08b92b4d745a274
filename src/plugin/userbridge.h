#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace vt {

// The user who used the calendar last on this account ("Last User" of the
// user branch), or the default user when none did or the stored name is not
// a valid user name (as the calendar itself reads it at start-up).
std::string bridgeCurrentUser(Registry &registry);

// The registered user names, in the registry's order, joined by "|" (Anna|Bob).
// Names longer than 29 bytes and names that are not valid user names are left
// out; the list stops before a name that would take it past `capacity` bytes,
// so it only ever holds whole names. Empty when no user is registered.
std::string bridgeUserList(Registry &registry, std::size_t capacity);

// Gives a category code a name of the user's (the first 20 bytes of `name`)
// in the machine branch's "Occasions" key. Code 0 would name the key's default
// value and is refused.
bool bridgeSetOccasionName(Registry &registry, char code, std::string_view name);
// Removes such a name; true when there was one.
bool bridgeDeleteOccasionName(Registry &registry, char code);

// The name of a category for a user (nullopt: the default user), as the
// user's folder and the registry give it; nullopt when the code has no name of
// its own ('O' and custom codes nobody named) or the user name is not valid.
// Only custom codes look into the user's folder (registering a user met for
// the first time); an empty registry value counts as no name.
std::optional<std::string> bridgeOccasionName(Registry &registry, char code, std::optional<std::string_view> user);

} // namespace vt
