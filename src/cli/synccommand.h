#pragma once

// `vtcal sync`: two-way sync of the user's occasions with the user's CalDAV
// calendar (caldav/syncengine.h), with its messages and exit codes.

#include <filesystem>
#include <iosfwd>
#include <string>

namespace vt {

class Clock;
class Registry;
struct CliArgs;

// --url and --login set the account first (kept in the registry under the
// user's key); the password comes from --password-file, else from the
// desktop's Secret Service.
int runSync(Registry &registry, const CliArgs &args, const std::string &userName,
            const std::filesystem::path &userFolder, std::ostream &out, std::ostream &err, const Clock &clock);

} // namespace vt
