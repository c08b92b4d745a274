/*
 * Shows each entry the notification window announces as a desktop notice over D-Bus, and brings
 * the user's answers back to the window or the frame. A notice is filed in m_notices under a key
 * of our own, because the service's id is known only once its Notify reply arrives. If the
 * service's capabilities are not known yet, the key waits in m_waitingForCaps until that answer
 * releases it to send(). Withdrawals go by key and work at each of these stages, while the
 * service's signals find their notice by id.
 */
#include "notify/qt/desktopnotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>
#include <utility>

#include "notify/qt/notificationdlg.h"
#include "platform/qt/logcategories.h"

namespace vt {
namespace {

QString utf8(const std::string &s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The service decides how long a notice stays.
constexpr int kServerDefaultTimeout = -1;

} // namespace

DesktopNotifier::DesktopNotifier(const QDBusConnection &bus, Registry &registry, QObject *parent)
    : QObject(parent), m_bus(bus), m_registry(registry)
{
    // announce() makes the same test before it files a notice.
    if (!m_bus.isConnected())
        return;
    // Both signals go to every client of the service: only ids of our own
    // notices are acted on.
    const QString service = QString::fromLatin1(kService);
    const QString path = QString::fromLatin1(kPath);
    const QString iface = QString::fromLatin1(kInterface);
    m_bus.connect(service, path, iface, QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(service, path, iface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(uint, uint)));
    // Ids are the service's own: a new service (the desktop's restarted, or
    // another one) counts them afresh and may do other things.
    auto *watcher = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] {
        m_caps.reset();
        // Notices without an id stay: their keys still wait for the capabilities or for a Notify
        // reply, and that callback settles them.
        std::erase_if(m_notices, [](const auto &n) { return n.second.id.has_value(); });
    });
}

DesktopNotifier::~DesktopNotifier() = default;

void DesktopNotifier::announce(CNotificationDlg &window)
{
    if (!m_bus.isConnected() || !desktopNoticesEnabled(m_registry))
        return;
    const auto *entry = window.entries().current();
    if (!entry)
        return;
    watch(window);
    const std::uint64_t key = m_nextKey++;
    // The index lets Snooze find the entry in its window later; the copy of the entry is what
    // send() renders, perhaps only after the capabilities have come.
    m_notices.emplace(key, Notice{&window, window.entries().currentIndex(), *entry, std::nullopt, false});
    if (m_caps) {
        send(key);
    } else {
        // Queued before asking: if a question is already out, askCapabilities() returns at once
        // and that one answer serves this key too.
        m_waitingForCaps.push_back(key);
        askCapabilities();
    }
}

void DesktopNotifier::watch(CNotificationDlg &window)
{
    // One set of connections per window. m_watched turns null when its window is destroyed, so a
    // new window is connected even at the same address.
    if (m_watched == &window)
        return;
    m_watched = &window;
    const CNotificationDlg *w = &window;
    connect(&window, &CNotificationDlg::dismissed, this, [this, w] { withdrawWhere(w, std::nullopt); });
    connect(&window, &CNotificationDlg::entrySnoozed, this, [this, w](std::size_t index) { withdrawWhere(w, index); });
}

QDBusMessage DesktopNotifier::call(const char *method) const
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                          QString::fromLatin1(kInterface), QString::fromLatin1(method));
}

// Runs `done` once the call has ended, with an answer or an error, so `done` must check for both.
// The count behind isIdle() drops before `done` runs; a call started inside it counts for itself.
// The watcher is a child of this object, so no callback outlives the notifier.
template <typename Done>
void DesktopNotifier::whenAnswered(const QDBusMessage &msg, Done done)
{
    ++m_callsInFlight;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(msg), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, done](QDBusPendingCallWatcher *w) {
        --m_callsInFlight;
        done(*w);
        w->deleteLater();
    });
}

void DesktopNotifier::askCapabilities()
{
    if (m_askingCaps)
        return;
    m_askingCaps = true;
    whenAnswered(call("GetCapabilities"), [this](QDBusPendingCallWatcher &w) {
        m_askingCaps = false;
        const QDBusPendingReply<QStringList> reply = w;
        // The list is emptied before anything is sent, since withdraw() takes a key still listed
        // there for one that was never sent.
        const auto waiting = std::exchange(m_waitingForCaps, {});
        if (reply.isError()) {
            // No service (or none that answers): the notices are dropped, and
            // the next announcement asks again.
            qCDebug(lcDesktop) << "no desktop notifications:" << reply.error().message();
            for (const auto key : waiting)
                m_notices.erase(key);
            return;
        }
        std::vector<std::string> names;
        for (const QString &name : reply.value())
            names.push_back(name.toStdString());
        m_caps = noticeCapabilities(names);
        for (const auto key : waiting)
            send(key);
    });
}

