#include "notify/qt/mainframe.h"

#include "notify/qt/calendarwindow.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QSocketNotifier>
#include <QWidget>
#include <mutex>

#include "notify/framemessages.h"
#include "notify/qt/desktopnotifier.h"
#include "notify/qt/notificationdlg.h"
#include "notify/qt/trayicon.h"
#include "notify/schedulecheck.h"
#include "notify/traytip.h"
#include "platform/log.h"
#include "platform/messagebox.h"
#include "platform/qt/qtstrings.h"
#include "platform/registry.h"
#include "platform/sound.h"
#include "settings/configuration.h"
#include "settings/programlists.h"
#include "settings/qt/programlauncher.h"
#include "settings/qt/qtfonts.h"
#include "settings/scheduledprograms.h"
#include "store/categories.h"
#include "widgets/trayicons.h"

namespace vt {
namespace {

constexpr int kExitRetryMs = 250;

constexpr const char *kUserPassKey = "user folder";

std::string shareKey(const std::string &path)
{
    return "shared folder " + path;
}

// Windows message numbers of the tray callback's mouse messages.
constexpr std::int64_t kLeftDoubleClick = 0x203;
constexpr std::int64_t kRightButtonUp = 0x205;

QWidget *topLevelTitled(const char *title)
{
    const QString t = QString::fromLatin1(title);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == t)
            return w;
    }
    return nullptr;
}

