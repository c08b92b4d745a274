#include "shell/calendarapp.h"

#include <QApplication>
#include <QDBusConnection>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "notify/framemessages.h"
#include "notify/qt/desktopnotifier.h"
#include "notify/qt/mainframe.h"
#include "output/findoccasions.h"
#include "output/qt/finddialog.h"
#include "platform/clock.h"
#include "platform/dataroot.h"
#include "platform/mailbox.h"
#include "platform/messagebox.h"
#include "platform/qt/canberrasoundplayer.h"
#include "platform/qt/logcategories.h"
#include "platform/qt/qtmessageservice.h"
#include "platform/qt/signalwatcher.h"
#include "platform/registry.h"
#include "platform/version.h"
#include "settings/configuration.h"
#include "settings/qt/qtsystemlook.h"
#include "shell/aboutdialog.h"
#include "shell/calendarwindowholder.h"
#include "shell/editingwiring.h"
#include "shell/exitwiring.h"
#include "shell/outputwiring.h"
#include "shell/settingswiring.h"
#include "shell/startswitch.h"
#include "shell/startup.h"

namespace vt {
namespace {

// A second instance that starts while the first one is still claiming its
// mailbox retries the hand-over for this long.
constexpr auto kHandOverWait = std::chrono::seconds(3);

bool handOverWithRetry()
{
    const auto deadline = std::chrono::steady_clock::now() + kHandOverWait;
    while (std::chrono::steady_clock::now() < deadline) {
        if (CMainFrame::handOverToRunningInstance())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace

int runCalendar(int argc, char *argv[])
{
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const StartSwitch startSwitch = findStartSwitch(arguments);
    // Answered before anything touches the data folder or needs a display.
    if (startSwitch == StartSwitch::Version) {
        std::printf("Vantorel Calendar %s\n", kVersionText);
        return 0;
    }

    // The program folder is the data root, and the current directory.
    const auto programFolder = ensureDataRoot();
    if (programFolder.empty() || ::chdir(programFolder.c_str()) != 0) {
        std::fprintf(stderr, "Vantorel Calendar: the data folder %s cannot be used.\n", dataRoot().c_str());
        return 2;
    }

    // The installer's switches come before anything that needs a display.
    switch (startSwitch) {
    case StartSwitch::Version:
    case StartSwitch::RegServer:
    case StartSwitch::Service: return 0;
    case StartSwitch::UnregServer: {
        const auto result = runUninstallCleanup(programFolder);
        if (result.instanceStillRunning) {
            std::fprintf(stderr, "Vantorel Calendar is still running; its files were left in place.\n");
            return 1;
        }
        return 0;
    }
    case StartSwitch::None: break;
    }

    // One instance: the running one rescans and opens its calendar; this
    // one ends before touching the registry.
    if (CMainFrame::handOverToRunningInstance())
        return 1;

    QApplication app(argc, argv);
    enableDiagnosticsFromEnvironment();
    QApplication::setApplicationName(QStringLiteral("Vantorel Calendar"));
    QGuiApplication::setDesktopFileName(QStringLiteral(VT_APP_ID));
    QApplication::setQuitOnLastWindowClosed(false);
    QtMessageService messages;
    const ScopedMessageService useMessages(&messages);

    Registry registry(Registry::defaultFile());
    // Our own alert sound stands in for a configured file that is gone.
    CanberraSoundPlayer sound((InstallPaths::detect().resources / "alert.wav").string());
    ConfigState &config = configuration();
    CMainFrame frame({systemClock(), registry, config, sound});
    if (!frame.create()) {
        // Another instance took the mailbox between the look and the claim.
        if (handOverWithRetry())
            return 1;
        std::fprintf(stderr, "Vantorel Calendar: the program's mailbox in %s cannot be opened.\n",
                     programFolder.c_str());
        return 2;
    }
    // Announcements also go to the desktop's notifications, where the
    // session has a bus and a service on it.
    DesktopNotifier desktop(QDBusConnection::sessionBus(), registry);
    frame.setDesktopNotifier(&desktop);

    const QtSystemLook look;
    const ConfigEnvironment env{registry, systemClock(), look, InstallPaths::detect(), [](const std::string &message) {
                                    return askQuestion(message, "Vantorel Calendar", MsgButtons::RetryCancel) ==
                                                   MsgResult::Retry
                                               ? ReachAnswer::Retry
                                               : ReachAnswer::Cancel;
                                }};
    startUpConfiguration(config, env, programFolder);
    // The editors outlive the calendar window, whose tiles call into them.
    EditingWiring editing(&frame, config, systemClock(), registry);
    registerWindowsForExit(frame);
    CalendarWindowHolder calendar(frame, config, systemClock(), registry, env.paths.resources);
    calendar.sheetMade.push_back([&editing](CCalendarSheet *sheet) { editing.attach(sheet); });
    CFindDialog *find = wireFindAndOutput(frame, calendar, config, systemClock(), registry);
    // A found occasion opens in its editor; a saved change is searched again.
    QObject::connect(find, &CFindDialog::editOccasionRequested, &editing, [&editing, find](const FindResult &result) {
        if (editing.editFound(result, find))
            find->searchAgain();
    });

    // The first full scan, after the configuration is known.
    if (!postMessage(kMainWindowTitle, {Msg::Reload, 0, 0}))
        qCDebug(lcFrame) << "the first scan could not be queued through the mailbox";
    // The end of the desktop session ends the program as "Exit" does, also
    // while the Quick Start waits for its first answer.
    SignalWatcher sessionEnd({SIGTERM, SIGINT, SIGHUP});
    QObject::connect(&sessionEnd, &SignalWatcher::received, &frame,
                     [&frame](int) { frame.requestExit(CMainFrame::ExitSource::Session); });
    showQuickStartAtFirstStart(config, systemClock(), registry, env.paths.resources, frame);
    if (frame.isClosed()) {
        shutDownConfiguration(config, env);
        return 0;
    }
    if (config.record.ShowCalendarAtStart && !postMessage(kMainWindowTitle, {FrameMsg::OpenCalendar, 0, 0}))
        qCDebug(lcFrame) << "opening the calendar at start could not be queued through the mailbox";
    frame.startRunAtLoadPrograms();

    connectAboutBox(frame, registry);
    QObject::connect(&frame, &CMainFrame::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    app.exec();
    // Saved while the mailbox still stands: "/unregserver" waits for the
    // mailbox to go before it deletes the configuration files.
    shutDownConfiguration(config, env);
    return 0;
}

} // namespace vt
