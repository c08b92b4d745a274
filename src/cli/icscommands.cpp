/*
 * Runs the two iCalendar subcommands: each checks its arguments, hands the work to the exchange
 * core and turns the result into messages and an exit code. Either can fail after part of the work
 * is done, so what was produced is written or reported before the error code is returned.
 */
#include "cli/icscommands.h"

#include <ostream>

#include "cli/cliargs.h"
#include "cli/runningcalendar.h"
#include "cli/vtcal.h"
#include "exchange/icsexport.h"
#include "exchange/icsimport.h"
#include "platform/clock.h"
#include "platform/fileio.h"

namespace vt {
int runIcsExport(Registry &registry, const CliArgs &args, const std::filesystem::path &userFolder, std::ostream &out,
                 std::ostream &err, const Clock &clock)
{
    if (!args.positionals.empty()) {
        err << "vtcal: export takes no arguments but its options\nTry 'vtcal --help'.\n";
        return ExitCode::Usage;
    }
    // The result carries the text and a list of problems side by side. The text is written even
    // when there are problems, which then decide the exit code.
    const IcsExportResult result = exportIcs(registry, IcsExportRequest{userFolder, args.has("--shared"), clock.now()});
    const auto target = args.value("--output");
    if (target && *target != "-") {
        if (!writeFileAtomically(*target, result.text)) {
            err << "vtcal: " << *target << " could not be written; check that its folder exists and is writable\n";
            return ExitCode::Error;
        }
    } else {
        out << result.text;
    }
    for (const auto &problem : result.problems)
        err << "vtcal: " << problem << "\n";
    if (!result.problems.empty()) {
        err << "vtcal: the export is missing what is named above\n";
        return ExitCode::Error;
    }
    return ExitCode::Ok;
}

int runIcsImport(Registry &registry, const CliArgs &args, const std::filesystem::path &userFolder, std::ostream &out,
                 std::ostream &err, const Clock &clock)
{
    if (args.positionals.size() != 1) {
        err << "vtcal: import takes one file, FILE.ics\nTry 'vtcal --help'.\n";
        return ExitCode::Usage;
    }
    const std::string &path = args.positionals[0];
    IcsImportRequest request{userFolder, {}, args.has("--first-only")};
    request.file = path;
    const IcsImportResult result = importIcs(registry, request, clock);
    // An error without items leaves nothing to report, so the message stands alone. An error that
    // came with items goes on to the report and is printed after it.
    if (!result.error.empty() && result.items.empty()) {
        err << "vtcal: " << path << ": " << result.error << "\n";
        return ExitCode::Error;
    }
    out << importReport(result);
    // Comes before the test of result.ok, so occasions added ahead of an error reach a running
    // calendar too.
    if (result.added > 0) // no running calendar is no error
        askRunningCalendarToReload();
    if (!result.ok) {
        err << "vtcal: " << result.error << "\n";
        return ExitCode::Error;
    }
    return ExitCode::Ok;
}

} // namespace vt