void bringToFront(QWidget *w)
{
    if (!w)
        return;
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace

struct CMainFrame::RegistryGate {
    std::mutex mutex;
    Registry *registry = nullptr;
};

CMainFrame::CMainFrame(Services services, QObject *parent)
    : QObject(parent), m_clock(services.clock), m_registry(services.registry), m_config(services.config),
      m_sound(services.sound), m_scan(*this, services.clock), m_registryGate(std::make_shared<RegistryGate>()),
      m_dayWatch(services.clock.now())
{
    setObjectName(QString::fromLatin1(kMainWindowTitle));
    // The scan state starts with NextCheckTime far ahead and LastScanTime
    // now; the day watch remembers today.
    m_tray = std::make_unique<CTrayIcon>([this] { return trayTipText(m_config.record.TrayTipFormat, m_clock.now()); },
                                         this);
    connect(m_tray.get(), &CTrayIcon::menuAboutToShow, this, [this](QMenu *menu) { fillTrayMenu(*menu); });
    connect(m_tray.get(), &CTrayIcon::commandChosen, this, &CMainFrame::runMenuCommand);
    connect(m_tray.get(), &CTrayIcon::doubleClicked, this, [this] {
        // The first item of the menu: "&Open Calendar".
        onCommand(FrameCmd::OpenCalendar);
    });

    for (auto [timer, id] :
         {std::pair{&m_dayTimer, DayTimer}, {&m_checkTimer, CheckTimer}, {&m_iconTimer, IconTimer}}) {
        timer->setObjectName(QString::number(id));
        connect(timer, &QTimer::timeout, this, [this, id = id] { timerTick(id); });
    }
    m_dayTimer.setInterval(kDayTimerMs);
    m_checkTimer.setInterval(kCheckTimerMs);
    m_iconTimer.setInterval(kIconTimerMs);
    m_exitRetry.setInterval(kExitRetryMs);
    connect(&m_exitRetry, &QTimer::timeout, this, &CMainFrame::retryExit);
    m_registryGate->registry = &m_registry;
    m_runner = std::make_unique<PassRunner>([this] {
        // On the pass's thread, while the runner stands: only posts.
        QMetaObject::invokeMethod(
            this, [this] { takePassResults(); }, Qt::QueuedConnection);
    });
    loadRegisteredLists();
}

CMainFrame::~CMainFrame()
{
    // Passes still reading (a shared folder that never answers) end on their
    // own, with nothing of this frame left to reach.
    m_runner.reset();
    {
        const std::lock_guard lock(m_registryGate->mutex);
        m_registryGate->registry = nullptr;
    }
    if (m_notification)
        delete m_notification.data();
}

bool CMainFrame::handOverToRunningInstance()
{
    if (!windowExists(kMainWindowTitle))
        return false;
    // A running instance that takes neither message is ending: this one
    // then carries on and claims the mailbox itself.
    const bool rescan = postMessage(kMainWindowTitle, {Msg::Reload, 0, 0});
    const bool open = postMessage(kMainWindowTitle, {FrameMsg::OpenCalendar, 0, 0});
    return rescan || open;
}

bool CMainFrame::create()
{
    QPointer<CMainFrame> self(this);
    m_mailbox = MailboxListener::listenDeferred(kMainWindowTitle, [self](const WindowMessage &msg, MailboxReply reply) {
        // Handled after the current event, never inside a scan or a
        // closing frame. A sender that waits is answered once the message
        // has been handled: after a reload it can count on the rescan having
        // seen its occasions. A frame gone meanwhile drops the reply, which
        // tells the sender at once.
        auto pending = std::make_shared<MailboxReply>(std::move(reply));
        QMetaObject::invokeMethod(
            self.data(),
            [self, msg, pending] {
                if (!self)
                    return;
                if (msg.id == Msg::Reload && !self->m_closed) {
                    // Answered once the rescan's user-folder results are in.
                    self->runFullScan(true, [pending] { pending->send(0); });
                    return;
                }
                self->handleMessage(msg);
                pending->send(0);
            },
            Qt::QueuedConnection);
    });
    if (!m_mailbox)
        return false;
    m_mailboxNotifier = new QSocketNotifier(m_mailbox->fd(), QSocketNotifier::Read, this);
    connect(m_mailboxNotifier, &QSocketNotifier::activated, this, [this] {
        if (m_mailbox)
            m_mailbox->processPending();
    });

    m_tray->setIconById(TrayIconId::Plain);
    m_checkTimer.start();
    m_dayTimer.start();
    m_iconTimer.start();
    return true;
}

QTimer *CMainFrame::timer(int id) const
{
    switch (id) {
    case DayTimer: return const_cast<QTimer *>(&m_dayTimer);
    case CheckTimer: return const_cast<QTimer *>(&m_checkTimer);
    case IconTimer: return const_cast<QTimer *>(&m_iconTimer);
    default: return nullptr;
    }
}

void CMainFrame::handleMessage(const WindowMessage &msg)
{
    if (m_closed)
        return;
    switch (msg.id) {
    case Msg::Reload: runFullScan(true); break;
    case Msg::Close: requestExit(ExitSource::Message); break;
    case FrameMsg::TrayNotify:
        m_tray->refreshTip();
        if (msg.wParam == kTrayMenuId && msg.lParam == kLeftDoubleClick)
            onCommand(FrameCmd::OpenCalendar);
        else if (msg.wParam == kTrayMenuId && msg.lParam == kRightButtonUp)
            m_tray->menu()->popup(QCursor::pos());
        break;
    case FrameMsg::OpenCalendar: openCalendar(static_cast<int>(msg.wParam), static_cast<int>(msg.lParam)); break;
    case FrameMsg::RefreshCalendar:
        if (m_calendar && m_calendar->isOpen() && !m_calendar->isMinimized())
            m_calendar->refreshOccasions();
        break;
    case FrameMsg::ShowRecurring: openCalendar(13, 0); break;
    case FrameMsg::ShowFind: emit windowCommand(FrameCmd::Find); break;
    default: break;
    }
}

void CMainFrame::onCommand(int id)
{
    if (m_closed)
        return;
    switch (id) {
    case FrameCmd::Suspend: toggleSuspend(); break;
    case FrameCmd::About: emit aboutRequested(); break;
    case FrameCmd::Exit: requestExit(ExitSource::Menu); break;
    case FrameCmd::OpenCalendar: openCalendar(0, 0); break;
    case FrameCmd::RecurringEvents: openCalendar(13, 0); break;
    case FrameCmd::TodoPage: openCalendar(m_config.record.ShowTodoTab ? 14 : 0, 0); break;
    case FrameCmd::PreviousYear:
    case FrameCmd::NextYear:
        if (m_calendar && m_calendar->isOpen())
            m_calendar->stepYear(id == FrameCmd::NextYear);
        break;
    case FrameCmd::TodoProgram:
    case FrameCmd::DiaryProgram:
    case FrameCmd::AddressBookProgram:
    case FrameCmd::CustomProgram: {
        const std::string path = externalProgramPath(externalPrograms(m_config.record), id);
        if (!path.empty())
            startProgram(path); // a failure is not reported
        break;
    }
    case FrameCmd::Find:
    case FrameCmd::Print:
    case FrameCmd::TodayAll:
    case FrameCmd::TodayNotifications: emit windowCommand(id); break;
    default: break;
    }
}

void CMainFrame::openCalendar(int page, int year)
{
    if (m_calendar)
        m_calendar->open(page, year);
    emit openCalendarRequested(page, year);
}

void CMainFrame::startProgram(const std::string &command)
{
    startCommand(command, toCp1252(QDir::homePath()));
}

void CMainFrame::runMenuCommand(int id)
{
    const auto found = m_lists.find(id);
    if (found.kind == RegisteredLists::Kind::Program || found.kind == RegisteredLists::Kind::Tool) {
        const RegisteredEntry entry = *found.entry;
        const auto result = startCommand(entry.command, toCp1252(QDir::homePath()));
        // A registration whose program is gone removes itself; one that
        // failed for another reason stays.
        if (result == StartResult::NotFound)
            deleteProgramEntry(m_registry,
                               found.kind == RegisteredLists::Kind::Program ? ProgramList::Programs
                                                                            : ProgramList::Tools,
                               entry.name);
        return;
    }
    onCommand(id);
}

void CMainFrame::loadRegisteredLists()
{
    m_lists.load(m_registry);
}

void CMainFrame::fillTrayMenu(QMenu &menu)
{
    // Without a calendar window no other menu holds the registered ids, so
    // the lists can follow the registry at every opening.
    loadRegisteredLists();
    TrayMenuState state;
    state.suspended = isSuspended();
    state.todayFlag = m_scan.TodayFlag;
    state.todayListsAvailable = m_todayListsAvailable;
    state.showTodoTab = m_config.record.ShowTodoTab != 0;
    state.programs = programsSubmenu(externalPrograms(m_config.record), m_lists);
    state.findAvailable = m_findAvailable;
    state.printAvailable = m_printAvailable && m_calendar && m_calendar->isOpen();
    vt::fillTrayMenu(menu, state);
}

void CMainFrame::setWindowCommandAvailable(int id, bool available)
{
    if (id == FrameCmd::Find)
        m_findAvailable = available;
    else if (id == FrameCmd::Print)
        m_printAvailable = available;
}

void CMainFrame::timerTick(int id)
{
    if (m_closed)
        return;
    const std::int64_t now = m_clock.now();
    switch (id) {
    case DayTimer: {
        const auto tick = m_dayWatch.tick(now, kDayTimerMs / 1000);
        // The daily opening, once a day at the configured minute.
        const auto &r = m_config.record;
        if (r.DailyDisplayOn && tick.now.hour == r.DailyDisplayHour && tick.now.minute == r.DailyDisplayMinute &&
            !(m_dailyOpening && sameDate(*m_dailyOpening, tick.now))) {
            m_dailyOpening = tick.now;
            openCalendar(0, 0);
        }
        if (tick.newDay && m_calendar && m_calendar->isOpen()) {
            const bool newMonth = !tick.previousDate || tick.previousDate->month != tick.now.month ||
                                  tick.previousDate->year != tick.now.year;
            m_calendar->dateChanged(newMonth, tick.now.month);
        }
        if (tick.newDay) {
            m_scan.NextCheckTime = farFuture();
            runFullScan(false);
            if (!isSuspended())
                showDayIcon();
        } else if (tick.clockJumped) {
            // Slept or the clock was set: what fell due meanwhile is
            // announced now (the marks keep it from coming twice).
            rescanFromClock();
        }
        m_tray->refreshTip();
        break;
    }
    case CheckTimer:
        if (isSuspended())
            break;
        if (m_scan.nextCheckPassed())
            rescanFromClock();
        checkSharedFolders();
        // A tray that came up after the program gets the icon soon.
        if (!m_tray->isShown())
            showDayIcon();
        break;
    case IconTimer:
        if (!isSuspended())
            showDayIcon();
        break;
    default: break;
    }
}

void CMainFrame::rescanFromClock()
{
    m_scan.NextCheckTime = farFuture();
    runFullScan(false);
}

void CMainFrame::runFullScan(bool mayAsk, std::function<void()> after)
{
    if (m_closed)
        return;
    if (after)
        m_afterNextPass.push_back(std::move(after));
    if (m_scan.SuspendFlag) {
        for (auto &f : std::exchange(m_afterNextPass, {}))
            f();
        return;
    }
    if (m_userPassRunning) {
        // Once, right after the running pass: it may have read the files
        // before the change that asked for this scan.
        m_again = true;
        m_againMayAsk = m_againMayAsk || mayAsk;
        return;
    }
    startFullScan(mayAsk);
}

ScanInput CMainFrame::passInput()
{
    ScanInput in = m_scan.takeInput(m_clock.now());
    in.categoryName = [gate = m_registryGate](char code, const std::filesystem::path &folder) {
        const UserCategoryNames userNames = [&gate](char upper) -> std::optional<std::string> {
            const std::lock_guard lock(gate->mutex);
            return gate->registry ? userCategoryName(*gate->registry, upper) : std::nullopt;
        };
        return givenCategoryName(code, folder, userNames).value_or("Miscellaneous");
    };
    return in;
}

void CMainFrame::startFullScan(bool mayAsk)
{
    // A scan still waiting for a shared folder ends here; that folder's
    // results are applied whenever they come.
    finishFullScan();
    fullScanStarted();
    FullScan scan;
    scan.ticket = m_nextTicket++;
    scan.mayAsk = mayAsk;
    scan.input = passInput();
    ScanInput userInput = scan.input;
    scan.input.unmarked.clear(); // the shared folders are never marked
    m_fullScan = std::move(scan);
    m_afterRunningPass = std::exchange(m_afterNextPass, {});
    m_userPassRunning = m_runner->start(kUserPassKey, m_fullScan->ticket, [in = std::move(userInput)] {
        ShareCheckResult r;
        r.pass = scanUserFolder(in);
        return r;
    });
    if (!m_userPassRunning) {
        // The last user pass is still out after an exit wait gave up on it.
        logDiagnostic("a scan of the user folder is still running; this one is skipped");
        finishFullScan();
    }
}

void CMainFrame::finishFullScan()
{
    if (!m_fullScan)
        return;
    const FullScan scan = std::move(*m_fullScan);
    m_fullScan.reset();
    if (scan.shareCount >= 1 && !scan.sounded && scan.input.settings.playSound)
        playSound(scan.input.settings.soundFile);
    m_scan.TodayFlag = scan.today;
    fullScanFinished();
}

void CMainFrame::takePassResults()
{
    for (auto &done : m_runner->takeFinished()) {
        if (done.key == kUserPassKey)
            userPassDone(done.result.pass);
        else
            sharePassDone(done);
    }
}

void CMainFrame::userPassDone(PassResult &result)
{
    m_userPassRunning = false;
    if (m_closed || !m_fullScan)
        return;
    m_scan.applyUserPass(result);
    m_scan.LastScanTime = timeStamp32FromEpoch(m_clock.now()).value_or(m_scan.LastScanTime);
    runScheduleCheck();
    const auto &settings = m_fullScan->input.settings;
    if (result.count >= 1 && settings.playSound) {
        playSound(settings.soundFile);
        m_fullScan->sounded = true;
    }
    m_fullScan->today = result.today;
    for (auto &f : std::exchange(m_afterRunningPass, {}))
        f();
    if (m_closed || !m_fullScan)
        return; // a reply's handler may have ended the program
    if (m_again && !m_scan.SuspendFlag) {
        // The next scan reads the shared folders; this one leaves them.
        m_again = false;
        const bool mayAsk = std::exchange(m_againMayAsk, false);
        startFullScan(mayAsk);
        return;
    }
    m_again = false;
    m_againMayAsk = false;
    for (const auto &item : m_config.sharedFolders.items()) {
        if (!item.notify || item.unavailable || item.path.empty())
            continue;
        const std::string key = shareKey(item.path);
        if (startShareJob(item.path, false, true)) {
            m_fullScan->pending.insert(key);
        } else if (const auto job = m_shareJobs.find(key);
                   job != m_shareJobs.end() && job->second.check && !m_stalled.count(key)) {
            // A change check may not read the folder's occasions; this scan
            // does once the check is back.
            m_fullScan->pending.insert(key);
            m_fullScan->afterCheck.insert(key);
        }
    }
    if (m_fullScan->pending.empty())
        finishFullScan();
}

bool CMainFrame::startShareJob(const std::string &path, bool check, bool notify)
{
    const std::string key = shareKey(path);
    ShareJob job;
    job.ticket = m_nextTicket++;
    job.check = check;
    job.path = path;
    ScanInput in = check ? passInput() : m_fullScan->input;
    in.unmarked.clear();
    job.passNow = in.now;
    const std::int64_t lastScan = m_scan.LastScanTime;
    const int shown = displayedYear();
    // A folder still being read from an earlier pass is not read again.
    const bool started = m_runner->start(key, job.ticket, [in = std::move(in), path, check, notify, lastScan, shown] {
        if (check)
            return checkSharedFolder(in, path, notify, lastScan, shown);
        ShareCheckResult r;
        r.pass = scanSharedFolder(in, path);
        return r;
    });
    if (!started)
        return false;
    m_shareJobs[key] = job;
    QTimer::singleShot(kShareDeadlineMs, this, [this, key, ticket = job.ticket] { shareDeadline(key, ticket); });
    return true;
}

void CMainFrame::shareDeadline(const std::string &key, std::uint64_t ticket)
{
    const auto it = m_shareJobs.find(key);
    if (it == m_shareJobs.end() || it->second.ticket != ticket)
        return; // answered in time
    if (m_stalled.insert(key).second)
        logDiagnostic("the shared folder " + it->second.path + " has not answered within " +
                      std::to_string(kShareDeadlineMs / 1000) + " seconds; it is left out until it does");
    if (m_fullScan && m_fullScan->pending.erase(key) && m_fullScan->pending.empty())
        finishFullScan();
}

void CMainFrame::sharePassDone(const FinishedPass &done)
{
    const auto it = m_shareJobs.find(done.key);
    if (it == m_shareJobs.end())
        return;
    const ShareJob job = it->second;
    m_shareJobs.erase(it);
    if (m_stalled.erase(done.key))
        logDiagnostic("the shared folder " + job.path + " answered again");
    if (m_closed)
        return;
    PassResult pass = done.result.pass;
    const ScanSettings settings = m_fullScan ? m_fullScan->input.settings : scanSettings();
    if (job.check) {
        if (done.result.changed > m_scan.LastScanTime) {
            sharedFoldersChanged();
            m_scan.LastScanTime = timeStamp32FromEpoch(done.result.changed).value_or(m_scan.LastScanTime);
        }
        if (done.result.scanned && !pass.unreachable) {
            m_scan.applySharePass(pass, job.passNow);
            if (pass.count >= 1 && settings.playSound)
                playSound(settings.soundFile);
        }
        if (m_fullScan && m_fullScan->afterCheck.erase(done.key) && m_fullScan->pending.count(done.key) &&
            !startShareJob(job.path, false, true) && m_fullScan->pending.erase(done.key) && m_fullScan->pending.empty())
            finishFullScan();
        return;
    }
    const bool awaited = m_fullScan && m_fullScan->pending.count(done.key) != 0;
    if (pass.unreachable) {
        if (awaited && m_fullScan->mayAsk) {
            // Asked here, one folder at a time; the scan waits for the answer.
            m_askQueue.push_back(job.path);
            askNextUnreachable();
            return;
        }
    } else {
        m_scan.applySharePass(pass, job.passNow);
        if (awaited) {
            m_fullScan->today = m_fullScan->today || pass.today;
            m_fullScan->shareCount += pass.count;
        } else if (pass.count >= 1 && settings.playSound) {
            playSound(settings.soundFile); // back after its scan had ended
        }
    }
    if (awaited && m_fullScan->pending.erase(done.key) && m_fullScan->pending.empty())
        finishFullScan();
}

void CMainFrame::askNextUnreachable()
{
    if (m_asking)
        return;
    m_asking = true;
    while (!m_askQueue.empty() && !m_closed) {
        const std::string path = m_askQueue.front();
        m_askQueue.pop_front();
        const std::string key = shareKey(path);
        const std::uint64_t ticket = m_fullScan ? m_fullScan->ticket : 0;
        int index = -1;
        const auto &items = m_config.sharedFolders.items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].path == path)
                index = static_cast<int>(i);
        }
        std::filesystem::path reached;
        if (index >= 0) {
            // The question box spins an event loop: results and messages are
            // handled meanwhile, and the scan may have ended by the answer.
            const bool previous = std::exchange(m_mayAsk, true);
            reached = m_config.sharedFolders.pathOf(index + 1, [this](const std::string &msg) {
                return askUnreachableShare(msg);
            });
            m_mayAsk = previous;
        }
        const bool sameScan = m_fullScan && m_fullScan->ticket == ticket && m_fullScan->pending.count(key) != 0;
        if (!sameScan)
            continue;
        if (reached.empty() || !startShareJob(path, false, true)) {
            if (m_fullScan->pending.erase(key) && m_fullScan->pending.empty())
                finishFullScan();
        }
    }
    m_asking = false;
}

