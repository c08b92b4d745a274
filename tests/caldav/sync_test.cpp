// The sync against a real Radicale on 127.0.0.1, with a folder of .ics files
// as the local side.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>

#include <gtest/gtest.h>

#include "caldav/caldavclient.h"
#include "caldav/foldercalendar.h"
#include "caldav/icstext.h"
#include "caldav/radicale.h"
#include "caldav/syncengine.h"
#include "caldav/syncstate.h"
#include "platform/fileio.h"
#include "support/testsupport.h"

namespace vt::test {
namespace {

// The tests change one side or the other, sync, and compare onServer() with here(). Both reduce a
// calendar to UID -> SUMMARY, so the two maps can be compared directly.
class CalDavSync : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so server and local may stay null
        // here. A fatal assertion further down in SetUp has the same effect.
        if (!RadicaleServer::available())
            GTEST_SKIP() << "radicale is not installed (tools/run-tests.sh installs it)";
        server = std::make_unique<RadicaleServer>(root.path() / "server");
        std::string error;
        ASSERT_TRUE(server->start(error)) << error;
        local = std::make_unique<FolderCalendar>(root.path() / "local");
        stateFile = root.path() / kSyncStateFileName;
    }

    // A new client for each call means that one sync passes nothing to the next except through the
    // server, the local folder and the state file, as separate runs of a program would.
    SyncReport sync()
    {
        CalDavClient client(server->collectionUrl(), RadicaleServer::kUser, RadicaleServer::kPassword);
        return syncCalendar(client, server->collectionUrl(), *local, stateFile);
    }

    // What the server holds, UID -> SUMMARY, read by a client of its own.
    std::map<std::string, std::string> onServer()
    {
        CalDavClient client(server->collectionUrl(), RadicaleServer::kUser, RadicaleServer::kPassword);
        const auto listed = client.listEtags();
        EXPECT_TRUE(listed) << client.error();
        std::vector<std::string> hrefs;
        // This function returns a value, so it can only use EXPECT, which does not stop it. After
        // a failed listing it goes on with an empty list instead of dereferencing an empty
        // optional.
        for (const auto &e : listed ? *listed : std::vector<RemoteEtag>{})
            hrefs.push_back(e.href);
        std::map<std::string, std::string> out;
        const auto objects = client.fetch(hrefs);
        EXPECT_TRUE(objects) << client.error();
        // An object without a UID lands under "?", so it shows up as a difference in the
        // comparison instead of vanishing.
        for (const auto &obj : objects ? *objects : std::vector<RemoteObject>{})
            out[icsEventUid(obj.ics).value_or("?")] = summaryOf(obj.ics);
        return out;
    }

    std::map<std::string, std::string> here()
    {
        std::map<std::string, std::string> out;
        const auto listed = local->list();
        EXPECT_TRUE(listed);
        for (const auto &[uid, hash] : listed ? *listed : std::map<std::string, std::string>{})
            out[uid] = summaryOf(local->get(uid).value_or(""));
        return out;
    }

    // Another device's change on the server.
    void putOnServer(const std::string &uid, const std::string &summary)
    {
        // Serves both for events the server already holds ("b", "m") and for new ones ("s"), so
        // the put must go through in both cases. The href has to be the one the sync uploads to,
        // or the server would end up with two objects for one UID.
        CalDavClient client(server->collectionUrl(), RadicaleServer::kUser, RadicaleServer::kPassword);
        ASSERT_EQ(client.put(client.hrefForUid(uid), sampleEvent(uid, summary), "", false).outcome, WriteOutcome::Done)
            << client.error();
    }

    void deleteOnServer(const std::string &uid)
    {
        CalDavClient client(server->collectionUrl(), RadicaleServer::kUser, RadicaleServer::kPassword);
        ASSERT_EQ(client.remove(client.hrefForUid(uid), "").outcome, WriteOutcome::Done) << client.error();
    }

    // The assertion ends only this helper. After a failure the calling test is marked as failed
    // but still runs on.
    void syncOk()
    {
        const auto report = sync();
        ASSERT_TRUE(report.ok) << report.error;
    }

    // Declared first and so destroyed last: the server and the local folder both live under this
    // root.
    TempDataRoot root;
    std::unique_ptr<RadicaleServer> server;
    std::unique_ptr<FolderCalendar> local;
    std::filesystem::path stateFile;
};

using Summaries = std::map<std::string, std::string>;

