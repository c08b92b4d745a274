#pragma once

// Where the password of a CalDAV account comes from: the desktop's Secret
// Service (libsecret), or, for scripts and tests, a file that only its owner
// can read. It is held in memory only for the sync and never written or
// logged anywhere by this program.

#include <filesystem>
#include <optional>
#include <string>

namespace vt {

// The first line of the file. Refused, with the reason in `error`, unless it
// is a regular file owned by the user running the program with no access for
// group or others (chmod 600), not empty and not over 4 KiB.
std::optional<std::string> readPasswordFile(const std::filesystem::path &file, std::string &error);

// The password stored in the Secret Service for this address and user name
// (attributes "service" = "vantorel-calendar-caldav", "url", "user"; any
// schema, so `secret-tool store` can put it there). nullopt with `error`
// filled when there is none or the service cannot be reached.
std::optional<std::string> lookupSecretPassword(const std::string &collectionUrl, const std::string &login,
                                                std::string &error);

// Stores it there, replacing an earlier one.
[[nodiscard]] bool storeSecretPassword(const std::string &collectionUrl, const std::string &login,
                                       const std::string &password, std::string &error);

} // namespace vt