void CMainFrame::checkSharedFolders()
{
    if (m_closed || m_scan.SuspendFlag || m_userPassRunning)
        return;
    for (const auto &item : m_config.sharedFolders.items()) {
        if (item.unavailable || item.path.empty())
            continue;
        if (m_fullScan && m_fullScan->pending.count(shareKey(item.path)))
            continue;
        (void)startShareJob(item.path, true, item.notify);
    }
}

void CMainFrame::showDayIcon()
{
    const auto &date = m_dayWatch.rememberedDate();
    if (date && date->day >= 1 && date->day <= 31)
        m_tray->setIconById(TrayIconId::DayBase + date->day);
}

void CMainFrame::toggleSuspend()
{
    if (!isSuspended()) {
        m_tray->setIconById(TrayIconId::Suspended);
        m_scan.SuspendFlag = true;
    } else {
        m_tray->setIconById(TrayIconId::Plain);
        // The next one-second tick takes the day-change path: a full scan
        // and the day icon.
        m_dayWatch.forgetDate();
        m_scan.SuspendFlag = false;
    }
}

void CMainFrame::registerOpenWindow(QWidget *window, OpenWindowKind kind)
{
    if (!window)
        return;
    std::erase_if(m_registered, [window](const auto &entry) { return !entry.first || entry.first == window; });
    m_registered.emplace_back(window, kind);
}

