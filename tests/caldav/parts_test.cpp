// The parts of the sync that need no server: the password file's checks, the
// addresses the client refuses, the state file, the multistatus parser, the
// UID in iCalendar text and the account in the registry.

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "caldav/account.h"
#include "caldav/caldavclient.h"
#include "caldav/davxml.h"
#include "caldav/icstext.h"
#include "caldav/password.h"
#include "caldav/syncstate.h"
#include "platform/registry.h"
#include "support/testsupport.h"

namespace vt::test {
namespace {

TEST(CalDavPassword, OnlyAPrivateFileOfTheOwnerIsRead)
{
    TempDataRoot root;
    const auto file = root.path() / "pw";
    std::ofstream(file) << "hunter2\nsecond line\n";
    struct Case {
        mode_t mode;
        bool accepted;
    };
    // Any right for group or others refuses the file, be it reading (0640, 0644) or only writing
    // (0602). The owner needs no write permission, so 0400 passes.
    for (const Case c : {Case{0600, true}, Case{0400, true}, Case{0640, false}, Case{0644, false}, Case{0602, false}}) {
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        std::string error;
        const auto pw = readPasswordFile(file, error);
        EXPECT_EQ(pw.has_value(), c.accepted) << std::oct << c.mode;
        if (c.accepted) {
            // Only the first line counts, without its line break.
            EXPECT_EQ(*pw, "hunter2");
        } else {
            // The refusal has to name the cure, and must not quote what the file holds.
            EXPECT_NE(error.find("chmod 600"), std::string::npos) << error;
            EXPECT_EQ(error.find("hunter2"), std::string::npos);
        }
    }
    // A link, a folder, an empty file and a missing one are refused too.
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    // The link's target has mode 0600 again and was accepted with it above, so this refusal is
    // about the link itself and not about permissions.
    std::filesystem::create_symlink(file, root.path() / "link");
    std::filesystem::create_directory(root.path() / "folder");
    std::ofstream(root.path() / "empty");
    ::chmod((root.path() / "empty").c_str(), 0600);
    for (const char *name : {"link", "folder", "empty", "missing"}) {
        std::string error;
        EXPECT_FALSE(readPasswordFile(root.path() / name, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

TEST(CalDavClient, RefusesAddressesThatWouldExposeThePassword)
{
    struct Case {
        const char *url;
        bool accepted;
    };
    for (const Case c : {Case{"https://cal.example.org/dav/anna/cal/", true}, Case{"http://127.0.0.1:5232/a/c/", true},
                         Case{"http://localhost/a/c", true}, Case{"http://cal.example.org/dav/", false},
                         Case{"ftp://cal.example.org/x/", false}, Case{"https://anna:pw@cal.example.org/x/", false},
                         Case{"not a url", false}}) {
        CalDavClient client(c.url, "anna", "pw");
        EXPECT_EQ(client.error().empty(), c.accepted) << c.url << ": " << client.error();
    }
    // The client holds the path decoded and ends it with a slash, even when the address had none,
    // so that an object's name can be appended directly.
    CalDavClient client("http://localhost/dav/a%20b/cal", "anna", "pw");
    EXPECT_EQ(client.collectionPath(), "/dav/a b/cal/");
    EXPECT_EQ(client.hrefForUid("abc@host"), "/dav/a b/cal/abc@host.ics");
    // A slash in the UID would start a new path segment, so the name becomes "x-" and the bytes in
    // hex: 61 for a, 2f for the slash, 62 for b.
    EXPECT_EQ(client.hrefForUid("a/b"), "/dav/a b/cal/x-612f62.ics");
    // Slashes stay as separators, while the space and each UTF-8 byte of the umlaut are escaped on
    // their own.
    EXPECT_EQ(encodePath("/a b/\xc3\xa4.ics"), "/a%20b/%C3%A4.ics");
    // "%zz" is no valid escape and stays as it stands instead of failing the whole path.
    EXPECT_EQ(decodePath("/a%20b/%C3%A4.ics%zz"), "/a b/\xc3\xa4.ics%zz");
}

TEST(CalDavState, RoundTripAndDamage)
{
    TempDataRoot root;
    const auto file = root.path() / kSyncStateFileName;
    SyncState state;
    // A missing file is told apart from a damaged one, so a first sync need not look like an
    // error.
    EXPECT_EQ(loadSyncState(file, state), StateLoad::Missing);
    state.collectionUrl = "https://h/cal/";
    state.syncToken = "http://radicale.org/ns/sync/abc";
    // This UID holds a space and a line break and the next one is a bare percent sign: the
    // characters that would break a line-based file with percent escapes unless they are escaped
    // themselves.
    state.items["uid with space\nand line"] = {"/cal/x y.ics", "\"etag 1\"", "0123456789abcdef"};
    state.items["%"] = {"/cal/p.ics", "", kServerOnlyHash};
    ASSERT_TRUE(saveSyncState(file, state));
    SyncState back;
    ASSERT_EQ(loadSyncState(file, back), StateLoad::Loaded);
    EXPECT_EQ(back.collectionUrl, state.collectionUrl);
    EXPECT_EQ(back.syncToken, state.syncToken);
    EXPECT_EQ(back.ctag, "");
    ASSERT_EQ(back.items.size(), 2u);
    EXPECT_EQ(back.items["uid with space\nand line"].etag, "\"etag 1\"");
    EXPECT_EQ(back.items["%"].hash, kServerOnlyHash);
    // An empty etag must come back as empty and not shift the fields after it.
    EXPECT_EQ(back.items["%"].etag, "");

    // In turn: an empty file, an unknown first line, an item with too few fields, a broken escape,
    // and a file cut off before its "end" line. The last one is why the end marker exists: without
    // it a half-written state would load as a shorter one.
    for (const char *bad : {"", "other-format 1\nend\n", "vantorel-caldav-sync 1\nitem a b\nend\n",
                            "vantorel-caldav-sync 1\nurl %zz\nend\n", "vantorel-caldav-sync 1\nurl x\n"}) {
        std::ofstream(file, std::ios::trunc) << bad;
        EXPECT_EQ(loadSyncState(file, back), StateLoad::Damaged) << bad;
    }
}

TEST(CalDavXml, ReadsAnyPrefixAndRefusesDtds)
{
    // The carriage return is written as a character reference because an XML parser turns a
    // literal CR LF into a bare LF. With the reference, the calendar data comes out as
    // "BEGIN:VCALENDAR", CR, LF and "&". The second propstat carries a 404 for one property only,
    // which must not spoil the etag and data found in the first.
    const std::string xml = R"(<?xml version="1.0"?>
<D:multistatus xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav">
 <D:response><D:href>/cal/a%20b.ics</D:href>
  <D:propstat><D:prop><D:getetag>"e1"</D:getetag><C:calendar-data>BEGIN:VCALENDAR&#13;
&amp;</C:calendar-data></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>
  <D:propstat><D:prop><D:displayname/></D:prop><D:status>HTTP/1.1 404 Not Found</D:status></D:propstat>
 </D:response>
 <D:response><D:href>/cal/gone.ics</D:href><D:status>HTTP/1.1 404 Not Found</D:status></D:response>
 <D:sync-token>tok-2</D:sync-token>
</D:multistatus>)";
    std::string error;
    const auto ms = parseMultistatus(xml, error);
    ASSERT_TRUE(ms) << error;
    EXPECT_EQ(ms->syncToken, "tok-2");
    ASSERT_EQ(ms->responses.size(), 2u);
    // The quotes belong to the etag and are kept.
    EXPECT_EQ(ms->responses[0].etag, "\"e1\"");
    EXPECT_EQ(ms->responses[0].calendarData, "BEGIN:VCALENDAR\r\n&");
    // The href is handed on still escaped; decoding it is left to the caller.
    EXPECT_EQ(ms->responses[0].href, "/cal/a%20b.ics");
    EXPECT_EQ(ms->responses[1].status, 404);
    EXPECT_FALSE(parseMultistatus("<D:multistatus xmlns:D=\"DAV:\">", error));
    // The first entity would pull a local file into the href. The second nests: "&b;" stands for
    // six times "&a;" of eight letters each, 48 in all, and deeper nesting grows without bound.
    // Both are refused for having a DTD, before any expansion matters.
    for (const auto &[dtd, ref] : {std::pair{"<!ENTITY ext SYSTEM \"file:///etc/passwd\">", "&ext;"},
                                   std::pair{"<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">", "&b;"}}) {
        EXPECT_FALSE(parseMultistatus(std::string("<!DOCTYPE m [") + dtd + "]><D:multistatus xmlns:D=\"DAV:\">" +
                                          "<D:response><D:href>" + ref + "</D:href></D:response></D:multistatus>",
                                      error));
        EXPECT_NE(error.find("DTD"), std::string::npos) << error;
    }
    // Well-formed XML with another root element is refused too.
    EXPECT_FALSE(parseMultistatus("<x/>", error));
}

TEST(CalDavIcs, UidOfTheEventNotOfItsAlarmAndFoldedLines)
{
    // Three UIDs compete here: one at calendar level, one in the alarm and the event's own. The
    // event's has a lower-case name, a parameter before the colon and a folded value. Unfolding
    // drops the CR LF and the one space after it, which joins "long-uid-" and "continued".
    const std::string ics = "BEGIN:VCALENDAR\r\nUID:calendar-level\r\nBEGIN:VEVENT\r\nBEGIN:VALARM\r\nUID:alarm\r\n"
                            "END:VALARM\r\nuid;X-A=1:long-uid-\r\n continued\r\nSUMMARY:x\r\nEND:VEVENT\r\n"
                            "END:VCALENDAR\r\n";
    EXPECT_EQ(icsEventUid(ics), "long-uid-continued");
    const auto copy = icsWithUid(ics, "new");
    ASSERT_TRUE(copy);
    EXPECT_EQ(icsEventUid(*copy), "new");
    // Only the event's UID may be replaced; the alarm's and the other lines stay.
    EXPECT_NE(copy->find("UID:alarm"), std::string::npos);
    EXPECT_NE(copy->find("SUMMARY:x\r\n"), std::string::npos);
    EXPECT_FALSE(icsEventUid("BEGIN:VCALENDAR\nEND:VCALENDAR\n"));
    // An event without a UID line gives no result, rather than one with the UID added.
    EXPECT_FALSE(icsWithUid("BEGIN:VEVENT\nEND:VEVENT\n", "x"));
}

TEST(CalDavAccount, KeptUnderTheUsersKeyWithoutPassword)
{
    TempDataRoot root;
    Registry registry(root.path() / "registry.db");
    EXPECT_FALSE(readCalDavAccount(registry, "anna"));
    // The account consists of an address and a login, with no field for a password. The accented
    // letter checks that a login outside ASCII survives storage.
    ASSERT_TRUE(writeCalDavAccount(registry, "anna", {"https://h/dav/anna/cal/", "anna\xc3\xa9"}));
    const auto account = readCalDavAccount(registry, "anna");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->collectionUrl, "https://h/dav/anna/cal/");
    EXPECT_EQ(account->login, "anna\xc3\xa9");
    // The account belongs to the user it was written for, so another name finds none.
    EXPECT_FALSE(readCalDavAccount(registry, "bert"));
}

} // namespace
} // namespace vt::test
