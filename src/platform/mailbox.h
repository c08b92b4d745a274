#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fileio.h"

namespace vt {

// Window messages between processes. The program's main frame owns a mailbox,
// an AF_UNIX stream socket named from its window title; "is there a window
// titled X" means "does a mailbox for X accept connections". A message is
// (id, wParam, lParam); posting hands it over and returns, sending waits for
// the listener's result, with a time limit so no caller ever hangs.
//
// The mailbox lives in the data root (folder mode 0700, socket mode 0600); a
// data root whose path is too long for a socket address gets a private
// folder in the user's runtime folder instead, keyed by the data root. Only
// processes of the same user are served.
struct WindowMessage {
    std::uint32_t id = 0;
    std::int64_t wParam = 0;
    std::int64_t lParam = 0;
    friend bool operator==(const WindowMessage &, const WindowMessage &) = default;
};

// The title of the calendar's main window: other programs address it by it.
inline constexpr const char *kMainWindowTitle = "Vantorel Calendar ";

namespace Msg {
constexpr std::uint32_t Close = 16;    // WM_CLOSE
constexpr std::uint32_t User = 1024;   // WM_USER
constexpr std::uint32_t Reload = 1125; // occasions changed: rescan and refresh
} // namespace Msg

// The socket path for a window title under the current data root.
std::filesystem::path mailboxPath(std::string_view windowTitle);

bool windowExists(std::string_view windowTitle);
[[nodiscard]] bool postMessage(std::string_view windowTitle, const WindowMessage &msg);
// The listener's result, or nullopt when there is no window or no answer in time.
[[nodiscard]] std::optional<std::int64_t> sendMessage(std::string_view windowTitle, const WindowMessage &msg,
                                                      std::chrono::milliseconds timeout = std::chrono::seconds(5));

// The answer to one message, which the listener may give after its handler
// has returned (when the work the message asked for is done). A sender that
// waits gets the result; dropping the reply unanswered closes the connection,
// and the sender then gets no answer at once instead of at its time limit.
class MailboxReply {
public:
    MailboxReply() = default;
    MailboxReply(UniqueFd connection, bool wanted);
    // Sends the result to a sender that waits for it; only the first call
    // sends anything.
    void send(std::int64_t result);

private:
    UniqueFd m_connection;
    bool m_wanted = false;
};

// The listening side. Owns the socket and a lock beside it for its lifetime;
// a socket left behind by a killed program is detected and replaced, a live
// one is not touched. Runs on the caller's thread: watch fd() for
// readability (QSocketNotifier in the program) and call processPending().
class MailboxListener {
public:
    using Handler = std::function<std::int64_t(const WindowMessage &)>;
    // Answers through the reply, at once or later.
    using DeferredHandler = std::function<void(const WindowMessage &, MailboxReply)>;

    // nullptr when another live listener has the title, or on error. The
    // handler's result is the reply.
    static std::unique_ptr<MailboxListener> listen(std::string_view windowTitle, Handler handler);
    static std::unique_ptr<MailboxListener> listenDeferred(std::string_view windowTitle, DeferredHandler handler);
    ~MailboxListener();
    MailboxListener(const MailboxListener &) = delete;
    MailboxListener &operator=(const MailboxListener &) = delete;

    int fd() const { return m_socket.get(); }
    // Accepts every waiting connection and hands each message to the handler;
    // a sender that waits gets the handler's result (or its reply) back.
    void processPending();

private:
    MailboxListener(std::filesystem::path path, UniqueFd socket, UniqueFd lock, DeferredHandler handler);

    std::filesystem::path m_path;
    UniqueFd m_socket;
    UniqueFd m_lock;
    DeferredHandler m_handler;
};

} // namespace vt