std::vector<CMainFrame::OpenWindow> CMainFrame::openWindows() const
{
    std::vector<OpenWindow> open;
    for (const auto &[window, kind] : m_registered) {
        if (window && window->isVisible())
            open.push_back({window.data(), kind});
    }
    const auto known = [&](QWidget *w) {
        return std::any_of(open.begin(), open.end(), [w](const OpenWindow &o) { return o.window == w; });
    };
    if (QWidget *settings = topLevelTitled(kSettingsTitle); settings && !known(settings))
        open.push_back({settings, OpenWindowKind::SettingsSheet});
    // A modal dialog that said nothing about itself may hold typed input.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && !known(modal))
        open.push_back({modal, OpenWindowKind::Editor});
    return open;
}

QWidget *CMainFrame::openDialog() const
{
    if (QWidget *settings = topLevelTitled(kSettingsTitle))
        return settings;
    for (const auto &[window, kind] : m_registered) {
        if (window && window->isVisible() && kind == OpenWindowKind::SettingsSheet)
            return window.data();
    }
    return QApplication::activeModalWidget();
}

void CMainFrame::closeOpenDialogs()
{
    // As if Cancel was pressed in each: nothing half-edited is saved.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *dlg = qobject_cast<QDialog *>(w); dlg && dlg->isVisible() && dlg != m_notification)
            dlg->reject();
    }
}

