/*
 * Runs the main frame and its desktop notifier against a fake notification service on a private
 * D-Bus daemon. Announcements are followed out to the service's Notify, and the service's signals
 * back to the snooze file, the window and the calendar request. init() builds a fresh root, bus,
 * clock, registry and configuration for each test, which then calls startService() and makeFrame()
 * as it needs; cleanup() takes them down in a fixed order. Bus traffic needs the event loop, so
 * its effects are awaited with the QTRY macros, while effects inside the frame can be checked at
 * once.
 */
#include <QDBusConnection>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "notify/entrybuilder.h"
#include "notify/qt/desktopnotifier.h"
#include "notify/qt/mainframe.h"
#include "notify/qt/notificationdlg.h"
#include "notify/snoozerequest.h"
#include "notify/snoozestore.h"
#include "platform/messagebox.h"
#include "platform/registry.h"
#include "platform/sound.h"
#include "settings/configuration.h"
#include "settings/registrylayout.h"
#include "support/testsupport.h"

using namespace vt;

namespace {

// The policy of the standard session bus (session.conf), without its service
// folders.
constexpr const char *kBusConfig =
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig>\n"
    "  <type>session</type>\n"
    "  <auth>EXTERNAL</auth>\n"
    "  <policy context=\"default\">\n"
    "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
    "    <allow eavesdrop=\"true\"/>\n"
    "    <allow own=\"*\"/>\n"
    "  </policy>\n";

// A session bus of the test's own, with no service files: nothing on the
// machine is started by it, so "no service" means none.
class PrivateBus {
public:
    // Leaves the address empty when the daemon cannot be started or prints nothing; init() checks
    // for that.
    explicit PrivateBus(const std::filesystem::path &dir)
    {
        const auto config = dir / "bus.conf";
        // kBusConfig ends with its root element still open. The listen line is added here, as the
        // folder is known only at run time, and then the element is closed.
        test::writeFile(config,
                        std::string(kBusConfig) + "  <listen>unix:dir=" + dir.string() + "</listen>\n</busconfig>\n");
        // The daemon prints its address on standard output, where the constructor reads it. With
        // --nofork it stays the direct child of this QProcess, so terminate() reaches the right
        // process.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + QString::fromStdString(config.string()),
                        QStringLiteral("--print-address"), QStringLiteral("--nofork")});
        // Waits for a whole line, as the address may arrive in pieces. It gives up when 20 seconds
        // pass without output or the process ends.
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(20000)) {
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    // Waits for the end of the process, so that the daemon is gone before the test's folder is
    // removed.
    ~PrivateBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(20000);
    }
    const QString &address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

} // namespace

// The desktop's notification service as far as the program uses it: it
// records what it is told and sends the signals a person's clicks would.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // What one Notify call carried, with the id it was answered with. The replaced id and the
    // timeout are not kept.
    struct Notified {
        QString app;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        uint id = 0;
    };
    // Open to the tests, which may shorten it before an announcement. The default includes markup
    // and actions, so bodies arrive escaped and with buttons.
    QStringList capabilities{QStringLiteral("body"), QStringLiteral("actions"), QStringLiteral("body-markup")};
    std::vector<Notified> notified;
    std::vector<uint> closed;

public slots:
    QStringList GetCapabilities() { return capabilities; }
    // Qt derives the D-Bus signature from these parameter types, susssasa{sv}i, as the
    // notification standard has it. A changed type would keep the notifier's call from finding
    // this slot.
    uint Notify(const QString &app, uint /*replaces*/, const QString &icon, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int /*timeout*/)
    {
        // Records the id before counting on, so the first notice has 40 and the second 41.
        notified.push_back({app, icon, summary, body, actions, hints, m_nextId});
        return m_nextId++;
    }
    void CloseNotification(uint id)
    {
        closed.push_back(id);
        // Answers as a real service does; 3 is the standard's reason for a notice closed by this
        // very call.
        emit NotificationClosed(id, 3);
    }

