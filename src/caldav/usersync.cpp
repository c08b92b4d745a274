/*
 * Starts a sync for one user and puts its result into words. syncUser() takes the account from the
 * registry, finds the password and hands a client and a StoreCalendar to syncCalendar(); if
 * account or password is missing it returns before either is built. syncReportLines() turns a
 * report, failed or not, into lines to show.
 */
#include "caldav/usersync.h"

#include <cctype>
#include <cstring>

#include "caldav/account.h"
#include "caldav/caldavclient.h"
#include "caldav/password.h"
#include "caldav/storecalendar.h"
#include "caldav/syncstate.h"
#include "platform/codepage.h"
#include "platform/dataroot.h"

namespace vt {

std::filesystem::path userPasswordFile(const std::string &calendarUser)
{
    return dataRoot() / ("caldav-password-" + cp1252ToUtf8(calendarUser));
}

std::optional<std::string> findUserPassword(const std::string &calendarUser, const std::string &collectionUrl,
                                            const std::string &login, std::string &error)
{
    // Kept apart from error, because a failed lookup is no failure while a password file may still
    // help.
    std::string secretError;
    if (auto password = lookupSecretPassword(collectionUrl, login, secretError))
        return password;
    const auto file = userPasswordFile(calendarUser);
    std::error_code ec;
    // Once the file exists it decides alone, and the error is left to readPasswordFile. A link to
    // nowhere counts as existing.
    if (std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found)
        return readPasswordFile(file, error);
    error = secretError + "; or put the password on the first line of " + file.string() +
            " and make that file private (chmod 600)";
    return std::nullopt;
}

SyncReport syncUser(Registry &registry, const std::string &calendarUser, const std::filesystem::path &userFolder,
                    const Clock &clock, const SyncControl &control)
{
    // ok starts as false, so the early returns below are failures without setting it.
    SyncReport report;
    const auto account = readCalDavAccount(registry, calendarUser);
    if (!account) {
        report.error = "user " + cp1252ToUtf8(calendarUser) +
                       " has no calendar server yet; choose Calendar Server... in the File menu and give its "
                       "address and your user name there";
        return report;
    }
    auto password = findUserPassword(calendarUser, account->collectionUrl, account->login, report.error);
    if (!password)
        return report;
    CalDavClient client(account->collectionUrl, account->login, *password);
    // This has to come after the client is given the password. A plain memset of memory that is
    // not read again may be dropped by the optimiser; explicit_bzero is not.
    explicit_bzero(password->data(), password->size());
    StoreCalendar local(registry, userFolder, clock);
    return syncCalendar(client, account->collectionUrl, local, userFolder / kSyncStateFileName, control);
}

std::vector<std::string> syncReportLines(const SyncReport &report)
{
    std::vector<std::string> lines;
    // A failed sync still shows its counts if something was already moved, as the server keeps
    // what it took.
    if (report.ok || report.uploaded + report.downloaded + report.deletedOnServer + report.deletedHere > 0)
        lines.push_back(std::to_string(report.uploaded) + " sent, " + std::to_string(report.downloaded) +
                        " received, " + std::to_string(report.deletedOnServer) + " deleted on the server, " +
                        std::to_string(report.deletedHere) + " deleted here, " +
                        std::to_string(report.conflicts.size()) + " conflicts");
    for (const auto &line : report.conflicts)
        lines.push_back("Conflict, both versions kept: " + line);
    for (const auto &line : report.notes)
        lines.push_back("Note: " + line);
    if (!report.ok) {
        std::string error = report.error;
        if (!error.empty())
            error[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(error[0])));
        // The full stop is added here, so error texts are written without one.
        lines.push_back("Not synced: " + error + ".");
    }
    return lines;
}

} // namespace vt
