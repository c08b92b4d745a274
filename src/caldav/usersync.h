#pragma once

// One sync of a calendar user's occasions with the user's CalDAV account, as
// the calendar window starts it: the account from the registry, the password
// from the desktop's Secret Service or else from the user's password file,
// the stores of the user folder as the local side. Runs on any thread (the
// registry serialises its calls).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "caldav/syncengine.h"

namespace vt {

class Clock;
class Registry;

// The file that holds the password when the desktop has no Secret Service:
// "caldav-password-<user>" in the data root (UTF-8 name), private to its
// owner (see readPasswordFile).
std::filesystem::path userPasswordFile(const std::string &calendarUser);

// The password for the account: the Secret Service first, then the user's
// password file when it exists. nullopt with `error` saying where to put one.
std::optional<std::string> findUserPassword(const std::string &calendarUser, const std::string &collectionUrl,
                                            const std::string &login, std::string &error);

// The whole sync; a user without an account, or without a password, is a
// failed report that says what to set.
SyncReport syncUser(Registry &registry, const std::string &calendarUser, const std::filesystem::path &userFolder,
                    const Clock &clock, const SyncControl &control);

// The report as lines for a person: the counts, then the conflicts (both
// versions kept) and notes, then what failed.
std::vector<std::string> syncReportLines(const SyncReport &report);

} // namespace vt
