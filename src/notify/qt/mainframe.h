#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "notify/daywatch.h"
#include "notify/exitdecision.h"
#include "notify/notificationscan.h"
#include "notify/passrunner.h"
#include "notify/qt/notificationdlg.h"
#include "notify/registeredlists.h"
#include "platform/clock.h"
#include "platform/mailbox.h"

class QMenu;
class QSocketNotifier;
class QWidget;

namespace vt {

class CTrayIcon;
class CalendarWindow;
class DesktopNotifier;
class Registry;
class SoundPlayer;
struct ConfigState;

// The program's hidden main window: it owns the mailbox titled
// kMainWindowTitle through which other programs and a second instance
// reach it, the tray icon, the three timers (4 every second, 5 every ten
// seconds, 7 every ten minutes), the scan state and the notification
// window, and it runs the scheduled programs after every full scan.
//
// Everything happens on the thread that owns it but the scan's file work:
// each pass (the user folder, each shared folder) reads on a thread of its
// own from values taken here, and its results are applied here. The user
// folder's reminders never wait for a shared folder; a shared folder that
// has not answered within kShareDeadlineMs is left out of the scan and
// logged, and is not read again until that read returns.
class CMainFrame : public QObject, public ScanHost {
    Q_OBJECT
public:
    enum TimerId { DayTimer = 4, CheckTimer = 5, IconTimer = 7 };
    static constexpr int kDayTimerMs = 1000;
    static constexpr int kCheckTimerMs = 10000;
    static constexpr int kIconTimerMs = 600000;
    static constexpr int kShareDeadlineMs = 10000;
    // How long ending the program waits for a user-folder pass to finish.
    static constexpr int kExitWaitMs = 3000;

    // Where a request to end the program came from.
    enum class ExitSource {
        Menu,    // "Exit": refused while a dialog of the program is open
        Message, // WM_CLOSE through the mailbox ("/unregserver")
        Session, // the end of the desktop session (SIGTERM, SIGINT, SIGHUP)
    };

    struct Services {
        const Clock &clock;
        Registry &registry;
        ConfigState &config;
        SoundPlayer &sound;
    };

    explicit CMainFrame(Services services, QObject *parent = nullptr);
    ~CMainFrame() override;

    // A running instance gets 1125 and 1034 (rescan, open the calendar);
    // true when there was one to hand over to.
    static bool handOverToRunningInstance();

    // Window creation: the mailbox, the tray icon (151) and the timers.
    // False when the mailbox cannot be had (another instance took it).
    bool create();

    // The private messages and WM_CLOSE, as the mailbox delivers them.
    void handleMessage(const WindowMessage &msg);
    // A menu command (tray menu 144 and the calendar's menu).
    void onCommand(int id);
    // RunMenuCommand: a registered program or tool runs; any other id is an
    // ordinary command.
    void runMenuCommand(int id);
    // A timer tick (4, 5 or 7); the timers call it, tests too.
    void timerTick(int id);

    void requestExit(ExitSource source);
    // The calendar window the frame opens, refreshes and closes; not owned.
    void setCalendarWindow(CalendarWindow *calendar) { m_calendar = calendar; }
    // The tray menu offers "&Today" (All, Notifications) once somebody
    // handles those windowCommands.
    void setTodayListsAvailable(bool available) { m_todayListsAvailable = available; }
    CalendarWindow *calendarWindow() const { return m_calendar; }
    // A window of the program says what it is while it is open (the
    // settings sheet, a viewer, an editor), for the rules of "Exit". It is
    // forgotten when it is destroyed; while hidden it counts as closed.
    void registerOpenWindow(QWidget *window, OpenWindowKind kind);
    bool isClosed() const { return m_closed; }
    bool isExitPending() const { return m_exitPending; }

    // Run-at-load programs of AutoRun.vdb (start-up).
    void startRunAtLoadPrograms();
    // LoadRegisteredLists.
    void loadRegisteredLists();

    bool isSuspended() const { return m_scan.SuspendFlag; }
    NotificationScan &scan() { return m_scan; }
    CTrayIcon &trayIcon() { return *m_tray; }
    const RegisteredLists &registeredLists() const { return m_lists; }
    CNotificationDlg *notificationWindow() const { return m_notification; }
    // Where announcements are also shown on the desktop; its "Open calendar"
    // is the tray menu's. None by default.
    void setDesktopNotifier(DesktopNotifier *notifier);
    QTimer *timer(int id) const;
    // The tray menu as it would open now.
    void fillTrayMenu(QMenu &menu);
    // Whether a window of the program takes windowCommand(id) for a tray
    // item (FrameCmd::Find, FrameCmd::Print): the item shows only then.
    void setWindowCommandAvailable(int id, bool available);

