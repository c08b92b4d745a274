// `vtcal sync` end to end: the user's occasion stores against a real Radicale.

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "caldav/caldavclient.h"
#include "caldav/foldercalendar.h"
#include "caldav/icstext.h"
#include "caldav/radicale.h"
#include "cli/vtcal.h"
#include "platform/clock.h"
#include "platform/fileio.h"
#include "platform/localtime.h"
#include "support/testsupport.h"

namespace vt::test {
namespace {

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// Each test gets its own server and runs the command in this process. run() executes any vtcal
// command, sync() adds the password file, and client() talks to the server directly, standing in
// for another device.
class VtcalSync : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp() also keeps the test body from running, so the tests may use `server`
        // without checking it.
        if (!RadicaleServer::available())
            GTEST_SKIP() << "radicale is not installed (tools/run-tests.sh installs it)";
        server = std::make_unique<RadicaleServer>(root.path() / "server");
        std::string error;
        ASSERT_TRUE(server->start(error)) << error;
        passwordFile = root.path() / "caldav-password";
        std::ofstream(passwordFile) << RadicaleServer::kPassword << "\n";
        // The mode is set explicitly because the usual umask would leave the file readable to
        // others, and sync refuses such a file.
        ASSERT_EQ(::chmod(passwordFile.c_str(), 0600), 0);
    }

    Outcome run(const std::vector<std::string> &args)
    {
        std::ostringstream out, err;
        const int code = runVtcal(args, out, err, clock);
        return {code, out.str(), err.str()};
    }

    // The address and login are needed only once: a later call without them uses the account
    // stored by the first.
    Outcome sync(bool setAccount = false)
    {
        std::vector<std::string> args{"sync", "--password-file", passwordFile.string()};
        if (setAccount)
            args.insert(args.end(), {"--url", server->collectionUrl(), "--login", RadicaleServer::kUser});
        return run(args);
    }

    CalDavClient client() { return {server->collectionUrl(), RadicaleServer::kUser, RadicaleServer::kPassword}; }

    // Maps each UID on the server to its summary, read past the sync under test. A failed request
    // is reported by EXPECT or yields an empty map, so the caller's own checks still run.
    std::map<std::string, std::string> onServer()
    {
        auto c = client();
        const auto listed = c.listEtags();
        EXPECT_TRUE(listed) << c.error();
        std::vector<std::string> hrefs;
        for (const auto &e : listed ? *listed : std::vector<RemoteEtag>{})
            hrefs.push_back(e.href);
        const auto objects = c.fetch(hrefs);
        std::map<std::string, std::string> out;
        for (const auto &o : objects ? *objects : std::vector<RemoteObject>{})
            out[icsEventUid(o.ics).value_or("?")] = summaryOf(o.ics);
        return out;
    }

    // Members are destroyed in reverse order, so the server declared below is stopped before the
    // folder holding its files goes away.
    TempDataRoot root;
    ScopedTimeZone tz{kNewYork};
    // Noon on 1 December 2026 in New York, ahead of the dates the tests use, so results do not
    // depend on the real day.
    ManualClock clock{localToEpoch(LocalFields{2026, 12, 1, 12, 0, 0}).value()};
    std::unique_ptr<RadicaleServer> server;
    std::filesystem::path passwordFile;
};

TEST_F(VtcalSync, OccasionsGoUpEventsComeDownAndSettle)
{
    ASSERT_EQ(run({"add", "2027-01-15", "09:30", "Dentist"}).code, ExitCode::Ok);
    ASSERT_EQ(run({"add", "2027-03-02", "Anna's birthday", "--yearly"}).code, ExitCode::Ok);

    // No account yet: the message says how to set one.
    auto r = sync();
    EXPECT_EQ(r.code, ExitCode::Error);
    EXPECT_NE(r.err.find("vtcal sync --url"), std::string::npos) << r.err;

    r = sync(true);
    ASSERT_EQ(r.code, ExitCode::Ok) << r.err;
    EXPECT_NE(r.out.find("2 sent, 0 received"), std::string::npos) << r.out;
    // The UIDs of the uploaded occasions are not known to the test, so they are taken from the
    // server here and matched by summary below.
    const auto first = onServer();
    ASSERT_EQ(first.size(), 2u);

    // Another device adds an event and deletes the dentist.
    auto c = client();
    ASSERT_EQ(c.put(c.hrefForUid("phone-1@example"), sampleEvent("phone-1@example", "From the phone", "20270120"), "",
                    true)
                  .outcome,
              WriteOutcome::Done);
    for (const auto &[uid, summary] : first) {
        if (summary == "Dentist") {
            ASSERT_EQ(c.remove(c.hrefForUid(uid), "").outcome, WriteOutcome::Done);
        }
    }

    r = sync();
    ASSERT_EQ(r.code, ExitCode::Ok) << r.err;
    // Both changes were made on the server, so nothing is sent and nothing is deleted there. The
    // removed dentist counts as deleted here, and the untouched birthday does not appear in the
    // counts.
    EXPECT_NE(r.out.find("0 sent, 1 received, 0 deleted on the server, 1 deleted here"), std::string::npos) << r.out;
    EXPECT_NE(run({"day", "2027-01-20"}).out.find("From the phone"), std::string::npos);
    EXPECT_EQ(run({"day", "2027-01-15"}).out.find("Dentist"), std::string::npos);

    // The event from the phone keeps its UID: nothing goes back and forth.
    for (int i = 0; i < 2; ++i) {
        // Two rounds, because a UID rewritten on receipt could show up as a fresh local change
        // only in the sync that follows.
        r = sync();
        ASSERT_EQ(r.code, ExitCode::Ok) << r.err;
        EXPECT_NE(r.out.find("0 sent, 0 received, 0 deleted on the server, 0 deleted here, 0 conflicts"),
                  std::string::npos)
            << r.out;
    }
    // With nothing changed, one request must be enough to find that out.
    EXPECT_NE(r.out.find("(1 request)"), std::string::npos) << r.out;
    const auto now = onServer();
    // The birthday and the phone's event remain: two uploaded, one deleted, one added.
    EXPECT_EQ(now.size(), 2u);
    EXPECT_EQ(now.count("phone-1@example"), 1u);
}

