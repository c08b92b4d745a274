#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "notify/desktopnotice.h"
#include "notify/notificationentry.h"

class QDBusMessage;

namespace vt {

class CNotificationDlg;
class Registry;

// The announcements of the notification window, shown again among the
// desktop's notifications (org.freedesktop.Notifications on the session
// bus). A notice's "Snooze" presses the window's Snooze for its entry, and
// "Open calendar" asks for the calendar as the tray menu does. The notices
// of a window go when it is dismissed, and a notice goes when its entry is
// snoozed.
//
// Every call to the service is asynchronous: a bus without the service, or
// no bus at all, costs the program nothing and shows nothing.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kService = "org.freedesktop.Notifications";
    static constexpr const char *kPath = "/org/freedesktop/Notifications";
    static constexpr const char *kInterface = "org.freedesktop.Notifications";

    // The setting (desktopNoticesEnabled) is read from `registry` at every
    // announcement.
    DesktopNotifier(const QDBusConnection &bus, Registry &registry, QObject *parent = nullptr);
    ~DesktopNotifier() override;

    // Shows the entry `window` has just announced (its current one) on the
    // desktop.
    void announce(CNotificationDlg &window);

    // No call to the service awaits its answer.
    bool isIdle() const { return m_callsInFlight == 0; }

signals:
    void openCalendarRequested();

private slots:
    void onActionInvoked(uint id, const QString &action);
    void onNotificationClosed(uint id, uint reason);

private:
    struct Notice {
        QPointer<CNotificationDlg> window;
        std::size_t index = 0;
        NotificationEntry entry; // as it was announced
        std::optional<uint> id;  // the service's, once it answered
        bool withdrawn = false;  // to be closed as soon as the id is known
    };

    void watch(CNotificationDlg &window);
    void askCapabilities();
    void send(std::uint64_t key);
    void withdraw(std::uint64_t key);
    void withdrawWhere(const CNotificationDlg *window, std::optional<std::size_t> index);
    void close(uint id);
    Notice *byId(uint id, std::uint64_t *key = nullptr);
    QDBusMessage call(const char *method) const;
    template <typename Done>
    void whenAnswered(const QDBusMessage &msg, Done done);

    QDBusConnection m_bus;
    Registry &m_registry;
    std::optional<NoticeCapabilities> m_caps;
    bool m_askingCaps = false;
    int m_callsInFlight = 0;
    std::uint64_t m_nextKey = 1;
    std::map<std::uint64_t, Notice> m_notices;
    std::vector<std::uint64_t> m_waitingForCaps;
    // The frame has one notification window at a time.
    QPointer<CNotificationDlg> m_watched;
};

} // namespace vt