void CMainFrame::requestExit(ExitSource source)
{
    if (m_closed)
        return;
    // From the menu every window that said what it is counts, a modeless
    // editor too; the other sources wait only for a modal dialog.
    if (source == ExitSource::Menu && !openWindows().empty()) {
        exitFromMenu();
        return;
    }
    QWidget *open = openDialog();
    if (!open) {
        m_exitSource = source;
        closeNow();
        return;
    }
    switch (source) {
    case ExitSource::Menu: exitFromMenu(); return;
    case ExitSource::Session:
        // The session ends whatever the dialogs say; they are cancelled and
        // the program ends once their event loops have unwound.
        closeOpenDialogs();
        m_exitSource = ExitSource::Session;
        break;
    case ExitSource::Message:
        // Deferred until the dialog is done.
        if (!m_exitPending)
            m_exitSource = ExitSource::Message;
        break;
    }
    m_exitPending = true;
    m_exitRetry.start();
}

void CMainFrame::exitFromMenu()
{
    const auto open = openWindows();
    std::vector<OpenWindowKind> kinds;
    for (const auto &o : open)
        kinds.push_back(o.kind);
    const auto first = [&](OpenWindowKind kind) -> QWidget * {
        for (const auto &o : open) {
            if (o.kind == kind)
                return o.window;
        }
        return nullptr;
    };
    switch (decideMenuExit(kinds)) {
    case MenuExitStep::Exit: closeNow(); return;
    case MenuExitStep::RefuseForSettings: {
        QWidget *settings = first(OpenWindowKind::SettingsSheet);
        bringToFront(settings);
        showMessage(kMustSaveSettings);
        bringToFront(settings);
        return;
    }
    case MenuExitStep::ShowEditor: {
        QWidget *editor = first(OpenWindowKind::Editor);
        bringToFront(editor);
        showMessage(kFinishDialogFirst);
        bringToFront(editor);
        return;
    }
    case MenuExitStep::CloseViewersAndExit:
        for (const auto &o : open) {
            if (auto *dlg = qobject_cast<QDialog *>(o.window))
                dlg->reject();
            else
                o.window->close();
        }
        // A modal viewer's event loop unwinds first; the program then ends.
        if (!openDialog()) {
            closeNow();
            return;
        }
        m_exitSource = ExitSource::Message;
        m_exitPending = true;
        m_exitRetry.start();
        return;
    }
}

