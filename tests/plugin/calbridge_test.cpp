/*
 * Calls the plugin library through the function pointers that bridge() hands out and checks its
 * results against what the program's own code reads back from the data files and the registry.
 * Every test built on the fixture runs with a data root and time zone of its own, so a save can be
 * judged by decoding the year's file under that root. The export list is the exception: it comes
 * from the library file itself. The reload message needs a second process, which is forked and
 * kept in step through two pipes.
 */
#include <dlfcn.h>
#include <elf.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <set>

#include <gtest/gtest.h>

#include "bridgeloader.h"
#include "calbridge.h"
#include "platform/localtime.h"
#include "platform/mailbox.h"
#include "platform/registry.h"
#include "store/occasiondb.h"
#include "store/occasionfields.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// The names a program finds in the library, read from its dynamic symbol table.
std::set<std::string> exportedNames(const std::filesystem::path &library)
{
    // Offsets in the ELF headers count from the start of the file, so with the whole file in one
    // string they serve directly as indexes into it. The library has to be a well-formed 64-bit
    // ELF file.
    const std::string elf = test::readFile(library);
    std::set<std::string> names;
    // A missing or truncated library gives an empty set, which then fails the comparison with the
    // expected names.
    if (elf.size() < sizeof(Elf64_Ehdr))
        return names;
    Elf64_Ehdr eh;
    std::memcpy(&eh, elf.data(), sizeof eh);
    // Header i starts at e_shoff + i * e_shentsize. It is copied out rather than cast in place
    // because nothing guarantees that the bytes in the string are aligned for the struct.
    auto section = [&](std::size_t i) {
        Elf64_Shdr sh;
        std::memcpy(&sh, elf.data() + eh.e_shoff + i * eh.e_shentsize, sizeof sh);
        return sh;
    };
    for (std::size_t i = 0; i < eh.e_shnum; ++i) {
        const Elf64_Shdr sh = section(i);
        if (sh.sh_type != SHT_DYNSYM)
            continue;
        // For a symbol table, sh_link is the index of the string section that holds its names.
        const Elf64_Shdr strtab = section(sh.sh_link);
        // The bound leaves out a partial entry at the end of the section.
        for (std::size_t off = 0; off + sizeof(Elf64_Sym) <= sh.sh_size; off += sizeof(Elf64_Sym)) {
            Elf64_Sym sym;
            std::memcpy(&sym, elf.data() + sh.sh_offset + off, sizeof sym);
            const int bind = ELF64_ST_BIND(sym.st_info);
            // An undefined symbol is one the library imports, and a local one cannot be found from
            // outside, so neither counts as exported. st_name is an offset into the string table,
            // where the name ends at its NUL.
            if (sym.st_shndx != SHN_UNDEF && (bind == STB_GLOBAL || bind == STB_WEAK))
                names.insert(elf.data() + strtab.sh_offset + sym.st_name);
        }
    }
    return names;
}

using test::bridge;

// Repacks the program's date value as the C struct that the library's save function takes.
KalDateValue kal(const DateValue &v)
{
    return KalDateValue{v.date, v.status};
}

// googletest builds a new fixture object for every test, so no saved record or registered user
// carries over from one test to the next.
class Calbridge : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes googletest skip the test body, so no test calls through a
        // pointer that was not resolved.
        ASSERT_NE(bridge().handle, nullptr) << ::dlerror();
        ASSERT_TRUE(bridge().complete());
    }

    // Decodes the year's records in file order. Saves append, so back() is the newest record and
    // front() the oldest.
    std::vector<OccasionRecord> stored(const std::filesystem::path &folder, int year) const
    {
        return decodeAll<OccasionRecord>(test::readFile(PairLocation::ofYear(folder, year).vdbPath()),
                                         decodeOccasionRecord);
    }
    // Reads the registry file directly instead of asking the library, so a path the library
    // reports can be compared with the one it stored. The result is empty when the user has no
    // "Path" value.
    std::optional<std::string> userPathValue(const std::string &user)
    {
        Registry reg(Registry::defaultFile());
        return reg.queryString(RegRoot::Machine, std::string(kProductKey) + "\\Users\\" + user, "Path");
    }

    test::TempDataRoot root;
    // Fixes the zone so that conversions between clock time and local dates do not depend on the
    // machine.
    test::ScopedTimeZone tz{test::kNewYork};
};

