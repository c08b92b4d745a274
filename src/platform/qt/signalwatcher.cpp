/*
 * Carries signals out of the handler through a pipe: onSignal writes the number as one byte, and
 * the notifier drains the pipe in the event loop and emits received for each byte. The pipe and
 * the saved handlers are at file scope because a signal handler is given no object to work on.
 */
#include "platform/qt/signalwatcher.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace vt {
namespace {

int g_pipe[2] = {-1, -1};
std::vector<std::pair<int, struct sigaction>> g_previous;

extern "C" void onSignal(int signo)
{
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signo);
    // Nothing else is safe in a handler; a full pipe already has a wake-up.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

SignalWatcher::SignalWatcher(std::initializer_list<int> signalNumbers, QObject *parent) : QObject(parent)
{
    // An open pipe means another watcher is alive; this one then stays inactive and its destructor
    // touches nothing.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char buf[64];
        ssize_t n;
        // The pipe is non-blocking, so read returns -1 once it is empty instead of stalling the
        // event loop.
        while ((n = ::read(g_pipe[0], buf, sizeof buf)) > 0) {
            for (ssize_t i = 0; i < n; ++i)
                emit received(buf[i]);
        }
    });
    for (const int signo : signalNumbers) {
        struct sigaction sa {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        struct sigaction old {};
        if (::sigaction(signo, &sa, &old) == 0)
            g_previous.emplace_back(signo, old);
    }
}

SignalWatcher::~SignalWatcher()
{
    if (!m_notifier)
        return;
    // The old handlers go back before the pipe closes, so a later signal does not write to a
    // closed or reused descriptor.
    for (const auto &[signo, old] : g_previous)
        ::sigaction(signo, &old, nullptr);
    g_previous.clear();
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

} // namespace vt
