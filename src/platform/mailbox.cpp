/*
 * Carries small fixed-size messages between processes of one user over Unix stream sockets, one
 * connection per message. The sending side derives a socket path from the window title, connects
 * without waiting, writes one frame and, if it wants a result, reads 8 bytes back before a
 * deadline. The listening side takes a file lock before it binds that path, then drains waiting
 * connections whenever its owner calls processPending. Both sides compute the path for themselves,
 * so they meet only when title, data root and, for long roots, XDG_RUNTIME_DIR agree.
 */
#include "platform/mailbox.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/dataroot.h"

namespace vt {
namespace {

// Frame: magic, flags (bit 0 = the sender waits for a result), id, reserved,
// wParam, lParam; all little-endian. The reply is the result as 8 bytes.
constexpr std::uint32_t kMagic = 0x314D5456; // "VTM1"
// Offsets: magic 0, flags 4, id 8, reserved 12, wParam 16, lParam 24, so 24 + 8 = 32. Sender and
// listener both hard-code them, so a change to the layout must be made in sendFrame and
// processPending together.
constexpr std::size_t kFrameSize = 32;
constexpr std::uint32_t kWantsReply = 1;
// How long the listener waits for a connected sender to write its frame.
constexpr int kListenerReadMs = 500;

// Lowest byte first whatever the host order: kMagic goes out as 56 54 4D 31, which reads "VTM1".
void putU32(char *p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>(v >> (8 * i));
}
void putU64(char *p, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<char>(v >> (8 * i));
}
// Starts from the highest byte and shifts it up. The cast to uint8_t matters where char is signed:
// without it a byte such as 0xFF would sign-extend and overwrite the bytes above it.
std::uint32_t getU32(const char *p)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(p[i]);
    return v;
}
std::uint64_t getU64(const char *p)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(p[i]);
    return v;
}

// A file name for the title: letters, digits, '.', '-' and '_' stay, every
// other byte becomes %XX, so two titles never share a mailbox.
std::string mailboxName(std::string_view title)
{
    // "Vantorel Calendar " becomes "Vantorel%20Calendar%20.sock": the trailing space counts. '%'
    // is itself escaped, which keeps the mapping one to one, and so is '/', so a title cannot
    // leave the folder.
    static const char *hexDigits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : title) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
            c == '_') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hexDigits[c >> 4]);
            out.push_back(hexDigits[c & 15]);
        }
    }
    return out + ".sock";
}

std::string hashHex(std::string_view s)
{
    std::uint64_t h = 1469598103934665603ULL; // FNV-1a
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    // 16 hex digits, zero-padded, and the terminating NUL.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// One byte is kept back for the terminating NUL, which the memset in fillAddress supplies.
constexpr std::size_t kMaxSocketPath = sizeof(sockaddr_un::sun_path) - 1;

// False when the path does not fit; it is never cut short, since a shortened path would name a
// different socket.
bool fillAddress(const std::filesystem::path &path, sockaddr_un &addr)
{
    const std::string s = path.string();
    if (s.size() > kMaxSocketPath)
        return false;
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, s.data(), s.size());
    return true;
}

// A folder that only this user may enter.
bool ensurePrivateFolder(const std::filesystem::path &folder)
{
    ::mkdir(folder.c_str(), 0700);
    // The mkdir result is ignored because the folder usually exists already; this check decides.
    // lstat does not follow a symbolic link, so a link in the folder's place is refused even if it
    // leads to a folder of this user.
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// A listener whose queue is full (it stopped taking connections) is there
// but cannot be reached now; connecting never waits for it.
enum class Reach { None, Busy, Connected };

// Gives an invalid descriptor on failure. `reach`, when given, is set on every path and tells a
// full queue apart from no listener at all.
UniqueFd connectTo(std::string_view title, Reach *reach = nullptr)
{
    if (reach)
        *reach = Reach::None;
    sockaddr_un addr{};
    if (!fillAddress(mailboxPath(title), addr))
        return {};
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd)
        return {};
    int rc;
    do {
        rc = ::connect(fd.get(), reinterpret_cast<const sockaddr *>(&addr), sizeof addr);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // On a non-blocking Unix socket, EAGAIN from connect means the listener's queue is full.
        if (reach && errno == EAGAIN)
            *reach = Reach::Busy;
        return {};
    }
    if (reach)
        *reach = Reach::Connected;
    return fd;
}