    // ScanHost.
    ScanSettings scanSettings() override;
    std::filesystem::path userFolder() override;
    SharedFolderList &sharedFolders() override;
    ReachAnswer askUnreachableShare(const std::string &message) override;
    DateValue sharedLastNotified() override;
    void setSharedLastNotified(const DateValue &v) override;
    std::string categoryName(char code, const std::filesystem::path &folder) override;
    void announce(NotificationEntry entry) override;
    void playSound(const std::string &file) override;
    void fullScanStarted() override;
    void runScheduleCheck() override;
    void fullScanFinished() override;
    int displayedYear() override;

    static constexpr const char *kSettingsTitle = "Calendar Settings ";
    static constexpr const char *kMustSaveSettings = vt::kMustSaveSettings;

signals:
    // Every full scan that ran to its end (not the ones suspension skipped).
    void fullScanDone();
    // The frame has closed: the program ends (and saves) now.
    void closed();
    // Message 1034 (month 1..13 or 0, year or 0) and "&Open Calendar": where
    // the calendar window comes in.
    void openCalendarRequested(int month, int year);
    // "&About": the About box belongs to the program around the frame.
    void aboutRequested();
    // Commands whose windows belong to the program around the frame: Find
    // (also message 1035), Print and the today lists (FrameCmd ids).
    void windowCommand(int id);

private:
    void toggleSuspend();
    void openCalendar(int page, int year);
    void showDayIcon();
    // Starts a full scan, or asks for one after the running pass. `after`
    // runs once the user folder's results of that scan have been applied
    // (or at once when nothing scans); it is dropped if the frame closes.
    void runFullScan(bool mayAsk, std::function<void()> after = {});
    void startFullScan(bool mayAsk);
    void finishFullScan();
    ScanInput passInput();
    bool startShareJob(const std::string &path, bool check, bool notify);
    void takePassResults();
    void userPassDone(PassResult &result);
    void sharePassDone(const FinishedPass &done);
    void shareDeadline(const std::string &key, std::uint64_t ticket);
    void askNextUnreachable();
    void checkSharedFolders();
    void rescanFromClock();
    void closeNow();
    QWidget *openDialog() const;
    struct OpenWindow {
        QWidget *window;
        OpenWindowKind kind;
    };
    std::vector<OpenWindow> openWindows() const;
    void exitFromMenu();
    void closeOpenDialogs();
    void retryExit();
    void startProgram(const std::string &command);

    const Clock &m_clock;
    Registry &m_registry;
    ConfigState &m_config;
    SoundPlayer &m_sound;

    NotificationScan m_scan;
    // The registry as the pass threads see it: cleared when the frame goes,
    // so a pass that outlives it asks nothing of a registry that is gone.
    struct RegistryGate;
    std::shared_ptr<RegistryGate> m_registryGate;
    std::unique_ptr<PassRunner> m_runner;
    // The full scan whose shared folders are still awaited.
    struct FullScan {
        std::uint64_t ticket = 0;
        bool mayAsk = false;
        ScanInput input; // what the shared folders' passes start from
        bool today = false;
        bool sounded = false;
        int shareCount = 0;
        std::set<std::string> pending; // keys of the shared folders awaited
        // Awaited folders whose change check was running: read once it ends.
        std::set<std::string> afterCheck;
    };
    std::optional<FullScan> m_fullScan;
    // A shared folder's pass in flight, by key.
    struct ShareJob {
        std::uint64_t ticket = 0;
        bool check = false; // the 10-second change check
        std::string path;
        std::int64_t passNow = 0;
    };
    std::map<std::string, ShareJob> m_shareJobs;
    std::set<std::string> m_stalled;    // logged as not answering
    std::deque<std::string> m_askQueue; // unreachable folders to ask about
    bool m_asking = false;
    bool m_userPassRunning = false;
    bool m_again = false;
    bool m_againMayAsk = false;
    std::uint64_t m_nextTicket = 1;
    std::vector<std::function<void()>> m_afterNextPass;
    std::vector<std::function<void()>> m_afterRunningPass;
    DayWatch m_dayWatch;
    RegisteredLists m_lists;
    std::unique_ptr<CTrayIcon> m_tray;
    std::unique_ptr<MailboxListener> m_mailbox;
    QSocketNotifier *m_mailboxNotifier = nullptr;
    QTimer m_dayTimer;
    QTimer m_checkTimer;
    QTimer m_iconTimer;
    QTimer m_exitRetry;
    QPointer<CNotificationDlg> m_notification;
    CalendarWindow *m_calendar = nullptr;
    bool m_todayListsAvailable = false;
    bool m_findAvailable = false;
    bool m_printAvailable = false;
    QPointer<DesktopNotifier> m_desktop;
    std::vector<std::pair<QPointer<QWidget>, OpenWindowKind>> m_registered;
    // The day the calendar was last opened by the daily opening.
    std::optional<LocalFields> m_dailyOpening;
    bool m_mayAsk = false;
    bool m_closed = false;
    bool m_exitPending = false;
    ExitSource m_exitSource = ExitSource::Message;
};

} // namespace vt
