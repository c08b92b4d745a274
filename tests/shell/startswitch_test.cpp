/*
 * Checks the choice of a command-line switch and the cleanup that runs at uninstall.
 * findStartSwitch() compares whole arguments, and when several match, the order of the switches
 * decides, not their order on the command line. runUninstallCleanup() first asks a running
 * instance, found by its window title, to close, and deletes files only once that instance is
 * gone; the last two tests play that instance with a MailboxListener.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/mailbox.h"
#include "shell/startswitch.h"
#include "support/testsupport.h"

namespace vt {
namespace {

struct SwitchCase {
    std::vector<std::string> args;
    StartSwitch expected;
};

class StartSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(StartSwitches, WholeArgumentsIgnoringCase)
{
    EXPECT_EQ(findStartSwitch(GetParam().args), GetParam().expected);
}

// The two rows with a pair of switches put the winner second, so a search that stopped at the
// first matching argument would fail them.
INSTANTIATE_TEST_SUITE_P(Shell, StartSwitches,
                         ::testing::Values(SwitchCase{{}, StartSwitch::None},
                                           SwitchCase{{"/regserver"}, StartSwitch::RegServer},
                                           SwitchCase{{"/UnRegServer"}, StartSwitch::UnregServer},
                                           SwitchCase{{"x", "/UNREGSERVER"}, StartSwitch::UnregServer},
                                           SwitchCase{{"/Service"}, StartSwitch::Service},
                                           // Both: "/service" comes first in the order of the switches.
                                           SwitchCase{{"/unregserver", "/service"}, StartSwitch::Service},
                                           SwitchCase{{"/unregserver", "--version"}, StartSwitch::Version},
                                           // Parts of arguments are not switches.
                                           SwitchCase{{"/home/ann/service/notes.txt"}, StartSwitch::None},
                                           SwitchCase{{"/unregserver2"}, StartSwitch::None},
                                           SwitchCase{{"--/regserver"}, StartSwitch::None}));

class Uninstall : public ::testing::Test {
protected:
    test::TempDataRoot root;

    void touch(const std::filesystem::path &p) { test::writeFile(root.path() / p, "x"); }
};

TEST_F(Uninstall, DeletesOnlyTheProgramFilesOfTheDataRoot)
{
    // Seven of these ten names go. The extension match is case-sensitive: x.VDB stays while
    // AutoRun.vdb goes.
    for (const char *f : {"calendar.cfg", "Travel.cfg", "AutoRun.vdb", "vtcal2005.vdb", "vtcal2005.idx", "vtcal.htm",
                          "vtcal.txt", "registry.db", "notes.txt", "x.VDB"})
        touch(f);
    std::filesystem::create_directories(root.path() / "Travel");
    touch("Travel/vtcal2005.vdb");
    // A folder and a link whose names end in .vdb must both survive, which takes a check of the
    // entry's type and not of its name alone.
    std::filesystem::create_directories(root.path() / "folder.vdb");
    const auto outside = root.path() / "outside";
    std::filesystem::create_directories(outside);
    test::writeFile(outside / "keep.vdb", "x");
    std::filesystem::create_symlink(outside / "keep.vdb", root.path() / "link.vdb");

    const auto result = runUninstallCleanup(root.path());
    EXPECT_FALSE(result.instanceStillRunning);
    EXPECT_EQ(result.deleted.size(), 7u);
    for (const char *gone :
         {"calendar.cfg", "Travel.cfg", "AutoRun.vdb", "vtcal2005.vdb", "vtcal2005.idx", "vtcal.htm", "vtcal.txt"})
        EXPECT_FALSE(std::filesystem::exists(root.path() / gone)) << gone;
    for (const char *kept :
         {"registry.db", "notes.txt", "x.VDB", "Travel/vtcal2005.vdb", "folder.vdb", "outside/keep.vdb"})
        EXPECT_TRUE(std::filesystem::exists(root.path() / kept)) << kept;
    // exists() follows links and would report on keep.vdb, so the link itself is checked with
    // is_symlink().
    EXPECT_TRUE(std::filesystem::is_symlink(root.path() / "link.vdb"));
}

TEST_F(Uninstall, ClosesTheRunningInstanceFirstAndWaitsForIt)
{
    touch("calendar.cfg");
    std::atomic<bool> closeSeen{false};
    std::atomic<bool> stop{false};
    // A running instance on another thread: it saves on WM_CLOSE, then goes.
    std::thread instance([&] {
        auto listener = MailboxListener::listen(kMainWindowTitle, [&](const WindowMessage &m) -> std::int64_t {
            if (m.id == Msg::Close)
                closeSeen = true;
            return 0;
        });
        ASSERT_TRUE(listener);
        while (!closeSeen && !stop) {
            listener->processPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The listener lives through this pause and the write, so the window can still be found
        // after the close message was handled. A cleanup that deleted at once would see
        // calendar.cfg come back.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        test::writeFile(root.path() / "calendar.cfg", "saved at exit");
    });
    // Without this wait the cleanup could run before the thread is listening, find no instance and
    // delete at once.
    while (!windowExists(kMainWindowTitle))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    const auto result = runUninstallCleanup(root.path());
    instance.join();
    EXPECT_TRUE(closeSeen);
    EXPECT_FALSE(result.instanceStillRunning);
    EXPECT_FALSE(std::filesystem::exists(root.path() / "calendar.cfg")) << "deleted after the instance's last save";
}

TEST_F(Uninstall, AnInstanceThatStaysIsNotPulledFromUnderneath)
{
    touch("calendar.cfg");
    auto stubborn = MailboxListener::listen(kMainWindowTitle, [](const WindowMessage &) { return 0; });
    ASSERT_TRUE(stubborn);
    // The listener lives to the end of the test, so the 300 ms wait runs out. The result then
    // reports the instance and an empty list, and calendar.cfg stays.
    const auto result = runUninstallCleanup(root.path(), std::chrono::milliseconds(300));
    EXPECT_TRUE(result.instanceStillRunning);
    EXPECT_TRUE(result.deleted.empty());
    EXPECT_TRUE(std::filesystem::exists(root.path() / "calendar.cfg"));
}

} // namespace
} // namespace vt
