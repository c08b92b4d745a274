/*
 * Checks messages between processes that find each other by window title through a socket file.
 * Most cases start a listener, wait until it is ready, then probe, post or send to its title.
 * Children report through a log file, a pipe and their exit code, because a failed expectation
 * inside them would not reach the test process. Where the listener lives in the test itself,
 * messages wait in its socket until processPending runs.
 */
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/mailbox.h"
#include "support/testsupport.h"

namespace vt {
namespace {

constexpr const char *kTitle = "Vantorel Calendar ";

// A listener in a child process that answers id + wParam + lParam and writes
// every message it gets into `log`, until it receives id 0.
pid_t startListenerProcess(const std::filesystem::path &log, int readyPipe)
{
    // The parent returns at once with the child's id, or with -1 if the fork failed; only the
    // child goes on below.
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    FILE *out = std::fopen(log.c_str(), "w");
    bool done = false;
    auto listener = MailboxListener::listen(kTitle, [&](const WindowMessage &m) -> std::int64_t {
        std::fprintf(out, "%u %lld %lld\n", m.id, static_cast<long long>(m.wParam), static_cast<long long>(m.lParam));
        // Flushed per message because _exit does not write out stdio buffers, and the parent reads
        // the log after the child has ended.
        std::fflush(out);
        // Ends the loop below only after this message has been answered, since the handler still
        // returns its value.
        done = m.id == 0;
        return m.id + m.wParam + m.lParam;
    });
    const char ok = listener ? 'y' : 'n';
    // Written after listen has returned, so the parent cannot send before there is a mailbox.
    if (::write(readyPipe, &ok, 1) != 1 || !listener)
        ::_exit(1);
    while (!done) {
        // Five seconds without a message end the child with code 2, so a failed test does not
        // leave it running.
        pollfd p{listener->fd(), POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0)
            ::_exit(2);
        listener->processPending();
    }
    ::_exit(0);
}

class Messages : public ::testing::Test {
protected:
    test::TempDataRoot root;