void CMainFrame::retryExit()
{
    if (m_closed || !m_exitPending) {
        m_exitRetry.stop();
        return;
    }
    if (!openDialog()) {
        closeNow();
        return;
    }
    if (m_exitSource == ExitSource::Session)
        closeOpenDialogs();
}

void CMainFrame::closeNow()
{
    // A user-folder pass may be writing its marks: each is whole once
    // written, and the pass is given a moment to end before the program does.
    if (m_userPassRunning && !m_runner->waitFor(kUserPassKey, std::chrono::milliseconds(kExitWaitMs)))
        logDiagnostic("the scan of the user folder did not end before the program");
    m_closed = true;
    // The calendar goes first, saving its last month, comments and place.
    if (m_calendar)
        m_calendar->close(m_exitSource != ExitSource::Menu);
    m_afterNextPass.clear();
    m_afterRunningPass.clear();
    m_exitPending = false;
    m_exitRetry.stop();
    m_dayTimer.stop();
    m_checkTimer.stop();
    m_iconTimer.stop();
    if (m_notification)
        m_notification->hide();
    m_tray->setIconById(0);
    // The mailbox stays until the frame is destroyed, after the
    // configuration is saved: "/unregserver" waits for it to go.
    if (m_mailboxNotifier)
        m_mailboxNotifier->setEnabled(false);
    emit closed();
}

