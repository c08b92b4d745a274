#pragma once

// `vtcal export --format ics` and `vtcal import FILE.ics`: the iCalendar
// files of the exchange core, with their messages and exit codes.

#include <filesystem>
#include <iosfwd>

namespace vt {

class Clock;
class Registry;
struct CliArgs;

// Writes the user's occasions (with --shared those of the shared folders
// too) to -o FILE, or to `out` without it or with "-".
int runIcsExport(Registry &registry, const CliArgs &args, const std::filesystem::path &userFolder, std::ostream &out,
                 std::ostream &err, const Clock &clock);

// Imports the file named by the one positional argument into the user
// folder (--first-only: what no kind holds as its first occurrence) and
// prints the report; a running calendar is told to reload.
int runIcsImport(Registry &registry, const CliArgs &args, const std::filesystem::path &userFolder, std::ostream &out,
                 std::ostream &err, const Clock &clock);

} // namespace vt