// Every file of the user folder with its bytes.
std::map<std::string, std::string> folderFiles(const std::filesystem::path &folder)
{
    // Paths are kept relative to the folder and subfolders are included, so two maps differ when a
    // file was added, removed or altered anywhere below it.
    std::map<std::string, std::string> out;
    for (const auto &e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            out[e.path().lexically_relative(folder).string()] = readWholeFile(e.path()).value_or("<unreadable>");
    return out;
}

TEST_F(VtcalSync, WhatTheStoresCannotHoldStaysOnTheServerAndAFailureChangesNothing)
{
    ASSERT_EQ(run({"add", "2027-02-01", "Here"}).code, ExitCode::Ok);
    ASSERT_EQ(sync(true).code, ExitCode::Ok);
    // Ten Mondays: COUNT is nothing an occasion can say.
    std::string counted = sampleEvent("counted@example", "Course", "20270104");
    // The rule goes in just before the SUMMARY line, inside the event. Weekly from Monday 4
    // January 2027, ten times, it would end on 8 March.
    counted.insert(counted.find("SUMMARY"), "RRULE:FREQ=WEEKLY;COUNT=10\r\n");
    auto c = client();
    ASSERT_EQ(c.put(c.hrefForUid("counted@example"), counted, "", true).outcome, WriteOutcome::Done);
    // A telephone sign, which Windows-1252 lacks: never kept here as "?".
    ASSERT_EQ(c.put(c.hrefForUid("phone@example"), sampleEvent("phone@example", "Call \xE2\x98\x8E"), "", true).outcome,
              WriteOutcome::Done);
    auto r = sync();
    ASSERT_EQ(r.code, ExitCode::Ok) << r.err;
    // An event that cannot be kept is no failure: the sync ends with Ok and names the UID in a
    // note.
    EXPECT_NE(r.out.find("note: counted@example"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("note: phone@example: the server's version cannot be kept here (its text holds"),
              std::string::npos)
        << r.out;
    // The second sync is the real check. An event that was not stored here could be taken for one
    // deleted here, and then be removed from the server.
    r = sync();
    ASSERT_EQ(r.code, ExitCode::Ok) << r.err;
    EXPECT_NE(r.out.find("0 sent, 0 received, 0 deleted on the server"), std::string::npos) << r.out;
    EXPECT_EQ(onServer().count("counted@example"), 1u);
    EXPECT_EQ(onServer().count("phone@example"), 1u);

    // A change on the server, a new occasion here, and the server stops.
    ASSERT_EQ(c.put(c.hrefForUid("late@example"), sampleEvent("late@example", "Late"), "", true).outcome,
              WriteOutcome::Done);
    ASSERT_EQ(run({"add", "2027-02-03", "Also here"}).code, ExitCode::Ok);
    // Taken after the new occasion is added and before the server stops, so the failing sync is
    // the only vtcal command between the two snapshots.
    const auto files = folderFiles(root.path());
    server->stop();
    // Changes wait on both sides at this point, so a sync that wrote anything before reaching the
    // server would show in the comparison.
    r = sync();
    EXPECT_EQ(r.code, ExitCode::Error);
    EXPECT_NE(r.err.find("could not be reached"), std::string::npos) << r.err;
    auto after = folderFiles(root.path());
    // The server's own files are not this computer's.
    std::erase_if(after, [](const auto &kv) { return kv.first.rfind("server/", 0) == 0; });
    auto expected = files;
    std::erase_if(expected, [](const auto &kv) { return kv.first.rfind("server/", 0) == 0; });
    // Names and bytes must both match: the failed run may leave neither a changed store nor an
    // extra file behind.
    EXPECT_EQ(after, expected);
}

TEST_F(VtcalSync, PasswordFileOthersCanReadIsRefused)
{
    // Undoes the 0600 from SetUp(), with the password itself still correct, so the mode is the
    // only reason left to refuse.
    ASSERT_EQ(::chmod(passwordFile.c_str(), 0644), 0);
    // The account is given along, so the run cannot stop earlier for want of one.
    const auto r = sync(true);
    EXPECT_EQ(r.code, ExitCode::Error);
    EXPECT_NE(r.err.find("chmod 600"), std::string::npos) << r.err;
    // The password must appear in neither stream, even though the message is about the file that
    // holds it.
    EXPECT_EQ(r.err.find(RadicaleServer::kPassword), std::string::npos);
    EXPECT_EQ(r.out.find(RadicaleServer::kPassword), std::string::npos);
}

} // namespace
} // namespace vt::test
