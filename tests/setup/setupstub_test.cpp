#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "platform/registry.h"
#include "setup/regfile.h"
#include "support/testsupport.h"

// POSIX leaves this declaration to the program. The whole environment is passed to the stub, and
// through it the script finds VANTOREL_HOME.
extern char **environ;

namespace vt {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::string>;

// The installer stand-in: waits (a bounded time) until the test lets it go,
// then records its argument count and how it was called. A stub that waited
// for it would leave "waited for" in the record.
constexpr const char *kInstallerScript = R"sh(#!/bin/sh
i=0
while [ ! -e "$VANTOREL_HOME/go" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done
[ -e "$VANTOREL_HOME/go" ] && state=released || state="waited for"
printf '%s\n%s\n%s\n' "$state" "$#" "$0" > "$VANTOREL_HOME/ran.tmp"
mv "$VANTOREL_HOME/ran.tmp" "$VANTOREL_HOME/ran"
)sh";

// A distribution folder with a copy of the stub, run from another folder that
// holds a decoy registry file the stub must not read.
class SetupStubTest : public ::testing::Test {
protected:
    void SetUp() override { makeDist(root.path() / "dist"); }

    // Can be called again to move the distribution elsewhere, but needs a folder without a stub in
    // it, because copy_file fails when the target exists. The current folder and its decoy are
    // simply written again.
    void makeDist(const fs::path &folder)
    {
        dist = folder;
        fs::create_directories(dist);
        fs::create_directories(cwd);
        fs::copy_file(VT_SETUPSTUB_PATH, dist / "setupstub");
        test::writeFile(cwd / "vantorelcal.reg",
                        "[HKEY_LOCAL_MACHINE\\Software\\Decoy]\n\"Decoy\"=\"read from the current folder\"\n");
    }

    void writeRegFile(const std::string &text) { test::writeFile(dist / "vantorelcal.reg", text); }

    void placeInstaller()
    {
        test::writeFile(dist / "zsetup", kInstallerScript);
        // A written file is not executable by itself; without this permission the stub could not
        // start the script.
        fs::permissions(dist / "zsetup", fs::perms::owner_all);
    }

    // Runs the stub to its end and returns its exit code, then lets the
    // installer go on.
    int runStub()
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Changes the folder for the child only, so the test process keeps its own.
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        const std::string exe = (dist / "setupstub").string();
        char *argv[] = {const_cast<char *>(exe.c_str()), nullptr};
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0)
            return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        // Written only after the stub has ended. A stub that waited for the installer would hold
        // this back until the script gave up after 100 rounds of 0.1 seconds, and the record would
        // then say so.
        test::writeFile(root.path() / "go", "");
        // A stub ended by a signal gives -1, which no expected exit code matches.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // What the installer recorded, once it has run; nullopt when it never did.
    std::optional<std::string> installerRecord()
    {
        const fs::path record = root.path() / "ran";
        // Waits up to 300 times 50 ms, or 15 seconds, which is longer than the script's own limit
        // of about 10, so a record made after that limit is still seen. The script renames a
        // finished file to this name, so it is never read half written.
        for (int i = 0; i < 300 && !fs::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!fs::exists(record))
            return std::nullopt;
        return test::readFile(record);
    }

    // nullopt means that the key does not exist, which the tests tell apart from a key without
    // values, an empty map.
    std::optional<Values> machineValues(const std::string &key = kProductKey)
    {
        Registry reg(Registry::defaultFile());
        auto k = reg.open(RegRoot::Machine, key);
        if (!k)
            return std::nullopt;
        Values out;
        for (const auto &[name, value] : k->values())
            out[name] = value.asString().value_or("<not a string>");
        return out;
    }

    test::TempDataRoot root;
    fs::path dist;
    fs::path cwd = root.path() / "elsewhere";
};

struct ImportCase {
    const char *name;
    std::optional<std::string> regFile; // nullopt: no file
    std::optional<Values> expected;     // nullopt: the product key is not created
};

class SetupStubImport : public SetupStubTest, public ::testing::WithParamInterface<ImportCase> {};

// These two strings must stay above the table, since objects in one source file are initialised in
// order and the cases are built from them.
const std::string kHeader = "[HKEY_LOCAL_MACHINE\\Software\\Marrowind\\Vantorel Calendar]";
// The text "Long"=" with its quotes is 8 bytes, so this value fills a line to exactly
// kMaxLineBytes and its closing quote falls outside. The "Fits" value is one byte shorter, which
// leaves room for that quote.
const std::string kLongValue(RegFile::kMaxLineBytes - 8, 'a');