void CMainFrame::startRunAtLoadPrograms()
{
    const auto records = readScheduledPrograms(m_config.programFolder);
    if (!records)
        return;
    for (const auto &r : *records) {
        if (r.flags & ScheduleFlag::RunAtLoad)
            startScheduledProgram(r);
    }
}

// ScanHost ----------------------------------------------------------------

ScanSettings CMainFrame::scanSettings()
{
    const auto &r = m_config.record;
    return {r.ShowNotificationDialog != 0, r.PlaySound != 0, r.SoundFile, r.AllowRecurring != 0,
            r.NotifyBetweenAdvanceAndDay != 0};
}

std::filesystem::path CMainFrame::userFolder()
{
    return m_config.occasionFolder();
}

SharedFolderList &CMainFrame::sharedFolders()
{
    return m_config.sharedFolders;
}

ReachAnswer CMainFrame::askUnreachableShare(const std::string &message)
{
    // Only scans the user or another program asked for may ask; the
    // clock's scans leave the folder for later instead of a box every few
    // seconds.
    if (!m_mayAsk)
        return ReachAnswer::Defer;
    return askQuestion(message, "Vantorel Calendar", MsgButtons::RetryCancel) == MsgResult::Retry ? ReachAnswer::Retry
                                                                                                  : ReachAnswer::Cancel;
}

