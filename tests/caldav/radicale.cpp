/*
 * Runs a Radicale process on the loopback address for a test. start() writes the storage folder,
 * user file and configuration, forks the server and polls its port until a connection succeeds.
 * m_pid tells whether there is a child to end, and stop() resets it, so the destructor may call
 * stop() again. The port is chosen once and kept, which lets a stopped server be started again
 * under the same collectionUrl().
 */
#include "caldav/radicale.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vt::test {
namespace {

constexpr const char *kRadicale = "/usr/bin/radicale";

// Binding to port 0 makes the kernel pick an unused port, which getsockname() then reads back. The
// socket is closed before returning so that the server can bind the same number. Returns 0 when a
// step fails.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

// A completed connect() is enough; no HTTP request is sent.
bool answers(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

} // namespace

bool RadicaleServer::available()
{
    return ::access(kRadicale, X_OK) == 0;
}

RadicaleServer::RadicaleServer(const std::filesystem::path &folder) : m_folder(folder)
{
    std::filesystem::create_directories(m_folder);
}

RadicaleServer::~RadicaleServer()
{
    stop();
}

std::string RadicaleServer::collectionUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + kUser + "/cal/";
}

bool RadicaleServer::start(std::string &error)
{
    const auto storage = m_folder / "storage";
    const auto calendar = storage / "collection-root" / kUser / "cal";
    std::filesystem::create_directories(calendar);
    // This properties file marks the folder as a calendar collection, so the client need not
    // create one.
    std::ofstream(calendar / ".Radicale.props") << R"({"tag": "VCALENDAR"})";
    std::ofstream(m_folder / "users") << kUser << ":" << kPassword << "\n";
    if (m_port == 0)
        m_port = freePort(); // kept across a restart, so the address stays the same
    {
        // The block closes the stream, and so flushes the file, before the child process reads it.
        std::ofstream config(m_folder / "config");
        config << "[server]\nhosts = 127.0.0.1:" << m_port << "\n"
               << "[auth]\ntype = htpasswd\nhtpasswd_filename = " << (m_folder / "users").string()
               << "\nhtpasswd_encryption = plain\ndelay = 0\n"
               << "[storage]\nfilesystem_folder = " << storage.string() << "\n"
               << "type = vt_radicale_storage\n"
               << "[logging]\nlevel = warning\nmask_passwords = True\n";
    }
    // Both paths are built before the fork, so the child only passes on finished strings.
    const std::string configPath = (m_folder / "config").string();
    const std::string logPath = (m_folder / "server.log").string();
    m_pid = ::fork();
    if (m_pid == 0) {
        // The server goes when the test does, even when the test crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Appending keeps the output of earlier runs when the server is started again.
        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        // Radicale's storage with the UID check that stays quick for large
        // collections (see vt_radicale_storage.py).
        ::setenv("PYTHONPATH", VT_RADICALE_STORAGE_DIR, 1);
        ::execl(kRadicale, kRadicale, "-C", configPath.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    // Bounded wait for the port to open; not a timing assertion.
    for (int i = 0; i < 300; ++i) {
        // With 300 rounds and 50 ms of sleep each, the wait ends after roughly 15 seconds.
        if (answers(m_port))
            return true;
        int status = 0;
        // A child that has already exited, for example with 127 after a failed execl, ends the
        // wait early. waitpid() has reaped it here, so m_pid is cleared to keep stop() from
        // signalling a process number that may belong to another process by then.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream in(logPath);
    error = "radicale did not start: " + std::string(std::istreambuf_iterator<char>(in), {});
    stop();
    return false;
}

void RadicaleServer::stop()
{
    // Covers a server never started, one already stopped and a failed fork; kill() with -1 would
    // signal every process the user may reach.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    // Waits until the child is really gone, repeating only when a signal interrupts the call.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
}

} // namespace vt::test