TEST_F(CalDavSync, FirstSyncUpThenDown)
{
    local->write("a@vt", sampleEvent("a@vt", "Anna's birthday"));
    // The slash and the blank could not stand unchanged in a file name or URL segment, so this UID
    // checks that both sides map it there and back. The summary adds a character outside ASCII.
    local->write("b/odd uid", sampleEvent("b/odd uid", "Zahnarzt \xc3\xa4"));
    auto report = sync();
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.uploaded, 2);
    EXPECT_EQ(onServer(), (Summaries{{"a@vt", "Anna's birthday"}, {"b/odd uid", "Zahnarzt \xc3\xa4"}}));

    // A second computer with nothing of its own gets both.
    FolderCalendar other(root.path() / "other");
    CalDavClient client(server->collectionUrl(), RadicaleServer::kUser, RadicaleServer::kPassword);
    // The second computer needs a state file of its own. With the first one's state, the two
    // events missing from `other` would look like deletions made here, as "c" does in the next
    // test.
    report = syncCalendar(client, server->collectionUrl(), other, root.path() / "other-state.txt");
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.downloaded, 2);
    EXPECT_EQ(summaryOf(other.get("b/odd uid").value()), "Zahnarzt \xc3\xa4");
    EXPECT_EQ(other.list()->size(), 2u);
}

TEST_F(CalDavSync, ChangesAndDeletionsEachWay)
{
    // One event for each case: "a" changes here, "b" changes there, "c" is deleted here and "d" is
    // deleted there. Each counter below must therefore be exactly 1.
    for (const char *uid : {"a", "b", "c", "d"})
        local->write(uid, sampleEvent(uid, std::string("first ") + uid));
    syncOk();

    local->write("a", sampleEvent("a", "changed here"));
    putOnServer("b", "changed there");
    local->erase("c");
    deleteOnServer("d");
    const auto report = sync();
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.uploaded, 1);
    EXPECT_EQ(report.downloaded, 1);
    EXPECT_EQ(report.deletedOnServer, 1);
    EXPECT_EQ(report.deletedHere, 1);
    EXPECT_TRUE(report.conflicts.empty());
    const Summaries both{{"a", "changed here"}, {"b", "changed there"}};
    EXPECT_EQ(onServer(), both);
    EXPECT_EQ(here(), both);
}

TEST_F(CalDavSync, ChangedOnBothSidesKeepsBothAndSaysSo)
{
    local->write("m", sampleEvent("m", "meeting"));
    local->write("n", sampleEvent("n", "dinner"));
    syncOk();
    // Both sides now differ from the state of the last sync. The server's text keeps the UID "m",
    // and the local text survives as a new event whose UID starts with "m-conflict-".
    local->write("m", sampleEvent("m", "meeting at 10"));
    putOnServer("m", "meeting at 11");
    // Deleted here, changed there: the change wins and comes back.
    local->erase("n");
    putOnServer("n", "dinner at 8");

    const auto report = sync();
    ASSERT_TRUE(report.ok) << report.error;
    // Only "m" counts as a conflict. A deletion against a change, as with "n", loses no text and
    // needs no copy.
    ASSERT_EQ(report.conflicts.size(), 1u);
    EXPECT_NE(report.conflicts[0].find("m-conflict-"), std::string::npos) << report.conflicts[0];
    ASSERT_EQ(report.notes.size(), 1u);
    const auto hereNow = here();
    ASSERT_EQ(hereNow.size(), 3u);
    EXPECT_EQ(hereNow.at("m"), "meeting at 11");
    EXPECT_EQ(hereNow.at("n"), "dinner at 8");
    std::string copy;
    // Only the start of the copy's UID is known here, so it has to be searched for.
    for (const auto &[uid, summary] : hereNow)
        if (uid.rfind("m-conflict-", 0) == 0)
            copy = uid;
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(hereNow.at(copy), "meeting at 10");
    // The conflict copy must reach the server in the same sync, otherwise the other devices would
    // not see the local text.
    EXPECT_EQ(onServer(), hereNow);

    // Settled: the next sync changes nothing.
    const auto again = sync();
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(again.uploaded + again.downloaded + again.deletedHere + again.deletedOnServer, 0);
    EXPECT_TRUE(again.conflicts.empty());
}

TEST_F(CalDavSync, UnchangedCalendarCostsOneOrTwoRequests)
{
    for (int i = 0; i < 20; ++i)
        local->write("e" + std::to_string(i), sampleEvent("e" + std::to_string(i), "event"));
    syncOk();
    // The first sync after one that wrote reads its own writes back as ETags.
    auto report = sync();
    // With 20 events, a request for each one would go far over the limit of two. The second sync
    // may need one request more than the third, which has nothing left to read back.
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_LE(report.requests, 2);
    EXPECT_EQ(report.uploaded + report.downloaded, 0);
    report = sync();
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.requests, 1);
}

