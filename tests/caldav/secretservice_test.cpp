// The desktop's password store for real: a session bus of the test's own
// (dbus-daemon with no service files) and gnome-keyring-daemon on it, started
// unlocked with a keyring folder in the test's data root. The password goes
// in through the calendar's own calls, a sync takes it from there, and the
// keyring file on disk does not hold it readably.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include "caldav/account.h"
#include "caldav/password.h"
#include "caldav/radicale.h"
#include "caldav/usersync.h"
#include "exchange/icsimport.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "platform/registry.h"
#include "support/testsupport.h"

namespace vt::test {
namespace {

constexpr const char *kKeyring = "/usr/bin/gnome-keyring-daemon";
constexpr const char *kBusDaemon = "/usr/bin/dbus-daemon";

// A child process with its stdin and stdout as pipes; ended with SIGTERM.
struct Child {
    pid_t pid = -1;
    int in = -1;
    int out = -1;

    void start(const std::vector<std::string> &argv, const std::vector<std::string> &env)
    {
        int toChild[2], fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::dup2(toChild[0], 0);
            ::dup2(fromChild[1], 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            for (const auto &e : env)
                ::putenv(const_cast<char *>(e.c_str()));
            std::vector<char *> args;
            for (const auto &a : argv)
                args.push_back(const_cast<char *>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in = toChild[1];
        out = fromChild[0];
    }

    std::string readLine()
    {
        std::string line;
        char c = 0;
        while (::read(out, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    void stop()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        for (int fd : {in, out})
            if (fd >= 0)
                ::close(fd);
        pid = in = out = -1;
    }
};

class SecretService : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::access(kKeyring, X_OK) != 0 || ::access(kBusDaemon, X_OK) != 0)
            GTEST_SKIP() << "gnome-keyring-daemon or dbus-daemon is not installed (tools/setup.sh lists both)";
        const auto dir = root.path() / "desktop";
        std::filesystem::create_directories(dir / "run");
        std::filesystem::permissions(dir / "run", std::filesystem::perms::owner_all);
        writeFile(dir / "bus.conf", "<busconfig><type>session</type><listen>unix:dir=" + dir.string() +
                                        "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                        "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                        "<allow own=\"*\"/></policy></busconfig>\n");
        bus.start({kBusDaemon, "--config-file=" + (dir / "bus.conf").string(), "--print-address", "--nofork"}, {});
        const std::string address = bus.readLine();
        ASSERT_FALSE(address.empty()) << "the test's dbus-daemon gave no address";
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        keyringData = dir / "data";
        keyring.start({kKeyring, "--unlock", "--components=secrets", "--foreground"},
                      {"DBUS_SESSION_BUS_ADDRESS=" + address, "HOME=" + dir.string(),
                       "XDG_DATA_HOME=" + keyringData.string(), "XDG_RUNTIME_DIR=" + (dir / "run").string()});
        // The keyring's own password, on its standard input as a login would give it.
        const std::string unlock = "keyring-unlock";
        ASSERT_EQ(::write(keyring.in, unlock.data(), unlock.size()), static_cast<ssize_t>(unlock.size()));
        ::close(keyring.in);
        keyring.in = -1;
    }

    void TearDown() override
    {
        // The process's session bus connection must outlive its daemon
        // without ending the process (GLib's default for the session bus).
        secret_service_disconnect();
        if (GDBusConnection *c = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
            g_dbus_connection_set_exit_on_close(c, FALSE);
            g_object_unref(c);
        }
        keyring.stop();
        bus.stop();
    }

    // Stores a password, waiting (bounded) for the daemon to take its name.
    bool storeWhenReady(const std::string &url, const std::string &login, const std::string &password,
                        std::string &error)
    {
        for (int i = 0; i < 200; ++i) {
            if (storeSecretPassword(url, login, password, error))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    TempDataRoot root;
    ScopedTimeZone tz{kNewYork};
    Child bus;
    Child keyring;
    std::filesystem::path keyringData;
};

TEST_F(SecretService, PasswordStoredThereServesTheSyncAndIsNotOnDiskReadably)
{
    if (!RadicaleServer::available())
        GTEST_SKIP() << "radicale is not installed";
    RadicaleServer server(root.path() / "server");
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    const std::string url = server.collectionUrl();

    ASSERT_TRUE(storeWhenReady(url, RadicaleServer::kUser, RadicaleServer::kPassword, error)) << error;
    EXPECT_EQ(lookupSecretPassword(url, RadicaleServer::kUser, error).value_or(""), RadicaleServer::kPassword) << error;
    // Another address or user name has none, and the message says how to store one.
    EXPECT_FALSE(lookupSecretPassword(url, "someone-else", error));
    EXPECT_NE(error.find("secret-tool store"), std::string::npos) << error;
    // Storing again replaces it.
    ASSERT_TRUE(storeSecretPassword(url, "other", "first", error)) << error;
    ASSERT_TRUE(storeSecretPassword(url, "other", "second", error)) << error;
    EXPECT_EQ(lookupSecretPassword(url, "other", error).value_or(""), "second");

    // A whole sync with no password file: the password comes from the store.
    ManualClock clock(*localToEpoch(LocalFields{2026, 12, 1, 12, 0, 0}));
    Registry registry(Registry::defaultFile());
    const std::string user = "(default user)";
    ASSERT_TRUE(writeCalDavAccount(registry, user, {url, RadicaleServer::kUser}));
    ASSERT_FALSE(std::filesystem::exists(userPasswordFile(user)));
    const auto imported = importIcs(registry,
                                    IcsImportRequest{root.path(),
                                                     "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//T//EN\r\n"
                                                     "BEGIN:VEVENT\r\nUID:u\r\nDTSTART:20261220T090000\r\n"
                                                     "SUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                                                     false},
                                    clock);
    ASSERT_TRUE(imported.ok) << imported.error;
    const SyncReport report = syncUser(registry, user, root.path(), clock, {});
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.uploaded, 1);

    // The keyring file is encrypted: the password is nowhere in it.
    bool sawKeyring = false;
    for (const auto &e : std::filesystem::recursive_directory_iterator(keyringData)) {
        if (!e.is_regular_file())
            continue;
        sawKeyring = true;
        EXPECT_EQ(readFile(e.path()).find(RadicaleServer::kPassword), std::string::npos) << e.path();
    }
    EXPECT_TRUE(sawKeyring) << "gnome-keyring kept no keyring file under " << keyringData;
}

} // namespace
} // namespace vt::test