    pid_t start(const std::filesystem::path &log)
    {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        const pid_t pid = startListenerProcess(log, fds[1]);
        char c = 0;
        // Blocks until the child has reported whether it listens.
        EXPECT_EQ(::read(fds[0], &c, 1), 1);
        EXPECT_EQ(c, 'y');
        ::close(fds[0]);
        ::close(fds[1]);
        return pid;
    }
    static int wait(pid_t pid)
    {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // -1 stands for a child ended by a signal, which no exit code can equal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(Messages, NoListenerMeansNoWindow)
{
    EXPECT_FALSE(windowExists(kTitle));
    // Without a listener both calls fail; nothing is stored for one that starts later.
    EXPECT_FALSE(postMessage(kTitle, {Msg::Reload, 0, 0}));
    EXPECT_FALSE(sendMessage(kTitle, {Msg::Reload, 0, 0}));
}

TEST_F(Messages, PostAndSendCrossProcesses)
{
    const auto log = root.path() / "log";
    const pid_t pid = start(log);
    EXPECT_TRUE(windowExists(kTitle));
    // Only the owner may read and write the socket, mode 0600.
    EXPECT_TRUE(std::filesystem::is_socket(mailboxPath(kTitle)));
    EXPECT_EQ(std::filesystem::status(mailboxPath(kTitle)).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(postMessage(kTitle, {1034, 7, -8}));
    // The answer is id + wParam + lParam, here 1125 + 0 + 0. A post only reports that the message
    // was handed over.
    EXPECT_EQ(sendMessage(kTitle, {Msg::Reload, 0, 0}), 1125);
    // 2^40 needs more than 32 bits, so this shows that parameters and answer travel in full. The
    // id 0 also ends the child.
    EXPECT_EQ(sendMessage(kTitle, {0, 1LL << 40, 2}), (1LL << 40) + 2);
    EXPECT_EQ(wait(pid), 0);
    const std::string lines = test::readFile(log);
    // The window-exists probe sends nothing; the messages arrive in order.
    EXPECT_EQ(lines, "1034 7 -8\n1125 0 0\n0 1099511627776 2\n");
    EXPECT_FALSE(windowExists(kTitle)) << "the listener removed its socket";
}

// A listener may answer after its handler has returned, in any order; a reply
// it drops tells the sender at once that no answer comes.
TEST_F(Messages, RepliesGivenLaterOrDropped)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Holds the replies beyond the handler call; moving one in here keeps its sender waiting.
        std::map<std::uint32_t, MailboxReply> held;
        bool done = false;
        auto listener = MailboxListener::listenDeferred(kTitle, [&](const WindowMessage &m, MailboxReply reply) {
            if (m.id == 3)
                return; // dropped unanswered
            done = m.id == 0;
            held.emplace(m.id, std::move(reply));
            // Answers neither until both are in, then 2 before 1, so each answer must find its own
            // sender whichever message came first.
            if (held.count(1) && held.count(2)) {
                held[2].send(20);
                held[1].send(10);
            }
            if (done)
                held[0].send(0);
        });
        const char ok = listener ? 'y' : 'n';
        if (::write(ready[1], &ok, 1) != 1 || !listener)
            ::_exit(1);
        while (!done) {
            pollfd p{listener->fd(), POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0)
                ::_exit(2);
            listener->processPending();
        }
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    std::optional<std::int64_t> first;
    // Needs its own thread: this send blocks until message 2 has arrived too, which the main
    // thread sends next.
    std::thread early([&] { first = sendMessage(kTitle, {1, 0, 0}, std::chrono::seconds(20)); });
    EXPECT_EQ(sendMessage(kTitle, {2, 0, 0}, std::chrono::seconds(20)), 20);
    // Joined before reading the result, which the thread writes without a lock.
    early.join();
    EXPECT_EQ(first, 10);
    // Unanswered: nothing, and the listener is still there for the next one
    // (were the connection kept open, this would wait until the listener
    // gave up and exited with 2).
    EXPECT_FALSE(sendMessage(kTitle, {3, 0, 0}, std::chrono::seconds(20)));
    EXPECT_EQ(sendMessage(kTitle, {0, 0, 0}, std::chrono::seconds(20)), 0);
    EXPECT_EQ(wait(pid), 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(Messages, SendTimesOutWhenTheListenerDoesNotAnswer)
{
    // A listener that never processes its mailbox.
    auto silent = MailboxListener::listen(kTitle, [](const WindowMessage &) { return 1; });
    ASSERT_TRUE(silent);
    EXPECT_TRUE(windowExists(kTitle));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(sendMessage(kTitle, {Msg::Reload, 0, 0}, std::chrono::milliseconds(200)));
    // The wait is 200 ms; the wide margin up to 3 seconds allows for a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));

    // Once its queue is full, probing and posting must not wait for it: the
    // window still exists, a post fails at once.
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(windowExists(kTitle)) << i;
    EXPECT_FALSE(postMessage(kTitle, {Msg::Reload, 0, 0}));
    EXPECT_FALSE(sendMessage(kTitle, {Msg::Reload, 0, 0}, std::chrono::milliseconds(100)));
}

TEST_F(Messages, OnlyOneLiveListenerAndStaleSocketsAreReplaced)
{
    const auto log = root.path() / "log";
    const pid_t pid = start(log);
    EXPECT_FALSE(MailboxListener::listen(kTitle, nullptr)) << "the title is taken";
    ::kill(pid, SIGKILL);
    // Reaps the killed child, so it is surely gone before the checks. SIGKILL gave it no chance to
    // clean up.
    wait(pid);
    EXPECT_TRUE(std::filesystem::exists(mailboxPath(kTitle))) << "a killed owner leaves its socket";
    // The file alone does not count as a window; someone must be listening on it.
    EXPECT_FALSE(windowExists(kTitle));
    std::vector<WindowMessage> got;
    // Takes over the same path although the dead owner's file is still there.
    auto next = MailboxListener::listen(kTitle, [&](const WindowMessage &m) {
        got.push_back(m);
        return 0;
    });
    ASSERT_TRUE(next);
    ASSERT_TRUE(postMessage(kTitle, {Msg::Close, 0, 0}));
    // The post has already returned; the handler runs only now, in this thread.
    next->processPending();
    EXPECT_EQ(got, (std::vector<WindowMessage>{{Msg::Close, 0, 0}}));
}

TEST_F(Messages, TitlesGetTheirOwnMailboxes)
{
    // A title's space must not simply become an underscore, or two titles would share a mailbox.
    EXPECT_NE(mailboxPath("a b"), mailboxPath("a_b"));
    EXPECT_EQ(mailboxPath(kTitle).parent_path(), root.path());
    // A title is not a path: dots and slashes in it must not lead out of the data root.
    EXPECT_EQ(mailboxPath("../x").parent_path(), root.path());
}

TEST_F(Messages, LongDataRootFallsBackToARuntimeFolder)
{
    // One folder name of 120 characters already exceeds what a socket address can hold.
    const auto deep = root.path() / std::string(120, 'd');
    std::filesystem::create_directories(deep);
    ::setenv("VANTOREL_HOME", deep.c_str(), 1);
    const auto path = mailboxPath(kTitle);
    // Linux gives a socket path 108 bytes, of which one is the ending zero, so 107 characters are
    // the most.
    EXPECT_LT(path.string().size(), 108u);
    EXPECT_NE(path.parent_path(), deep);
    auto listener = MailboxListener::listen(kTitle, [](const WindowMessage &) { return 5; });
    ASSERT_TRUE(listener);
    EXPECT_TRUE(postMessage(kTitle, {1, 0, 0}));
    listener->processPending();
    // Destroyed first, so that the probe finds no listener at the fallback path either.
    listener.reset();
    EXPECT_FALSE(windowExists(kTitle));
    ::setenv("VANTOREL_HOME", root.path().c_str(), 1);
}

} // namespace
} // namespace vt