DateValue CMainFrame::sharedLastNotified()
{
    return m_config.record.SharedLastNotified;
}

void CMainFrame::setSharedLastNotified(const DateValue &v)
{
    m_config.record.SharedLastNotified = v;
}

std::string CMainFrame::categoryName(char code, const std::filesystem::path &folder)
{
    return CategoryName(code, folder, m_registry);
}

void CMainFrame::announce(NotificationEntry entry)
{
    // ShowNotificationWindow: a dismissed window is never reused.
    if (m_notification && !m_notification->isVisible()) {
        m_notification->deleteLater();
        m_notification = nullptr;
    }
    if (!m_notification) {
        const auto &r = m_config.record;
        NotificationDlgServices services;
        services.userFolder = m_config.occasionFolder();
        services.clock = &m_clock;
        services.sound = &m_sound;
        services.isSuspended = [this] { return isSuspended(); };
        services.postReload = [this] {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    handleMessage({Msg::Reload, 0, 0});
                },
                Qt::QueuedConnection);
        };
        services.reloadDay = [this](const NotificationEntry &e) {
            const auto fields = readDateValue(e.time);
            if (fields && m_calendar && m_calendar->isOpen())
                m_calendar->reloadDay(fields->year, fields->month, fields->day);
        };
        // Read at every repeat: the options may change while the window is open.
        services.currentSound = [this] {
            const auto &now = m_config.record;
            return NotificationSound{now.SoundRepeatMinutes, now.PlaySound != 0, now.SoundFile};
        };
        NotificationDlgSettings settings;
        settings.snoozeAmount = r.SnoozeAmount;
        settings.snoozeUnit = r.SnoozeUnit;
        settings.messageFont = fontFromLogFont(r.TileFont);
        m_notification = new CNotificationDlg(std::move(services), std::move(settings));
        connect(m_notification, &CNotificationDlg::snoozeSettingsChanged, this, [this](int amount, int unit) {
            m_config.record.SnoozeAmount = static_cast<std::uint16_t>(amount);
            m_config.record.SnoozeUnit = static_cast<std::uint8_t>(unit);
        });
    }
    bringToFront(m_notification);
    m_notification->addEntry(std::move(entry));
    if (m_desktop)
        m_desktop->announce(*m_notification);
}

void CMainFrame::setDesktopNotifier(DesktopNotifier *notifier)
{
    if (m_desktop)
        disconnect(m_desktop, nullptr, this, nullptr);
    m_desktop = notifier;
    if (m_desktop)
        connect(m_desktop, &DesktopNotifier::openCalendarRequested, this,
                [this] { onCommand(FrameCmd::OpenCalendar); });
}

void CMainFrame::playSound(const std::string &file)
{
    m_sound.playFile(file);
}

void CMainFrame::fullScanStarted()
{
    m_tray->setIconById(TrayIconId::Busy);
}

void CMainFrame::runScheduleCheck()
{
    const auto check = CheckSchedule(m_config.programFolder, m_clock);
    for (const auto &r : check.due)
        startScheduledProgram(r); // a failure is not reported
    if (check.nextPending)
        m_scan.lowerNextCheckTime(*check.nextPending);
}

void CMainFrame::fullScanFinished()
{
    showDayIcon();
    emit fullScanDone();
}

int CMainFrame::displayedYear()
{
    return m_config.DisplayedYear;
}

} // namespace vt