TEST_F(CalDavSync, FailedRequestLeavesLocalFilesAsTheyWere)
{
    local->write("a", sampleEvent("a", "one"));
    local->write("b", sampleEvent("b", "two"));
    syncOk();
    putOnServer("a", "changed there");
    deleteOnServer("b");
    local->write("c", sampleEvent("c", "new here"));
    // Work is waiting in both directions at this point: a download ("a"), a deletion here ("b")
    // and an upload ("c"). A sync that applied part of it before failing would change the snapshot
    // or the state.
    const auto before = local->snapshot();
    const auto stateBefore = readWholeFile(stateFile);

    // A wrong password: refused with a message, nothing changed.
    {
        CalDavClient client(server->collectionUrl(), RadicaleServer::kUser, "wrong");
        const auto report = syncCalendar(client, server->collectionUrl(), *local, stateFile);
        EXPECT_FALSE(report.ok);
        EXPECT_NE(report.error.find("user name or password"), std::string::npos) << report.error;
        // The password used is itself the word "wrong", so the message must not contain that word
        // anywhere.
        EXPECT_EQ(report.error.find("wrong"), std::string::npos) << "the password is never shown";
    }
    // The server gone.
    server->stop();
    const auto report = sync();
    EXPECT_FALSE(report.ok);
    EXPECT_NE(report.error.find("could not be reached"), std::string::npos) << report.error;
    EXPECT_EQ(local->snapshot(), before);
    // The state must stay as it was along with the files, because the retry below still has to
    // recognise the same three pending changes.
    EXPECT_EQ(readWholeFile(stateFile), stateBefore);

    // Back again, the same sync goes through.
    std::string error;
    ASSERT_TRUE(server->start(error)) << error;
    syncOk();
    EXPECT_EQ(here(), (Summaries{{"a", "changed there"}, {"c", "new here"}}));
    EXPECT_EQ(onServer(), here());
}

// Cancel after the first of three uploads, with a download waiting: nothing
// here changes, the upload the server took is recorded, and the next sync
// finishes the rest without taking that upload for a conflict.
TEST_F(CalDavSync, CancelledSyncChangesNothingHereAndTheNextOneFinishes)
{
    // Put there before the first sync, so "s" is a download that waits while the uploads run.
    putOnServer("s", "from the server");
    for (const char *uid : {"a", "b", "c"})
        local->write(uid, sampleEvent(uid, std::string("here ") + uid));
    const auto before = local->snapshot();
    std::atomic<bool> cancel{false};
    std::vector<std::pair<int, int>> steps;
    SyncControl control;
    control.cancel = &cancel;
    // Setting the flag from inside the callback cancels at an exact point, after one finished
    // upload, without threads or timing.
    control.progress = [&](int done, int planned) {
        steps.emplace_back(done, planned);
        if (done == 1)
            cancel = true;
    };
    CalDavClient client(server->collectionUrl(), RadicaleServer::kUser, RadicaleServer::kPassword);
    const auto report = syncCalendar(client, server->collectionUrl(), *local, stateFile, control);
    EXPECT_FALSE(report.ok);
    EXPECT_TRUE(report.cancelled);
    EXPECT_NE(report.error.find("cancelled"), std::string::npos) << report.error;
    // The plan counts 3 steps although four events differ: the three uploads are in it, the
    // waiting download of "s" is not. No step is reported after the cancel.
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}}));
    EXPECT_EQ(local->snapshot(), before);
    // "s" and the one upload that got through.
    EXPECT_EQ(onServer().size(), 2u);

    const auto next = sync();
    ASSERT_TRUE(next.ok) << next.error;
    EXPECT_TRUE(next.conflicts.empty());
    // One of the three uploads was recorded before the cancel, so two remain. Had it not been
    // recorded, the event would be on both sides without a common state.
    EXPECT_EQ(next.uploaded, 2);
    EXPECT_EQ(here().at("s"), "from the server");
    EXPECT_EQ(onServer(), here());
}

TEST_F(CalDavSync, OneSyncAtATime)
{
    local->write("a", sampleEvent("a", "one"));
    {
        // The name must match the lock file that the sync uses beside its state file. concat()
        // works on a temporary copy, so stateFile itself keeps its value.
        UniqueFd held = openFile(std::filesystem::path(stateFile).concat(".lock"), O_RDWR | O_CREAT, 0600);
        ASSERT_TRUE(held);
        // An flock belongs to the open file, not to the process. The sync opens the lock file anew
        // and is refused, so the test can play the other sync within its own process.
        ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
        const auto report = sync();
        EXPECT_FALSE(report.ok);
        // The lock is tried before the server is contacted, so a refused sync costs no request.
        EXPECT_EQ(report.requests, 0);
        EXPECT_NE(report.error.find("another sync"), std::string::npos) << report.error;
    }
    // The descriptor was closed at the end of the block, which released the lock.
    syncOk();
}

TEST_F(CalDavSync, DamagedStateStopsBeforeAnyRequest)
{
    local->write("a", sampleEvent("a", "one"));
    syncOk();
    auto text = readWholeFile(stateFile).value();
    // Four bytes are "end" and its newline.
    text.resize(text.size() - 4); // cut short: the "end" line is gone
    std::ofstream(stateFile, std::ios::binary | std::ios::trunc) << text;
    const auto report = sync();
    EXPECT_FALSE(report.ok);
    // Guessing at a damaged state could turn missing entries into new events or deletions, so the
    // sync must stop before it talks to the server, and the message has to tell the user what to
    // do with the file.
    EXPECT_EQ(report.requests, 0);
    EXPECT_NE(report.error.find("move it away"), std::string::npos) << report.error;
}

} // namespace
} // namespace vt::test