// The expected values fix these rules: only the first header counts, so "After" lands in the
// product key; doubled backslashes stay doubled; numbers, the unnamed value and comments are
// skipped; and a last line without a line end is not used, be it a value or a header.
const ImportCase kImportCases[] = {
    {"ExportWithCrLf",
     "REGEDIT4\r\n\r\n" + kHeader +
         "\r\n"
         "\"Program Path\"=\"C:\\\\Program Files\\\\Vantorel\"\r\n"
         "\"Version\"=\"4.11\" ; the rest of the line is not read\r\n"
         "\"Open\"=\"no closing quote\r\n"
         "\"Empty\"=\"\"\r\n"
         "\"Count\"=dword:00000001\r\n"
         "@=\"default\"\r\n"
         "; \"Comment\"=\"x\"\r\n"
         "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
         "\"After\"=\"second header\"\r\n"
         "\"Last\"=\"no line end\"",
     Values{{"Program Path", "C:\\\\Program Files\\\\Vantorel"},
            {"Version", "4.11"},
            {"Open", "no closing quote"},
            {"Empty", ""},
            {"After", "second header"}}},
    {"LfLineEnds", "\"Before\"=\"no key yet\"\n" + kHeader + "\n\"Version\"=\"4.11\"\n", Values{{"Version", "4.11"}}},
    {"NoKeyHeader", "REGEDIT4\n\"Version\"=\"4.11\"\n[short]\n", std::nullopt},
    {"NoFile", std::nullopt, std::nullopt},
    {"HeaderIsTheLastLineWithoutEnd", "\"Version\"=\"4.11\"\n" + kHeader, std::nullopt},
    {"FirstHeaderUnderAnotherHive",
     "[HKEY_CURRENT_USER\\Software\\Marrowind\\Vantorel Calendar]\n" + kHeader + "\n\"Version\"=\"4.11\"\n",
     std::nullopt},
    {"HeaderWithoutClosingBracket", "[HKEY_LOCAL_MACHINE\\Software\\Marrowind\\Vantorel Calendar\n\"V\"=\"1\"\n",
     std::nullopt},
    {"HeaderNamingTheHiveOnly", "[HKEY_LOCAL_MACHINE]\n\"V\"=\"1\"\n", std::nullopt},
    // The rest of an over-long line must not come back as a value line.
    {"OverlongLine",
     kHeader + "\n\"Long\"=\"" + kLongValue + "\"Injected\"=\"evil\"\n" + "\"Fits\"=\"" +
         std::string(RegFile::kMaxLineBytes - 9, 'b') + "\"\r\n\"Next\"=\"ok\"\n",
     Values{{"Long", kLongValue}, {"Fits", std::string(RegFile::kMaxLineBytes - 9, 'b')}, {"Next", "ok"}}},
};

TEST_P(SetupStubImport, WritesTheKeyAndStartsTheInstaller)
{
    const ImportCase &c = GetParam();
    if (c.regFile)
        writeRegFile(*c.regFile);
    placeInstaller();

    EXPECT_EQ(runStub(), 0);
    const auto record = installerRecord();
    ASSERT_TRUE(record) << "the installer was not started";
    // The three lines are the state, the number of arguments and the path the script was called
    // by, which must be the full one.
    EXPECT_EQ(*record, "released\n0\n" + (dist / "zsetup").string() + "\n");

    EXPECT_EQ(machineValues(), c.expected);
    EXPECT_FALSE(machineValues("Software\\Decoy"));
    EXPECT_FALSE(machineValues("Software\\Other"));
    Registry reg(Registry::defaultFile());
    EXPECT_FALSE(reg.open(RegRoot::User, "Software"));
    // Where no product key is expected, not even its parent may have been created.
    if (!c.expected) {
        EXPECT_FALSE(reg.open(RegRoot::Machine, "Software"));
    }
}

// The case name becomes part of the test name, so it must be unique and consist of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Files, SetupStubImport, ::testing::ValuesIn(kImportCases),
                         [](const ::testing::TestParamInfo<ImportCase> &p) { return std::string(p.param.name); });

TEST_F(SetupStubTest, UpdatesAnExistingKeyAndKeepsItsOtherValues)
{
    {
        // The block closes the registry before the stub opens it in its own process.
        Registry reg(Registry::defaultFile());
        auto key = reg.create(RegRoot::Machine, "SOFTWARE\\marrowind\\Vantorel Calendar");
        ASSERT_TRUE(key);
        ASSERT_TRUE(key->setString("Version", "4.10"));
        ASSERT_TRUE(key->setString("Last User", "Anna"));
    }
    writeRegFile(kHeader + "\n\"VERSION\"=\"4.11\"\n");
    EXPECT_EQ(runStub(), 0);
    // Key and value names match without regard to case, and the spelling already registered is
    // kept: "VERSION" updates "Version".
    EXPECT_EQ(machineValues(), (Values{{"Version", "4.11"}, {"Last User", "Anna"}}));
}

TEST_F(SetupStubTest, MissingInstallerStillEndsWithZero)
{
    writeRegFile(kHeader + "\n\"Version\"=\"4.11\"\n");
    EXPECT_EQ(runStub(), 0);
    // The import does not depend on the installer being there.
    EXPECT_EQ(machineValues(), (Values{{"Version", "4.11"}}));
}

TEST_F(SetupStubTest, InstallerInADeepFolderIsStartedByItsFullPath)
{
    fs::path deep = root.path();
    // Each round adds 61 characters, a separator and 60 letters, until the path has at least 400.
    // Short components keep each name within the usual file name limit.
    while (deep.string().size() < 400)
        deep /= std::string(60, 'd');
    makeDist(deep);
    placeInstaller();
    EXPECT_EQ(runStub(), 0);
    const auto record = installerRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, "released\n0\n" + (deep / "zsetup").string() + "\n");
}

} // namespace
} // namespace vt
