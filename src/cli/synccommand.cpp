/*
 * Runs one sync from the command line: it stores a new account if one is given, reads the account
 * back, gets the password, and lets the sync engine compare server and user folder. Each step
 * returns on failure, so nothing is sent to the engine without an account and a password.
 * Conflicts and notes go to `out`, errors to `err`.
 */
#include "cli/synccommand.h"

#include <cstring>
#include <ostream>

#include "caldav/account.h"
#include "caldav/caldavclient.h"
#include "caldav/password.h"
#include "caldav/storecalendar.h"
#include "caldav/syncengine.h"
#include "caldav/syncstate.h"
#include "cli/cliargs.h"
#include "cli/runningcalendar.h"
#include "cli/vtcal.h"
#include "platform/codepage.h"

namespace vt {
int runSync(Registry &registry, const CliArgs &args, const std::string &userName,
            const std::filesystem::path &userFolder, std::ostream &out, std::ostream &err, const Clock &clock)
{
    if (!args.positionals.empty()) {
        err << "vtcal: sync takes no arguments but its options\nTry 'vtcal --help'.\n";
        return ExitCode::Usage;
    }
    const auto url = args.value("--url");
    const auto login = args.value("--login");
    // One option without the other is refused, and so is an empty value for either. With --url
    // alone the first comparison is true against false, so it ends here.
    if (url.has_value() != login.has_value() || (url && (url->empty() || login->empty()))) {
        err << "vtcal: --url and --login set the account together\nTry 'vtcal --help'.\n";
        return ExitCode::Usage;
    }
    if (url) {
        // Checked before it is kept: an address the client refuses is never stored.
        CalDavClient probe(*url, *login, {});
        if (!probe.error().empty()) {
            err << "vtcal: " << probe.error() << "\n";
            return ExitCode::Usage;
        }
        // The account stays stored even if the password or the sync fails later, so the next run
        // needs neither option.
        if (!writeCalDavAccount(registry, userName, {*url, *login})) {
            err << "vtcal: the account could not be saved in the settings store\n";
            return ExitCode::Error;
        }
    }
    // Read from the registry also right after it was written, so a new account and an old one take
    // the same path from here on.
    const auto account = readCalDavAccount(registry, userName);
    if (!account) {
        err << "vtcal: user " << cp1252ToUtf8(userName)
            << " has no calendar server yet; set it with: vtcal sync --url https://server/path/to/calendar/ --login "
               "NAME\n";
        return ExitCode::Error;
    }
    std::string error;
    std::optional<std::string> password;
    // A given file is the sole source: if it cannot be used, the password store is not tried
    // instead. Both ways leave their message in `error`.
    if (const auto file = args.value("--password-file"))
        password = readPasswordFile(*file, error);
    else
        password = lookupSecretPassword(account->collectionUrl, account->login, error);
    if (!password) {
        err << "vtcal: " << error << "\n";
        return ExitCode::Error;
    }

    CalDavClient client(account->collectionUrl, account->login, std::move(*password));
    if (!password->empty())
        explicit_bzero(password->data(), password->size());
    StoreCalendar local(registry, userFolder, clock);
    // The state file lies in the user folder, so each user's sync has its own.
    const SyncReport report = syncCalendar(client, account->collectionUrl, local, userFolder / kSyncStateFileName);
    for (const auto &line : report.conflicts)
        out << "conflict: " << line << "\n";
    for (const auto &line : report.notes)
        out << "note: " << line << "\n";
    // Counts the changes made on this side, and comes before the test of report.ok so that changes
    // made ahead of a failure are reloaded too.
    if (report.deletedHere + report.downloaded > 0) // no running calendar is no error
        askRunningCalendarToReload();
    // Conflicts and notes are already printed by now; the summary line below appears for a
    // successful sync alone.
    if (!report.ok) {
        err << "vtcal: " << report.error << "\n";
        return ExitCode::Error;
    }
    out << "synced with " << account->collectionUrl << ": " << report.uploaded << " sent, " << report.downloaded
        << " received, " << report.deletedOnServer << " deleted on the server, " << report.deletedHere
        << " deleted here, " << report.conflicts.size() << " conflicts (" << report.requests
        << (report.requests == 1 ? " request)\n" : " requests)\n");
    return ExitCode::Ok;
}

} // namespace vt