// Needs m_caps to be set; both callers see to that.
void DesktopNotifier::send(std::uint64_t key)
{
    const auto it = m_notices.find(key);
    if (it == m_notices.end())
        return;
    // The package names the desktop entry and the themed icon alike.
    const QString desktopEntry = QGuiApplication::desktopFileName();
    const DesktopNotice notice = desktopNoticeFor(it->second.entry, *m_caps, desktopEntry.toStdString());
    // The protocol wants one flat list of name, label, name, label: two actions make four strings.
    QStringList actions;
    for (const auto &[name, label] : notice.actions)
        actions << utf8(name) << utf8(label);
    QVariantMap hints;
    for (const auto &[name, value] : notice.hints)
        hints.insert(utf8(name), utf8(value));
    QDBusMessage msg = call("Notify");
    // The order and types of the arguments form the D-Bus signature, hence uint(0) and not a plain
    // 0. That zero asks for a new notice instead of replacing an existing one.
    msg << QString::fromLatin1(kDesktopAppName) << uint(0) << desktopEntry << utf8(notice.summary) << utf8(notice.body)
        << actions << hints << kServerDefaultTimeout;
    whenAnswered(msg, [this, key](QDBusPendingCallWatcher &w) {
        const QDBusPendingReply<uint> reply = w;
        const auto found = m_notices.find(key);
        if (found == m_notices.end())
            return;
        if (reply.isError()) {
            qCDebug(lcDesktop) << "desktop notification refused:" << reply.error().message();
            m_notices.erase(found);
            // The service may have gone or been replaced: ask it anew.
            m_caps.reset();
            return;
        }
        found->second.id = reply.value();
        if (found->second.withdrawn)
            withdraw(key);
    });
}

// What happens depends on how far the notice has come: shown, it is closed; still queued, it is
// dropped unsent; sent but unanswered, it is only marked. If the reply to a marked notice brings
// id 7, send()'s callback stores 7 and calls here again, which closes 7 and erases the notice.
void DesktopNotifier::withdraw(std::uint64_t key)
{
    const auto it = m_notices.find(key);
    if (it == m_notices.end())
        return;
    if (it->second.id) {
        close(*it->second.id);
        m_notices.erase(it);
        return;
    }
    const auto waiting = std::find(m_waitingForCaps.begin(), m_waitingForCaps.end(), key);
    if (waiting != m_waitingForCaps.end()) {
        m_waitingForCaps.erase(waiting);
        m_notices.erase(it);
        return;
    }
    // Sent, not yet answered: closed once its id arrives.
    it->second.withdrawn = true;
}

void DesktopNotifier::withdrawWhere(const CNotificationDlg *window, std::optional<std::size_t> index)
{
    // Keys are collected first because withdraw() can erase from m_notices, which would invalidate
    // the loop's iterator. Without an index all notices of the window match; with index 1 only
    // those of entry 1 do.
    std::vector<std::uint64_t> keys;
    for (const auto &[key, notice] : m_notices) {
        if (notice.window == window && (!index || notice.index == *index))
            keys.push_back(key);
    }
    for (const auto key : keys)
        withdraw(key);
}

void DesktopNotifier::close(uint id)
{
    QDBusMessage msg = call("CloseNotification");
    msg << id;
    // The answer says nothing worth waiting for; a notice already gone is
    // an error that changes nothing.
    m_bus.send(msg);
}

DesktopNotifier::Notice *DesktopNotifier::byId(uint id, std::uint64_t *key)
{
    for (auto &[k, notice] : m_notices) {
        // An empty id equals no number, not even 0, so a notice still awaiting its reply is not
        // found.
        if (notice.id == id) {
            if (key)
                *key = k;
            return &notice;
        }
    }
    return nullptr;
}

void DesktopNotifier::onActionInvoked(uint id, const QString &action)
{
    const Notice *notice = byId(id);
    if (!notice)
        return;
    if (action == QLatin1String(NoticeAction::OpenCalendar)) {
        emit openCalendarRequested();
    } else if (action == QLatin1String(NoticeAction::Snooze)) {
        // A dismissed window's notices were withdrawn; one that got here
        // first finds the window without entries and does nothing.
        if (notice->window)
            notice->window->snoozeEntryAt(notice->index);
    }
}

// Forgets the notice whatever the reason; the entry in the window is left as it is. For a notice
// withdraw() has already erased, the signal finds nothing.
void DesktopNotifier::onNotificationClosed(uint id, uint /*reason*/)
{
    std::uint64_t key = 0;
    if (byId(id, &key))
        m_notices.erase(key);
}

} // namespace vt