// The socket from connectTo is non-blocking, so a full send buffer also ends in false instead of a
// wait.
bool sendFrame(int fd, const WindowMessage &msg, bool wantsReply)
{
    char frame[kFrameSize] = {};
    putU32(frame, kMagic);
    putU32(frame + 4, wantsReply ? kWantsReply : 0);
    putU32(frame + 8, msg.id);
    putU64(frame + 16, static_cast<std::uint64_t>(msg.wParam));
    putU64(frame + 24, static_cast<std::uint64_t>(msg.lParam));
    // MSG_NOSIGNAL: a listener that went away must not kill the sender.
    std::size_t done = 0;
    while (done < kFrameSize) {
        const ssize_t n = ::send(fd, frame + done, kFrameSize - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads exactly `size` bytes unless the deadline passes or the peer closes.
bool readExactly(int fd, char *buf, std::size_t size, std::chrono::steady_clock::time_point deadline)
{
    std::size_t got = 0;
    while (got < size) {
        // Worked out anew on each round, so interruptions and partial reads cannot stretch the
        // total wait. The value is cut to whole milliseconds: with 0.4 ms left it is 0 and counts
        // as expired.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int rc = ::poll(&p, 1, static_cast<int>(left.count()));
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc <= 0)
            return false;
        // MSG_DONTWAIT because accepted connections are blocking sockets: if poll reports data
        // that is then not there, the loop goes back to the deadline check instead of hanging.
        const ssize_t n = ::recv(fd, buf + got, size - got, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

// The fallback's length is not tested here; fillAddress rejects it if it is still too long.
std::filesystem::path mailboxPath(std::string_view windowTitle)
{
    const auto root = dataRoot();
    const auto name = mailboxName(windowTitle);
    auto inRoot = root / name;
    if (inRoot.string().size() <= kMaxSocketPath)
        return inRoot;
    std::filesystem::path runtime;
    if (const char *xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg == '/')
        runtime = xdg;
    else
        runtime = "/tmp";
    // The hash of the root keeps two data roots of one user from sharing a mailbox, and the uid
    // separates users under /tmp.
    const auto folder = runtime / ("vantorel-calendar-" + std::to_string(::getuid()) + "-" + hashHex(root.string()));
    return folder / name;
}

bool windowExists(std::string_view windowTitle)
{
    Reach reach;
    connectTo(windowTitle, &reach);
    // Busy counts as existing: the listener is there even though it takes no connection now.
    return reach != Reach::None;
}

// True means the frame was handed to the socket, not that the listener has read or handled it.
bool postMessage(std::string_view windowTitle, const WindowMessage &msg)
{
    UniqueFd fd = connectTo(windowTitle);
    return fd && sendFrame(fd.get(), msg, false);
}

std::optional<std::int64_t> sendMessage(std::string_view windowTitle, const WindowMessage &msg,
                                        std::chrono::milliseconds timeout)
{
    // Taken before connecting, so the whole exchange shares one limit. When the time runs out the
    // frame has already gone, so nullopt does not prove that the message had no effect.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    UniqueFd fd = connectTo(windowTitle);
    if (!fd || !sendFrame(fd.get(), msg, true))
        return std::nullopt;
    char reply[8];
    if (!readExactly(fd.get(), reply, sizeof reply, deadline))
        return std::nullopt;
    return static_cast<std::int64_t>(getU64(reply));
}

MailboxReply::MailboxReply(UniqueFd connection, bool wanted) : m_connection(std::move(connection)), m_wanted(wanted) {}

void MailboxReply::send(std::int64_t result)
{
    if (!m_connection)
        return;
    if (m_wanted) {
        char reply[8];
        putU64(reply, static_cast<std::uint64_t>(result));
        ::send(m_connection.get(), reply, sizeof reply, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    // Closing makes a second call return at the top, and ends the wait of a sender that is still
    // reading.
    m_connection = UniqueFd();
}

MailboxListener::MailboxListener(std::filesystem::path path, UniqueFd socket, UniqueFd lock, DeferredHandler handler)
    : m_path(std::move(path)), m_socket(std::move(socket)), m_lock(std::move(lock)), m_handler(std::move(handler))
{
}

MailboxListener::~MailboxListener()
{
    // The lock is still held here, so the name is ours to remove.
    ::unlink(m_path.c_str());
}

std::unique_ptr<MailboxListener> MailboxListener::listen(std::string_view windowTitle, Handler handler)
{
    // Wraps the plain handler as a deferred one that answers before it returns; an empty handler
    // answers 0.
    return listenDeferred(windowTitle, [handler = std::move(handler)](const WindowMessage &msg, MailboxReply reply) {
        reply.send(handler ? handler(msg) : 0);
    });
}

std::unique_ptr<MailboxListener> MailboxListener::listenDeferred(std::string_view windowTitle, DeferredHandler handler)
{
    const auto path = mailboxPath(windowTitle);
    if (!ensurePrivateFolder(path.parent_path()))
        return nullptr;
    // The lock beside the socket says whether its owner is alive: the kernel
    // drops it when the owner dies, however it dies.
    UniqueFd lock = openFile(std::filesystem::path(path.string() + ".lock"), O_RDWR | O_CREAT, 0600);
    // Must come before the unlink below: holding the lock is what proves that a socket file found
    // there has no living owner. LOCK_NB makes a second listener fail at once instead of waiting.
    if (!lock || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0)
        return nullptr;
    sockaddr_un addr{};
    if (!fillAddress(path, addr))
        return nullptr;
    ::unlink(path.c_str()); // a stale socket of a dead owner
    UniqueFd sock(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!sock)
        return nullptr;
    // bind creates the socket file with the umask applied: 0777 without 0177 leaves 0600, so the
    // file never appears with wider rights. The umask belongs to the whole process, hence the
    // restore straight after.
    const mode_t old = ::umask(0177);
    const int rc = ::bind(sock.get(), reinterpret_cast<const sockaddr *>(&addr), sizeof addr);
    ::umask(old);
    if (rc != 0 || ::chmod(path.c_str(), 0600) != 0 || ::listen(sock.get(), 16) != 0)
        return nullptr;
    return std::unique_ptr<MailboxListener>(
        new MailboxListener(path, std::move(sock), std::move(lock), std::move(handler)));
}

void MailboxListener::processPending()
{
    for (;;) {
        // The listening socket is non-blocking, so accept4 fails with EAGAIN once the queue is
        // empty, and that ends the loop.
        UniqueFd conn(::accept4(m_socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!conn) {
            if (errno == EINTR)
                continue;
            return; // EAGAIN: nothing more waiting
        }
        ucred cred{};
        socklen_t len = sizeof cred;
        // The kernel recorded these credentials when the peer connected. A refused connection is
        // closed by `continue`, so a waiting sender gets no answer at once.
        if (::getsockopt(conn.get(), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid())
            continue;
        char frame[kFrameSize];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kListenerReadMs);
        if (!readExactly(conn.get(), frame, kFrameSize, deadline) || getU32(frame) != kMagic)
            continue;
        WindowMessage msg;
        msg.id = getU32(frame + 8);
        msg.wParam = static_cast<std::int64_t>(getU64(frame + 16));
        msg.lParam = static_cast<std::int64_t>(getU64(frame + 24));
        const bool wantsReply = (getU32(frame + 4) & kWantsReply) != 0;
        // The connection moves into the reply, so the flags are read from the frame first and the
        // handler decides how long the connection stays open.
        MailboxReply reply(std::move(conn), wantsReply);
        if (m_handler)
            m_handler(msg, std::move(reply));
        else
            reply.send(0);
    }
}

} // namespace vt