signals:
    // The tests emit these directly; since the object is exported with its signals, they travel
    // over the bus to the notifier.
    void ActionInvoked(uint id, const QString &action);
    void NotificationClosed(uint id, uint reason);

private:
    // Each new instance starts at the same number, which the restart test relies on to get one id
    // twice.
    uint m_nextId = 40;
};

class DesktopNotifierTest : public QObject {
    Q_OBJECT

private:
    // Held by pointer, so that init() can build them and cleanup() can drop them in a chosen order
    // for each test.
    std::unique_ptr<test::TempDataRoot> root;
    std::unique_ptr<test::ScopedTimeZone> tz;
    std::unique_ptr<PrivateBus> bus;
    // Moves only when set, so due times can be compared exactly.
    ManualClock clock{0};
    std::unique_ptr<Registry> registry;
    std::unique_ptr<ConfigState> config;
    SilentSoundPlayer sound;
    RecordingMessageService messages;
    std::unique_ptr<ScopedMessageService> installed;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<DesktopNotifier> notifier;
    std::unique_ptr<FakeNotifications> service;
    QString clientName;
    QString serviceName;
    // Not reset between tests. Qt keeps connections by name and would hand back an existing one
    // for a name already in use.
    int connections = 0;

    // Returns the connection and leaves its name in the argument, which cleanup() needs to
    // disconnect it.
    QDBusConnection connectToTestBus(QString &name)
    {
        name = QStringLiteral("test-%1").arg(++connections);
        return QDBusConnection::connectToBus(bus->address(), name);
    }
    void startService()
    {
        QDBusConnection c = connectToTestBus(serviceName);
        QVERIFY(c.isConnected());
        // The object goes up before the service name is claimed, so whoever finds the name also
        // finds something to call.
        QVERIFY(c.registerObject(QString::fromLatin1(DesktopNotifier::kPath), service.get(),
                                 QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QVERIFY(c.registerService(QString::fromLatin1(DesktopNotifier::kService)));
    }
    // The frame with the notifier on the private bus, as the program wires it.
    void makeFrame()
    {
        frame = std::make_unique<CMainFrame>(CMainFrame::Services{clock, *registry, *config, sound});
        QVERIFY(frame->create());
        // Has a connection of its own, apart from the service's, so the calls really pass through
        // the daemon.
        notifier = std::make_unique<DesktopNotifier>(connectToTestBus(clientName), *registry);
        // The frame gets only a plain pointer; the test keeps ownership, and so must drop the
        // frame first.
        frame->setDesktopNotifier(notifier.get());
    }
    NotificationEntry occasion(const std::string &text)
    {
        OccasionRecord r;
        r.date = makeDateValue(2005, 12, 5, 10, 0, 0);
        r.category = 'B';
        r.notify = 1;
        r.message = text;
        return occasionEntry(r, PairLocation::ofYear(root->path(), 2005), "Birthday", OccasionAnnouncement{},
                             clock.now());
    }
    // A file that cannot be read yet counts as an empty list, which lets QTRY_COMPARE poll until
    // the snooze has been written. Texts come back in their stored form, not in UTF-8.
    std::vector<std::string> snoozedTexts() const
    {
        std::vector<std::string> texts;
        for (const auto &s : readSnoozes(root->path()).value_or(std::vector<SnoozeEntry>{}))
            texts.push_back(s.record.text);
        return texts;
    }
    // Valid only once the notice has arrived: at() throws for an index beyond the list, so wait
    // for its size first.
    uint idOf(std::size_t i) const { return service->notified.at(i).id; }

private slots:
    void initTestCase()
    {
        // As the program names itself: its desktop entry and icon.
        QGuiApplication::setDesktopFileName(QStringLiteral(VT_APP_ID));
    }

    // The order matters: the bus writes its configuration into the root, and the clock converts a
    // local time, so the root and the time zone come first.
    void init()
    {
        root = std::make_unique<test::TempDataRoot>();
        tz = std::make_unique<test::ScopedTimeZone>(test::kNewYork);
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty(),
                 "dbus-daemon is missing: install the dbus-daemon package (tools/setup.sh lists it)");
        bus = std::make_unique<PrivateBus>(root->path());
        QVERIFY2(!bus->address().isEmpty(), "the test's dbus-daemon gave no address");
        clock.set(*localToEpoch(LocalFields{2005, 12, 5, 10, 0, 0}));
        registry = std::make_unique<Registry>(Registry::defaultFile());
        config = std::make_unique<ConfigState>();
        config->programFolder = root->path();
        config->currentUser = "(default user)";
        config->record.ShowNotificationDialog = 1;
        // 15 with unit 0 is expected to mean 15 minutes; the first test checks a due time 15 * 60
        // seconds ahead.
        config->record.SnoozeAmount = 15;
        config->record.SnoozeUnit = 0;
        config->sharedFolders.load(root->path());
        messages.clear();
        // From here on message boxes are recorded in messages, where a test can check that none
        // came up.
        installed = std::make_unique<ScopedMessageService>(&messages);
        service = std::make_unique<FakeNotifications>();
    }

    void cleanup()
    {
        // The frame goes before the notifier it points to.
        frame.reset();
        notifier.reset();
        // Both connections are closed while the daemon still runs and before the service object is
        // destroyed. A name is empty when the test did not make that connection.
        for (const QString &name : {clientName, serviceName}) {
            if (!name.isEmpty())
                QDBusConnection::disconnectFromBus(name);
        }
        clientName.clear();
        serviceName.clear();
        installed.reset();
        config.reset();
        registry.reset();
        service.reset();
        bus.reset();
        tz.reset();
        root.reset();
    }

    void noticeAndItsActionsDoWhatTheButtonsDo()
    {
        startService();
        makeFrame();
        QSignalSpy opens(frame.get(), &CMainFrame::openCalendarRequested);
        frame->announce(occasion("Caf\xE9 with Anna & Bob"));
        QTRY_COMPARE(service->notified.size(), std::size_t{1});
        const auto &n = service->notified[0];
        QCOMPARE(n.app, QStringLiteral("Vantorel Calendar"));
        QCOMPARE(n.icon, QStringLiteral(VT_APP_ID));
        QCOMPARE(n.summary, QStringLiteral("Birthday"));
        // The ampersand is escaped because the fake service reports body-markup; the stored snooze
        // further down must keep the raw text.
        QCOMPARE(n.body, QStringLiteral("Caf\u00e9 with Anna &amp; Bob"));
        // The bus carries actions as one flat list in which keys and labels take turns.
        QCOMPARE(n.actions, (QStringList{"snooze", "Snooze", "open-calendar", "Open calendar"}));
        QCOMPARE(n.hints.value(QStringLiteral("x-vantorel-category")).toString(), QStringLiteral("Birthday"));
        QCOMPARE(n.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral(VT_APP_ID));

        // "Open calendar" is the tray menu's "&Open Calendar" (the frame
        // opens its calendar window and says so).
        emit service->ActionInvoked(idOf(0), QStringLiteral("open-calendar"));
        QTRY_COMPARE(opens.count(), 1);
        QCOMPARE(opens.at(0), (QVariantList{0, 0}));

        // "Snooze" snoozes for the window's amount, as its button does; the
        // only entry snoozed, the window closes and the notice goes.
        emit service->ActionInvoked(idOf(0), QStringLiteral("snooze"));
        QTRY_COMPARE(snoozedTexts(), std::vector<std::string>{"Caf\xE9 with Anna & Bob"});
        const auto stored = readSnoozes(root->path())->at(0).record;
        QCOMPARE(stored.caption, std::string("Birthday"));
        // Announced at 10:00 and snoozed for 15 minutes, so due at 10:15, 900 seconds on.
        QCOMPARE(*snoozeDueMoment(stored.due), clock.now() + 15 * 60);
        QVERIFY(!frame->notificationWindow()->isVisible());
        QTRY_COMPARE(service->closed, std::vector<uint>{idOf(0)});
        QVERIFY(messages.texts().empty());
    }

    void snoozeActsOnItsOwnEntryAndOnlyOurNoticesCount()
    {
        startService();
        makeFrame();
        QSignalSpy opens(frame.get(), &CMainFrame::openCalendarRequested);
        frame->announce(occasion("first"));
        frame->announce(occasion("second"));
        QTRY_COMPARE(service->notified.size(), std::size_t{2});
        CNotificationDlg *window = frame->notificationWindow();

        // The first notice snoozes the first entry, not the one shown.
        emit service->ActionInvoked(idOf(0), QStringLiteral("snooze"));
        QTRY_COMPARE(snoozedTexts(), std::vector<std::string>{"first"});
        QVERIFY(window->isVisible());
        // The window has moved to the snoozed entry. Its count is 0 and its Snooze button is off,
        // so it cannot be snoozed a second time.
        QCOMPARE(window->entries().currentIndex(), std::size_t{0});
        QCOMPARE(window->entries().current()->count, 0);
        QVERIFY(!window->findChild<QPushButton *>(QString::number(CNotificationDlg::IdSnooze))->isEnabled());
        QTRY_COMPARE(service->closed, std::vector<uint>{idOf(0)});

        // Another program's notice, and ours once withdrawn, do nothing;
        // the signals come in order, so once the last one has acted the
        // others have been seen.
        emit service->ActionInvoked(idOf(1) + 100, QStringLiteral("open-calendar"));
        emit service->ActionInvoked(idOf(1) + 100, QStringLiteral("snooze"));
        emit service->ActionInvoked(idOf(0), QStringLiteral("open-calendar"));
        emit service->ActionInvoked(idOf(0), QStringLiteral("snooze"));
        emit service->ActionInvoked(idOf(1), QStringLiteral("snooze"));
        // Exactly two texts: had the stray signals snoozed anything, there would be a third or a
        // different order.
        QTRY_COMPARE(snoozedTexts(), (std::vector<std::string>{"first", "second"}));
        QCOMPARE(opens.count(), 0);
        // With no entry left to snooze, the window closes by itself.
        QVERIFY(!window->isVisible());
        QTRY_COMPARE(service->closed, (std::vector<uint>{idOf(0), idOf(1)}));
    }

    void dismissingTheWindowWithdrawsItsNotices()
    {
        startService();
        makeFrame();
        frame->announce(occasion("one"));
        frame->announce(occasion("two"));
        QTRY_COMPARE(service->notified.size(), std::size_t{2});
        frame->notificationWindow()->accept();
        QTRY_COMPARE(service->closed.size(), std::size_t{2});
        // Withdrawn in the order in which they were announced.
        QCOMPARE(service->closed, (std::vector<uint>{idOf(0), idOf(1)}));

        // OK pressed before the service has answered: the notice is closed
        // as soon as its id is known.
        frame->announce(occasion("three"));
        // No event loop runs between the announcement and this call, so the reply with the id
        // cannot have been handled yet.
        frame->notificationWindow()->accept();
        QTRY_COMPARE(service->closed.size(), std::size_t{3});
        // The third notice still reached the service: it is sent and then closed, not held back.
        QCOMPARE(service->notified.size(), std::size_t{3});
        QCOMPARE(service->closed.back(), idOf(2));
        QTRY_VERIFY(notifier->isIdle());
    }

    void aNewServiceCountsItsIdsAfresh()
    {
        startService();
        makeFrame();
        frame->announce(occasion("first"));
        QTRY_COMPARE(service->notified.size(), std::size_t{1});
        const uint old = idOf(0);
        // The desktop's service restarts; the new one counts from the start.
        QDBusConnection::disconnectFromBus(serviceName);
        service = std::make_unique<FakeNotifications>();
        startService();
        // Its notice of that id, sent before ours, is another program's.
        emit service->ActionInvoked(old, QStringLiteral("snooze"));
        frame->announce(occasion("second"));
        QTRY_COMPARE(service->notified.size(), std::size_t{1});
        // Makes sure the test tests something: both services must have given out the same id.
        QCOMPARE(idOf(0), old);
        emit service->ActionInvoked(idOf(0), QStringLiteral("snooze"));
        // Were the old id still tied to the first entry, the early signal would have put "first"
        // in this list.
        QTRY_COMPARE(snoozedTexts(), std::vector<std::string>{"second"});
    }

    void settingTurnsItOff()
    {
        startService();
        makeFrame();
        QVERIFY(registry->setDWord(RegRoot::User, kProductKey, RegLayout::DesktopNotifications, 0));
        frame->announce(occasion("kept in the window"));
        // Checked without waiting: with the setting off, nothing may have been sent at all.
        QVERIFY(notifier->isIdle());
        QVERIFY(frame->notificationWindow()->isVisible());
        // Read at every announcement: turned on again, the next one goes.
        QVERIFY(registry->setDWord(RegRoot::User, kProductKey, RegLayout::DesktopNotifications, 1));
        frame->announce(occasion("shown on the desktop"));
        // A size of 1 also shows that the announcement made while the setting was off did not
        // arrive late.
        QTRY_COMPARE(service->notified.size(), std::size_t{1});
        QCOMPARE(service->notified[0].body, QStringLiteral("shown on the desktop"));
    }

    void noServiceIsSilentUntilOneComes()
    {
        makeFrame();
        frame->announce(occasion("nobody listens"));
        // Waits, because the bus has to answer first that nobody owns the service name.
        QTRY_VERIFY(notifier->isIdle());
        QVERIFY(frame->notificationWindow()->isVisible());
        QCOMPARE(frame->notificationWindow()->entries().size(), std::size_t{1});
        QVERIFY(messages.texts().empty());

        // A service that comes later, showing neither markup nor actions,
        // gets the next announcement as plain text; the one before is not
        // brought up again.
        service->capabilities = {QStringLiteral("body")};
        startService();
        frame->announce(occasion("Tea & cake"));
        QTRY_COMPARE(service->notified.size(), std::size_t{1});
        // Without body-markup the ampersand must arrive as it is, not as "&amp;".
        QCOMPARE(service->notified[0].body, QStringLiteral("Tea & cake"));
        QVERIFY(service->notified[0].actions.isEmpty());
        QVERIFY(messages.texts().empty());
    }

    void noBusIsSilent()
    {
        frame = std::make_unique<CMainFrame>(CMainFrame::Services{clock, *registry, *config, sound});
        QVERIFY(frame->create());
        // Nothing exists at this path, so the connection fails at once; the check below confirms
        // it.
        const auto missing = root->path() / "no-bus-here";
        // Kept in the member, so that cleanup() removes this connection like the others.
        clientName = QStringLiteral("test-no-bus");
        DesktopNotifier none(QDBusConnection::connectToBus(
                                 QStringLiteral("unix:path=") + QString::fromStdString(missing.string()), clientName),
                             *registry);
        QVERIFY(!QDBusConnection(clientName).isConnected());
        frame->setDesktopNotifier(&none);
        frame->announce(occasion("still in the window"));
        // No waiting here: without a connection no call may be left pending.
        QVERIFY(none.isIdle());
        QVERIFY(frame->notificationWindow()->isVisible());
        QVERIFY(messages.texts().empty());
        // Must happen before the function ends: the notifier is a local variable, and the frame
        // holds a pointer to it.
        frame.reset();
    }
};

QTEST_MAIN(DesktopNotifierTest)
#include "desktopnotifier_test.moc"