TEST_F(Calbridge, ExportsExactlyTheCFunctions)
{
    // Comparing whole sets catches both a missing function and an extra one. A C++ function
    // exported by accident would appear here under its mangled name.
    EXPECT_EQ(exportedNames(CALBRIDGE_PATH), (std::set<std::string>{"KalSaveOccasion",
                                                                    "KalSaveOccasionEx",
                                                                    "KalGetUserPath",
                                                                    "KalGetProgramPath",
                                                                    "LoadForDebug",
                                                                    "KalGetCurrentUser",
                                                                    "KalGetUserList",
                                                                    "KalSetOccasionName",
                                                                    "KalDeleteOccasionName",
                                                                    "KalGetOccasionName",
                                                                    "KalGetOccasionNameForUser",
                                                                    "KalAddProgram",
                                                                    "KalDeleteProgram",
                                                                    "KalAddTool",
                                                                    "KalDeleteTool",
                                                                    "KalAddAutoRun",
                                                                    "KalDeleteAutoRun",
                                                                    "KalOccOpenHandle",
                                                                    "KalOccGetNext",
                                                                    "KalOccGetNextEx",
                                                                    "KalOccCloseHandle"}));
    // There is no result to check; the call just has to return.
    bridge().loadForDebug();
}

TEST_F(Calbridge, FlagsBecomeTheSecondsOfTheStoredDate)
{
    struct Case {
        std::int32_t flags;
        int seconds;
    };
    // The seconds of the stored date carry the flags: bits 8 and 16 are kept, bit 1 is inverted,
    // and 2, 4, 32 and 64 leave no trace. That is (flags & 25) ^ 1, so 8 gives 9, 17 gives 16 and
    // 2 | 4 | 32 | 64 gives 1.
    const Case cases[] = {{0, 1}, {1, 0}, {8, 9}, {9, 8}, {16, 17}, {17, 16}, {2 | 4 | 32 | 64, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        ASSERT_EQ(bridge().saveEx(2030, 5, 17, 14, 45, "Flags", 1, 'S', c.flags, nullptr), 1);
        // All cases append to the same 2030 file, so the record of the current case is the last
        // one.
        const auto f = readDateValue(stored(root.path(), 2030).back().date);
        ASSERT_TRUE(f);
        EXPECT_EQ(*f, (DateFields{2030, 5, 17, 14, 45, c.seconds}));
    }
}

TEST_F(Calbridge, WritesTheSameBytesAsTheProgram)
{
    // What the program itself appends for the same occasion.
    const auto core = root.path() / "core";
    std::filesystem::create_directory(core);
    const std::string message = "Caf\xe9 with Ren\xe9"
                                "e \x80 5"; // Windows-1252 bytes, kept as they are
    OccasionRecord r;
    // These two flags are the seconds value 9 that the library must derive from its flag argument
    // 8.
    r.date = makeDateValue(2030, 5, 17, 14, 45, DateFlag::HasTime | DateFlag::AdvanceInHours);
    // The files are compared byte for byte, so this field has to be filled by the program's rule
    // and not left at its default.
    r.lastNotified = initialLastNotified(r.date, 2030, systemClock());
    r.category = 'M';
    r.notify = 4;
    r.message = message;
    ASSERT_TRUE(appendOccasion(PairLocation::ofYear(core, 2030), r).ok);
    // Appended twice because the library is also called twice below, once through each save
    // function.
    ASSERT_TRUE(appendOccasion(PairLocation::ofYear(core, 2030), r).ok);

    // The 59 seconds must not survive: the flag argument decides the stored seconds, and the
    // expected record has none of the 59.
    const KalDateValue date = kal(makeDateValue(2030, 5, 17, 14, 45, 59));
    ASSERT_EQ(bridge().save(date, message.c_str(), 4, 'M', 8, nullptr), 1);
    // Oversized arguments count by their low bits: 0x10004 is stored as 4, and 0x14D as 0x4D,
    // which is 'M'. Flag 128 changes nothing in the record.
    ASSERT_EQ(bridge().saveEx(2030, 5, 17, 14, 45, message.c_str(), 0x10004, 0x14D, 8 | 128, nullptr), 1);
    const auto mine = PairLocation::ofYear(root.path(), 2030);
    const auto theirs = PairLocation::ofYear(core, 2030);
    // As hex text, a mismatch prints readably in the failure message.
    EXPECT_EQ(test::hex(test::readFile(mine.vdbPath())), test::hex(test::readFile(theirs.vdbPath())));
    EXPECT_EQ(test::hex(test::readFile(mine.idxPath())), test::hex(test::readFile(theirs.idxPath())));
}

TEST_F(Calbridge, AnOccasionEnteredLateIsMarkedNotifiedAtOnce)
{
    // The exact moment of the save is unknown, so it is bracketed by two clock readings. Both
    // saves fall between them, and the mark must lie in that range, ends included.
    const std::int64_t before = systemClock().now();
    ASSERT_EQ(bridge().saveEx(2004, 3, 1, 9, 0, "Late", 1, 'B', 0, nullptr), 1);
    ASSERT_EQ(bridge().saveEx(2004, 3, 1, 9, 0, "Late", 1, 'B', 0, nullptr), 1);
    const std::int64_t after = systemClock().now();
    const DateValue marked = stored(root.path(), 2004).front().lastNotified;
    // The readings go through the same date form as the stored mark before the comparison, so both
    // sides are rounded alike.
    EXPECT_GE(*linearSeconds(marked), *linearSeconds(dateValueFromEpoch(before)));
    EXPECT_LE(*linearSeconds(marked), *linearSeconds(dateValueFromEpoch(after)));
}

TEST_F(Calbridge, RefusalsWriteNothing)
{
    EXPECT_EQ(bridge().saveEx(2005, 2, 30, 9, 0, "No such day", 1, 'S', 0, nullptr), 0);
    EXPECT_EQ(bridge().saveEx(2005, 2, 28, 24, 0, "No such hour", 1, 'S', 0, nullptr), 0);
    // The date number is usable here; the status beside it is what gets the call refused.
    EXPECT_EQ(bridge().save(KalDateValue{38000.0, 1}, "Invalid status", 1, 'S', 0, nullptr), 0);
    EXPECT_EQ(bridge().saveEx(2005, 2, 28, 9, 0, "", 1, 'S', 0, nullptr), 0);
    EXPECT_EQ(bridge().saveEx(2005, 2, 28, 9, 0, nullptr, 1, 'S', 0, nullptr), 0);
    // The names try to climb out of the data root, add a folder level or use a wildcard character.
    // The last one has 31 digits and nothing unusual but its length.
    for (const char *bad : {"..", "../Anna", "a/b", "Trip?", "1234567890123456789012345678901"})
        EXPECT_EQ(bridge().saveEx(2005, 2, 28, 9, 0, "Bad user", 1, 'S', 0, bad), 0) << bad;
    // The walk is recursive because a wrongly accepted user would get a folder, and a file, below
    // the root.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root.path()))
        EXPECT_NE(entry.path().extension(), ".vdb") << entry.path();
    // This is where "../Anna" would lead if it were joined to the root unchecked.
    EXPECT_FALSE(std::filesystem::exists(root.path().parent_path() / "Anna"));
    // A valid new user is registered on first use, so a refused one must leave no registry entry
    // either.
    EXPECT_FALSE(userPathValue("1234567890123456789012345678901"));
}

TEST_F(Calbridge, MessagesAreCutAndNeverReadPastTheirEnd)
{
    const std::string longText(300, 'x');
    // Of the 300 characters 159 are kept, which leaves room for a terminating NUL in 160 bytes.
    ASSERT_EQ(bridge().saveEx(2030, 1, 2, 0, 0, longText.c_str(), 1, 'O', 1, nullptr), 1);
    EXPECT_EQ(stored(root.path(), 2030).back().message, std::string(159, 'x'));

    // A short message and a user name right before an unreadable page:
    // reading 160 bytes of the one or 40 of the other would fault.
    const long page = ::sysconf(_SC_PAGESIZE);
    // Two adjacent pages are mapped and the second is then made unreadable, so the first byte past
    // the page border faults.
    char *mem = static_cast<char *>(::mmap(nullptr, 2 * static_cast<std::size_t>(page), PROT_READ | PROT_WRITE,
                                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(mem, MAP_FAILED);
    ASSERT_EQ(::mprotect(mem + page, static_cast<std::size_t>(page), PROT_NONE), 0);
    // The four bytes "Hi!" and NUL end exactly at the border.
    char *text = mem + page - 4;
    std::memcpy(text, "Hi!", 4);
    // The five bytes of "Anna" and its NUL sit directly below the message: 5 + 4 = 9 bytes before
    // the border.
    char *user = mem + page - 9;
    std::memcpy(user, "Anna", 5);
    ASSERT_EQ(bridge().saveEx(2030, 1, 2, 0, 0, text, 1, 'O', 1, user), 1);
    EXPECT_EQ(stored(root.path() / "Anna", 2030).back().message, "Hi!");
    ::munmap(mem, 2 * static_cast<std::size_t>(page));
}

TEST_F(Calbridge, UserPaths)
{
    char buf[512];
    // Nothing registered yet: the data root stands for the program folder.
    ASSERT_EQ(bridge().programPath(buf, sizeof buf), 1);
    EXPECT_EQ(std::string(buf), root.path().string());
    // A null user stands for the default one, which is registered under the name "(default user)"
    // with the program folder as its path.
    ASSERT_EQ(bridge().userPath(nullptr, buf, sizeof buf), 1);
    EXPECT_EQ(std::string(buf), root.path().string());
    EXPECT_EQ(userPathValue("(default user)"), root.path().string());

    // A user met for the first time is registered with its default folder,
    // where its occasions then go.
    ASSERT_EQ(bridge().userPath("Travel", buf, sizeof buf), 1);
    EXPECT_EQ(std::string(buf), (root.path() / "Travel").string());
    EXPECT_EQ(userPathValue("Travel"), (root.path() / "Travel").string());
    ASSERT_EQ(bridge().saveEx(2030, 7, 1, 8, 0, "Flight", 1, 'O', 0, "Travel"), 1);
    EXPECT_EQ(stored(root.path() / "Travel", 2030).size(), 1u);

    // A registered program path and user path are taken as they are.
    Registry reg(Registry::defaultFile());
    // From here on the program folder is this path, and the default folders of users met later are
    // built on it, as Carol's shows. Bob's registered path lies elsewhere and is still used
    // unchanged.
    ASSERT_TRUE(reg.setString(RegRoot::Machine, kProductKey, "Program Path", "/opt/vantorel"));
    ASSERT_TRUE(reg.setString(RegRoot::Machine, std::string(kProductKey) + "\\Users\\Bob", "Path", "/srv/bob"));
    ASSERT_EQ(bridge().programPath(buf, sizeof buf), 1);
    EXPECT_EQ(std::string(buf), "/opt/vantorel");
    ASSERT_EQ(bridge().userPath("Bob", buf, sizeof buf), 1);
    EXPECT_EQ(std::string(buf), "/srv/bob");
    ASSERT_EQ(bridge().userPath("Carol", buf, sizeof buf), 1);
    EXPECT_EQ(std::string(buf), "/opt/vantorel/Carol");

    // An empty or blank "Path" is a missing one: the user's own folder, as
    // the calendar gives it, never the program folder.
    for (const char *blank : {"", "  "}) {
        // Set again in each round, because the call below replaces the blank value with the
        // default path.
        ASSERT_TRUE(reg.setString(RegRoot::Machine, std::string(kProductKey) + "\\Users\\Erin", "Path", blank));
        ASSERT_EQ(bridge().userPath("Erin", buf, sizeof buf), 1);
        EXPECT_EQ(std::string(buf), "/opt/vantorel/Erin");
        EXPECT_EQ(userPathValue("Erin"), "/opt/vantorel/Erin");
    }
    // "calendar" would share the default user's settings file.
    EXPECT_EQ(bridge().userPath("Calendar", buf, sizeof buf), 0);
    EXPECT_EQ(bridge().saveEx(2030, 7, 1, 8, 0, "Flight", 1, 'O', 0, "calendar"), 0);
    EXPECT_FALSE(userPathValue("calendar"));

    // Too small a buffer gets nothing, and the stored path stays whole.
    std::memset(buf, 'z', sizeof buf);
    // "/opt/vantorel/Dave" needs 18 characters and a NUL, so 10 bytes cannot hold it. The user is
    // registered all the same.
    EXPECT_EQ(bridge().userPath("Dave", buf, 10), 0);
    // All ten bytes are cleared, not just the first, and the byte after the stated size keeps its
    // 'z'.
    EXPECT_EQ(std::string(buf, 10), std::string(10, '\0'));
    EXPECT_EQ(buf[10], 'z');
    EXPECT_EQ(userPathValue("Dave"), "/opt/vantorel/Dave");
    // "/opt/vantorel" has 13 characters, so with the NUL 14 is the smallest size that works.
    EXPECT_EQ(bridge().programPath(buf, 13), 0);
    EXPECT_EQ(bridge().programPath(buf, 14), 1);
    EXPECT_EQ(bridge().userPath("Dave", nullptr, 100), 0);
    EXPECT_EQ(bridge().userPath("Dave", buf, 0), 0);
    EXPECT_EQ(bridge().programPath(nullptr, 100), 0);
    // The buffer still holds the program path from the call with 14 bytes, so the empty string
    // checked next shows that a refused user name clears it.
    EXPECT_EQ(bridge().userPath("../etc", buf, sizeof buf), 0);
    EXPECT_EQ(buf[0], '\0');
}

TEST_F(Calbridge, TellProgramSendsTheReloadMessageToTheRunningCalendar)
{
    // Nobody listening: the save still succeeds at once.
    ASSERT_EQ(bridge().saveEx(2030, 3, 3, 10, 0, "Quiet", 1, 'S', 2, nullptr), 1);

    // A calendar in another process.
    int ready[2];
    // The child reports on "ready" that it is listening, and on "report" the message id it
    // received.
    int report[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(report), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::int64_t received = 0;
        auto listener = MailboxListener::listen("Vantorel Calendar ", [&](const WindowMessage &m) -> std::int64_t {
            received = m.id;
            return 0;
        });
        // The answer is sent even when listening failed, so the parent reads 'n' and stops at its
        // assertion instead of waiting.
        const char ok = listener ? 'y' : 'n';
        // _exit leaves the child without running the exit handlers or flushing the output buffers
        // it inherited from the test process.
        if (::write(ready[1], &ok, 1) != 1 || !listener)
            ::_exit(1);
        // The handler sets received while pending messages are processed, which ends the loop. Ten
        // seconds without a message end the child with code 2.
        while (received == 0) {
            pollfd p{listener->fd(), POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0)
                ::_exit(2);
            listener->processPending();
        }
        const std::int64_t sent = received;
        ::_exit(::write(report[1], &sent, sizeof sent) == sizeof sent ? 0 : 3);
    }
    char ok = 0;
    // Blocks until the child listens. Without this wait the save could send its message before
    // anyone is there to receive it.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    ASSERT_EQ(bridge().saveEx(2030, 3, 3, 10, 0, "Wake up", 1, 'S', 2, nullptr), 1);
    std::int64_t received = 0;
    EXPECT_EQ(::read(report[0], &received, sizeof received), static_cast<ssize_t>(sizeof received));
    EXPECT_EQ(received, 1125);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Exit code 1 means the child could not listen or say so, 2 that no message came, 3 that the
    // report could not be written.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {ready[0], ready[1], report[0], report[1]})
        ::close(fd);
}

} // namespace
} // namespace vt
