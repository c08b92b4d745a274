/*
 * Runs the real main frame against a temporary data folder, a clock set by hand and a message
 * service that records instead of asking. Most tests follow one pattern: prepare configuration or
 * files, create the frame, attach signal spies, then send messages, commands or timer ticks and
 * wait for the scans, icons or closing that follow. Scans finish through the event loop, so their
 * results are polled for rather than read at once. Tests that concern several processes start the
 * calendar or a small saver program beside the frame, and the stall tests watch a separate
 * calendar whose file opens are made to hang.
 */
#include <QDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <ctime>
#include <sys/stat.h>

#include "notify/framemessages.h"
#include "notify/qt/mainframe.h"
#include "notify/qt/notificationdlg.h"
#include "notify/qt/trayicon.h"
#include "platform/messagebox.h"
#include "platform/qt/signalwatcher.h"
#include "platform/registry.h"
#include "platform/sound.h"
#include "settings/configuration.h"
#include "settings/programlists.h"
#include "settings/scheduledprograms.h"
#include "shell/aboutdialog.h"
#include "store/occasiondb.h"
#include "store/occasionpair.h"
#include "store/recordfile.h"
#include "store/records.h"
#include "store/recordwalk.h"
#include "support/testsupport.h"
#include "widgets/trayicons.h"

using namespace vt;

namespace {

// Uses the zone in force, which init() sets to New York. A test that wants another zone has to
// install it before calling this.
std::int64_t at(int y, int mo, int d, int h, int mi, int s = 0)
{
    return *localToEpoch(LocalFields{y, mo, d, h, mi, s});
}

// A harmless program: appends a line to `log` each time it runs.
std::filesystem::path writeScript(const std::filesystem::path &dir, const std::string &name,
                                  const std::filesystem::path &log)
{
    const auto path = dir / name;
    // The single quotes keep a log path with spaces in one piece, and >> adds a line per run, so
    // the number of lines is the number of runs.
    test::writeFile(path, "#!/bin/sh\necho ran >> '" + log.string() + "'\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

// A log that does not exist counts as 0, because the script creates it on its first run.
int lineCount(const std::filesystem::path &p)
{
    std::error_code ec;
    if (!std::filesystem::exists(p, ec))
        return 0;
    const std::string s = test::readFile(p);
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

// The messages of each occasion of a dated file whose notified mark is set.
std::vector<std::string> markedIn(const std::string &bytes)
{
    std::vector<std::string> marked;
    for (const RecordAt at : recordsOf(bytes, OccasionRecord::kSize)) {
        const auto r = decodeOccasionRecord(at.data());
        // Any value other than the never-notified one counts as a mark, whatever time it holds.
        if (r.lastNotified != neverNotified())
            marked.push_back(r.message);
    }
    return marked;
}

std::vector<std::string> markedIn(const std::filesystem::path &vdb)
{
    // A file that cannot be read counts as empty, so a polling caller sees no marks yet and tries
    // again.
    return markedIn(readRecordFile(vdb, OccasionRecord::kSize).value_or(std::string()));
}

// Preloads the stall shim into a calendar started from the test. A
// sanitizer build wants its runtime first in the library list; the shim only
// wraps open(), so that order does not matter here.
void preloadStallShim(QProcessEnvironment &env)
{
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(STALLSHIM_PATH));
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    // Options already set are kept and the new one is joined on with a colon. insert() replaces
    // the whole value, so leaving out the old text would lose it.
    env.insert(QStringLiteral("ASAN_OPTIONS"), asan.isEmpty() ? QStringLiteral("verify_asan_link_order=0")
                                                              : asan + QStringLiteral(":verify_asan_link_order=0"));
}

// The stall shim wraps open() in a calendar started from the test; in a
// ThreadSanitizer build that program does not get through its start with
// the shim in front of the sanitizer's own interceptors. The normal and the
// AddressSanitizer runs cover these cases.
#if defined(__SANITIZE_THREAD__)
#define skipUnderThreadSanitizer() QSKIP("the stall shim is not used in ThreadSanitizer builds")
#else
// Expands to a statement that does nothing, so the call with its semicolon compiles in both
// builds. QSKIP returns from the function it stands in, which is why this is a macro used directly
// in the test body.
#define skipUnderThreadSanitizer() (void)0
#endif

} // namespace

// Holds the surroundings of one frame. Qt Test calls init() before and cleanup() after each test
// function, or each data row, so tests share nothing through these members. The clock moves when a
// test moves it, and the tests call timerTick() themselves to say that a timer fired.
class MainFrameTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDataRoot> root;
    std::unique_ptr<test::ScopedTimeZone> tz;
    ManualClock clock{0};
    std::unique_ptr<Registry> registry;
    std::unique_ptr<ConfigState> config;
    SilentSoundPlayer sound;
    RecordingMessageService messages;
    std::unique_ptr<ScopedMessageService> installed;
    std::unique_ptr<CMainFrame> frame;

    // Sets the clock first, because the frame reads the time from it. A test may call this again:
    // the new frame is constructed while the old one still exists, the assignment then destroys
    // the old one, and create() runs last. Spies on the old frame are of no use afterwards.
    void makeFrame(std::int64_t now)
    {
        clock.set(now);
        frame = std::make_unique<CMainFrame>(CMainFrame::Services{clock, *registry, *config, sound});
        QVERIFY(frame->create());
    }
    int iconId() const { return frame->trayIcon().iconId(); }
    // Runs what the mailbox queued.
    static void settle() { QTest::qWait(50); }

private slots:
    // The order matters: the data folder comes first, since the registry file lives in it, and the
    // time zone is set before any test converts a time.
    void init()
    {
        root = std::make_unique<test::TempDataRoot>();
        tz = std::make_unique<test::ScopedTimeZone>(test::kNewYork);
        registry = std::make_unique<Registry>(Registry::defaultFile());
        config = std::make_unique<ConfigState>();
        config->programFolder = root->path();
        config->currentUser = "(default user)";
        // Without this setting the tests that look for the notification window would have nothing
        // to find.
        config->record.ShowNotificationDialog = 1;
        config->record.AllowRecurring = 1;
        config->sharedFolders.load(root->path());
        config->DisplayedYear = 2005;
        messages.clear();
        // From here until cleanup() message boxes go to the recorder, which keeps their texts and
        // gives scripted answers, so no test stops at a real box.
        installed = std::make_unique<ScopedMessageService>(&messages);
    }

    void cleanup()
    {
        // Takes things down in reverse order. The frame works on the registry and configuration it
        // was handed, not on copies, so it has to go before them.
        frame.reset();
        installed.reset();
        config.reset();
        registry.reset();
        tz.reset();
        root.reset();
    }

    void secondStartHandsOverAndEndsWithCodeOne()
    {
        makeFrame(at(2005, 12, 5, 10, 0));
        QSignalSpy scans(frame.get(), &CMainFrame::fullScanDone);
        QSignalSpy opens(frame.get(), &CMainFrame::openCalendarRequested);
        QProcess second;
        second.start(QStringLiteral(CALENDAR_PATH), {});
        // This wait blocks the test's thread without running its event loop. The second process
        // therefore has to end without the frame having acted; the rescan and the opening are seen
        // by the polling checks below.
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        // The first instance rescans and is asked to open its calendar.
        QTRY_COMPARE(scans.count(), 1);
        QTRY_COMPARE(opens.count(), 1);
        QCOMPARE(opens.at(0).at(0).toInt(), 0);
        QVERIFY2(!registry->open(RegRoot::User, kProductKey), "the second start left the registry alone");
    }

    void calbridgeSaveInAnotherProcessIsAnnounced()
    {
        // It is 19:00 and the saver stores an occasion for 18:00, so it is already due and the
        // rescan announces it at once.
        makeFrame(at(2031, 12, 24, 19, 0));
        QSignalSpy scans(frame.get(), &CMainFrame::fullScanDone);
        const auto file = PairLocation::ofYear(root->path(), 2031).vdbPath();
        // The frame runs its event loop while the saver waits for its reply.
        QProcess saver;
        QSignalSpy finished(&saver, &QProcess::finished);
        saver.start(QStringLiteral(SAVER_PATH),
                    {"2031", "12", "24", "18", "0", "Carols at the town hall", QString::fromStdString(file.string())});
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QCOMPARE(saver.exitCode(), 0);
        // Checked without waiting: the saver is answered after the rescan, so the scan is already
        // counted when the saver has ended.
        QCOMPARE(scans.count(), 1);
        CNotificationDlg *window = frame->notificationWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        // Child widgets are looked up by object name, which here is the control's number.
        QCOMPARE(window->findChild<QPlainTextEdit *>(QStringLiteral("1070"))->toPlainText(),
                 QStringLiteral("Carols at the town hall"));
        // When the save returned, the rescan had already run: the occasion
        // the saver read back carries the scan's notified mark.
        const QByteArray seen = saver.readAllStandardOutput();
        const std::string now = test::readFile(file);
        // The sizes are compared first because they give a readable message when they differ; the
        // bytes follow.
        QCOMPARE(seen.size(), qsizetype(now.size()));
        QVERIFY2(seen.toStdString() == now, "the saver was answered before the rescan it asked for");
        // Marked: the next scan announces nothing new.
        frame->handleMessage({Msg::Reload, 0, 0});
        QTRY_COMPARE(scans.count(), 2);
        QCOMPARE(window->entries().size(), std::size_t{1});
    }

    void reloadsDuringAScanRunOnceAfterIt()
    {
        makeFrame(at(2005, 12, 5, 10, 0));
        QSignalSpy scans(frame.get(), &CMainFrame::fullScanDone);
        // The first message starts a scan. The second and third arrive while it runs and are
        // merged into one more, so three requests make 2 scans.
        for (int i = 0; i < 3; ++i)
            frame->handleMessage({Msg::Reload, 0, 0});
        QTRY_COMPARE(scans.count(), 2);
        // Leaves time for a third scan to show itself before the count is checked again.
        settle();
        QCOMPARE(scans.count(), 2);
    }

    // The question about a shared folder that is not there comes from the
    // window thread, and only in a scan someone asked for.
    void anUnreachableSharedFolderIsAskedAboutOnlyWhenAScanWasAskedFor()
    {
        // The folder exists while it is added, so it is accepted without a question, and it is
        // removed afterwards to play the server that went away.
        const auto share = root->path() / "away";
        std::filesystem::create_directories(share);
        QVERIFY(config->sharedFolders
                    .add(share.string(), "Away", true, false, [](const std::string &) { return ReachAnswer::Cancel; })
                    .ok);
        std::filesystem::remove(share);
        makeFrame(at(2005, 12, 5, 10, 0));
        QSignalSpy scans(frame.get(), &CMainFrame::fullScanDone);
        // An ordinary second first, so that the two hours after it stand out as a clock jump and
        // start the rescan.
        clock.advance(1);
        frame->timerTick(CMainFrame::DayTimer);
        clock.advance(2 * 3600); // the clock's rescan leaves the folder for later
        frame->timerTick(CMainFrame::DayTimer);
        QTRY_COMPARE(scans.count(), 1);
        QVERIFY(messages.shown().empty());

        // Retry while it is still away asks again; Cancel leaves it out for the run.
        messages.script({MsgResult::Retry, MsgResult::Cancel});
        frame->handleMessage({Msg::Reload, 0, 0});
        QTRY_COMPARE(scans.count(), 2);
        QCOMPARE(messages.shown().size(), std::size_t{2});
        QVERIFY(config->sharedFolders.item(0)->unavailable);
        frame->handleMessage({Msg::Reload, 0, 0});
        QTRY_COMPARE(scans.count(), 3);
        // The folder is marked unavailable for this run, so the third scan leaves it out without
        // asking and the count stays at 2.
        QCOMPARE(messages.shown().size(), std::size_t{2});
    }

    void trayTipWithAnEmptyFormat()
    {
        config->record.TrayTipFormat = "";
        makeFrame(at(2005, 12, 5, 10, 0));
        // No scan has run yet, so the icon is the plain page and not the day's number.
        QCOMPARE(iconId(), TrayIconId::Plain);
        QCOMPARE(frame->trayIcon().tip(), QStringLiteral("Vantorel Calendar - 12/5/2005"));
        // The frame reads the format from the shared configuration, so a change shows at the next
        // tick without a new frame.
        config->record.TrayTipFormat = "%#d.%#m.%Y %H:%M";
        frame->timerTick(CMainFrame::DayTimer);
        QCOMPARE(frame->trayIcon().tip(), QStringLiteral("5.12.2005 10:00"));
    }

    // Supplies the rows for dayIconChangesAtMidnight(); Qt Test pairs the two by name and runs the
    // test once per row.
    void dayIconChangesAtMidnight_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::newRow("New York") << QString::fromLatin1(test::kNewYork);
        QTest::newRow("Sydney") << QString::fromLatin1(test::kSydney);
    }
    void dayIconChangesAtMidnight()
    {
        QFETCH(QString, zone);
        // Lies over the New York zone from init() and has to come before at(), so that 23:59:58 is
        // meant in the row's own zone.
        test::ScopedTimeZone here(zone.toLatin1().constData());
        makeFrame(at(2005, 12, 5, 23, 59, 58));
        QSignalSpy scans(frame.get(), &CMainFrame::fullScanDone);
        frame->handleMessage({Msg::Reload, 0, 0});
        QTRY_COMPARE(scans.count(), 1);
        // A day icon's id is DayBase plus the day of the month.
        QCOMPARE(iconId(), TrayIconId::DayBase + 5);
        // 23:59:59 is still the fifth, so this tick must not scan; the next one reaches midnight.
        clock.advance(1);
        frame->timerTick(CMainFrame::DayTimer);
        settle();
        QCOMPARE(scans.count(), 1);
        clock.advance(1); // 00:00:00
        frame->timerTick(CMainFrame::DayTimer);
        QTRY_COMPARE(scans.count(), 2);
        QCOMPARE(iconId(), TrayIconId::DayBase + 6);
        QCOMPARE(frame->trayIcon().tip(), QStringLiteral("Vantorel Calendar - 12/6/2005"));

        // Suspended over the next midnight: the icon stays crossed out.
        frame->onCommand(FrameCmd::Suspend);
        // This is both a new day and a jump of the clock. Either would start a scan, but
        // suspension outranks them, and the icon timer must not bring the day number back.
        clock.set(at(2005, 12, 7, 0, 0, 1));
        frame->timerTick(CMainFrame::DayTimer);
        frame->timerTick(CMainFrame::IconTimer);
        settle();
        QCOMPARE(iconId(), TrayIconId::Suspended);
        QCOMPARE(scans.count(), 2);
    }

    void dailyOpeningOncePerDay()
    {
        config->record.DailyDisplayOn = 1;
        config->record.DailyDisplayHour = 7;
        config->record.DailyDisplayMinute = 30;
        makeFrame(at(2005, 12, 5, 7, 29, 59));
        QSignalSpy opens(frame.get(), &CMainFrame::openCalendarRequested);
        frame->timerTick(CMainFrame::DayTimer);
        QCOMPARE(opens.count(), 0);
        // Sixty ticks run from 7:30:00 to 7:30:59, all within the chosen minute, yet the calendar
        // is asked for once.
        for (int i = 0; i < 60; ++i) {
            clock.advance(1);
            frame->timerTick(CMainFrame::DayTimer);
        }
        QCOMPARE(opens.count(), 1);
        // Ten seconds past the time on the next day still opens it: the tick need not hit the
        // exact second, and the day before does not count.
        clock.set(at(2005, 12, 6, 7, 30, 10));
        frame->timerTick(CMainFrame::DayTimer);
        QCOMPARE(opens.count(), 2);
    }

    void uninstallClosesTheRunningInstanceFirst()
    {
        test::writeFile(root->path() / "calendar.cfg", "settings");
        test::writeFile(root->path() / "vtcal2005.vdb", "");
        makeFrame(at(2005, 12, 5, 10, 0));
        QSignalSpy closed(frame.get(), &CMainFrame::closed);
        QProcess uninstall;
        // The uninstaller asks the running instance to close and then waits for it to be gone. The
        // event loop has to run meanwhile, so the check polls for the closed signal.
        uninstall.start(QStringLiteral(CALENDAR_PATH), {QStringLiteral("/UnRegServer")});
        QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 10000);
        // The files stay while the instance still stands (it saves on the way out).
        QTest::qWait(300);
        QVERIFY(std::filesystem::exists(root->path() / "calendar.cfg"));
        // The signal alone does not release the uninstaller. Destroying the frame does, and after
        // that the settings and the dated file are deleted while the registry file stays.
        frame.reset();
        QVERIFY(uninstall.waitForFinished(20000));
        QCOMPARE(uninstall.exitCode(), 0);
        QVERIFY(!std::filesystem::exists(root->path() / "calendar.cfg"));
        QVERIFY(!std::filesystem::exists(root->path() / "vtcal2005.vdb"));
        QVERIFY(std::filesystem::exists(root->path() / "registry.db"));
    }

    void suspendAndResume()
    {
        makeFrame(at(2005, 12, 5, 10, 0));
        QSignalSpy scans(frame.get(), &CMainFrame::fullScanDone);
        frame->onCommand(FrameCmd::Suspend);
        QVERIFY(frame->isSuspended());
        QCOMPARE(iconId(), TrayIconId::Suspended);
        QMenu menu;
        frame->fillTrayMenu(menu);
        // Menu actions carry their command number as object name; 32788 is the suspend entry.
        QVERIFY(menu.findChild<QAction *>(QStringLiteral("32788"))->isChecked());

        // Nothing scans while suspended: not the reload message, not the clock.
        frame->handleMessage({Msg::Reload, 0, 0});
        // Due in 5 seconds, with the clock then moved by 10, so the check is overdue when the
        // timers fire and suspension alone holds the scan back.
        frame->scan().NextCheckTime = makeDateValue(2005, 12, 5, 10, 0, 5);
        clock.advance(10);
        frame->timerTick(CMainFrame::CheckTimer);
        frame->timerTick(CMainFrame::DayTimer);
        frame->timerTick(CMainFrame::IconTimer);
        settle();
        QCOMPARE(scans.count(), 0);
        QCOMPARE(iconId(), TrayIconId::Suspended);

        // Resuming shows the plain page; the next second rescans and shows the day.
        frame->onCommand(FrameCmd::Suspend);
        QVERIFY(!frame->isSuspended());
        QCOMPARE(iconId(), TrayIconId::Plain);
        // One second is no clock jump, so the rescan here follows from resuming.
        clock.advance(1);
        frame->timerTick(CMainFrame::DayTimer);
        QTRY_COMPARE(scans.count(), 1);
        QCOMPARE(iconId(), TrayIconId::DayBase + 5);
        frame->fillTrayMenu(menu);
        QVERIFY(!menu.findChild<QAction *>(QStringLiteral("32788"))->isChecked());
    }

    void nextCheckTimeAndClockJumpRescan()
    {
        makeFrame(at(2005, 12, 5, 10, 0));
        QSignalSpy scans(frame.get(), &CMainFrame::fullScanDone);
        // The machine slept two hours: the first tick after it rescans.
        clock.advance(1);
        frame->timerTick(CMainFrame::DayTimer);
        settle();
        QCOMPARE(scans.count(), 0);
        clock.advance(2 * 3600);
        frame->timerTick(CMainFrame::DayTimer);
        QTRY_COMPARE(scans.count(), 1);
        // The jump is used up by the rescan. An ordinary second after it must not start another.
        clock.advance(1);
        frame->timerTick(CMainFrame::DayTimer);
        settle();
        QCOMPARE(scans.count(), 1);

        // The ten-second check scans once the next-check time has passed.
        frame->scan().NextCheckTime = dateValueFromEpoch(clock.now() + 15);
        clock.advance(10);
        frame->timerTick(CMainFrame::CheckTimer);
        settle();
        QCOMPARE(scans.count(), 1);
        clock.advance(10);
        frame->timerTick(CMainFrame::CheckTimer);
        QTRY_COMPARE(scans.count(), 2);
        // The scan found nothing to wait for, so the next check moves to the far future. A stale
        // time would make the ten-second check scan again and again.
        QVERIFY(frame->scan().NextCheckTime == farFuture());
    }

    void exitIsRefusedOrDeferredWhileADialogIsOpen()
    {
        makeFrame(at(2005, 12, 5, 10, 0));
        QSignalSpy closed(frame.get(), &CMainFrame::closed);
        auto settings = std::make_unique<QDialog>();
        // This dialog is not registered with the frame, so the settings title is what identifies
        // it.
        settings->setWindowTitle(QString::fromLatin1(CMainFrame::kSettingsTitle));
        settings->setWindowModality(Qt::ApplicationModal);
        settings->show();

        frame->onCommand(FrameCmd::Exit);
        QCOMPARE(closed.count(), 0);
        QCOMPARE(messages.texts(), std::vector<std::string>{CMainFrame::kMustSaveSettings});

        // WM_CLOSE from "/unregserver" waits until the settings are done.
        frame->handleMessage({Msg::Close, 0, 0});
        QVERIFY(frame->isExitPending());
        // Long enough for a pending exit to go through if it did not wait for the dialog.
        QTest::qWait(600);
        QCOMPARE(closed.count(), 0);
        settings->hide();
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(frame->isClosed());
        // A closed frame has no tray icon, which shows as id 0.
        QCOMPARE(iconId(), 0);
        frame->handleMessage({Msg::Reload, 0, 0});
        frame->timerTick(CMainFrame::DayTimer); // nothing runs after closing
        // Still the one text from the menu's Exit: the close message waits silently instead of
        // telling the user to save.
        QCOMPARE(messages.texts().size(), std::size_t{1});
    }

    void exitFromTheMenuWithARegisteredSettingsSheetIsRefused()
    {
        makeFrame(at(2005, 12, 5, 10, 0));
        QSignalSpy closed(frame.get(), &CMainFrame::closed);
        QDialog settings; // stands in for the settings sheet, whatever its title
        settings.setWindowModality(Qt::ApplicationModal);
        // Registering gives the kind directly, so the refusal here does not depend on the window
        // title.
        frame->registerOpenWindow(&settings, OpenWindowKind::SettingsSheet);
        settings.show();
        frame->onCommand(FrameCmd::Exit);
        QCOMPARE(closed.count(), 0);
        QVERIFY(settings.isVisible());
        QCOMPARE(messages.texts(), std::vector<std::string>{CMainFrame::kMustSaveSettings});
        // Closed, it no longer stands in the way.
        settings.hide();
        // The dialog is still registered but hidden. Only visible windows count, so this Exit goes
        // through at once.
        frame->onCommand(FrameCmd::Exit);
        QCOMPARE(closed.count(), 1);
    }

    void exitFromTheMenuClosesViewersAndKeepsEditors()
    {
        struct Case {
            const char *name;
            std::optional<OpenWindowKind> kind; // nullopt: a dialog that said nothing
            bool exits;
        };
        const Case cases[] = {
            {"viewer", OpenWindowKind::Viewer, true},
            {"editor", OpenWindowKind::Editor, false},
            {"unregistered modal dialog", std::nullopt, false},
        };
        // Each pass makes a fresh frame and clears the recorded texts, since the viewer case ends
        // with the frame closed.
        for (const Case &c : cases) {
            messages.clear();
            makeFrame(at(2005, 12, 5, 10, 0));
            QSignalSpy closed(frame.get(), &CMainFrame::closed);
            QDialog dialog;
            dialog.setWindowModality(Qt::ApplicationModal);
            QSignalSpy rejected(&dialog, &QDialog::rejected);
            // Without registration the frame sees just a modal dialog of unknown kind, and treats
            // it like an editor with possible unsaved work.
            if (c.kind)
                frame->registerOpenWindow(&dialog, *c.kind);
            dialog.show();
            frame->onCommand(FrameCmd::Exit);
            if (c.exits) {
                // The viewer is rejected within the command itself, while the closing may follow
                // through the event loop and is polled for.
                QVERIFY2(rejected.count() == 1, c.name);
                QTRY_COMPARE(closed.count(), 1);
                QVERIFY2(messages.texts().empty(), c.name);
            } else {
                QVERIFY2(rejected.count() == 0 && dialog.isVisible(), c.name);
                // Gives a delayed exit time to appear; the editor has to survive it.
                QTest::qWait(300);
                QVERIFY2(closed.count() == 0, c.name);
                QCOMPARE(messages.texts(), std::vector<std::string>{kFinishDialogFirst});
            }
        }
    }

    void theAboutBoxClosesOnExit()
    {
        makeFrame(at(2005, 12, 5, 10, 0));
        connectAboutBox(*frame, *registry);
        QSignalSpy closed(frame.get(), &CMainFrame::closed);
        // Exit chosen while the modal About box runs.
        QTimer::singleShot(100, frame.get(), [this] { frame->onCommand(FrameCmd::Exit); });
        frame->onCommand(FrameCmd::About);
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(messages.texts().empty());
    }

    void sessionEndCancelsDialogsAndEnds()
    {
        makeFrame(at(2005, 12, 5, 10, 0));
        QSignalSpy closed(frame.get(), &CMainFrame::closed);
        QDialog dialog;
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        // The end of a session does not ask: the unregistered dialog that would hold up the menu's
        // Exit is cancelled at once, and the closing follows.
        frame->requestExit(CMainFrame::ExitSource::Session);
        QCOMPARE(rejected.count(), 1);
        QTRY_COMPARE(closed.count(), 1);

        // Without a dialog, "Exit" ends at once.
        makeFrame(at(2005, 12, 5, 10, 0));
        // The first spy watched the frame that makeFrame() has just destroyed, so the new one
        // needs its own.
        QSignalSpy closedAgain(frame.get(), &CMainFrame::closed);
        frame->onCommand(FrameCmd::Exit);
        QCOMPARE(closedAgain.count(), 1);
    }

    void signalsArriveOnTheEventLoop()
    {
        // The watcher has to be in place before raise(), because the default action of SIGUSR1
        // would end the test program.
        SignalWatcher watcher({SIGUSR1});
        QVERIFY(watcher.isActive());
        QSignalSpy got(&watcher, &SignalWatcher::received);
        ::raise(SIGUSR1);
        QTRY_COMPARE(got.count(), 1);
        QCOMPARE(got.at(0).at(0).toInt(), SIGUSR1);
    }

    void scheduledProgramRunsOnceThatDay()
    {
        const auto log = root->path() / "ran.log";
        ScheduledProgramRecord r;
        r.flags = ScheduleFlag::ByWeekdays | ScheduleFlag::HasRunTime;
        // Seven bits, one for each weekday, so the program is due on any day and the test date
        // does not matter.
        r.weekdays = 0x7F;
        r.hour = 9;
        r.minute = 0;
        r.lastRun = notRunYet();
        r.programPath = writeScript(root->path(), "daily.sh", log).string();
        QVERIFY(appendScheduledProgram(root->path(), r));

        makeFrame(at(2005, 12, 5, 8, 30));
        frame->handleMessage({Msg::Reload, 0, 0});
        // At 8:30 the scan finds nothing to start but sets the next check to the program's time.
        // The ten-second check relies on this: at 8:59:55 it does nothing, at 9:00:05 it scans and
        // the program starts.
        QTRY_COMPARE(frame->scan().NextCheckTime, makeDateValue(2005, 12, 5, 9, 0, 0));
        clock.set(at(2005, 12, 5, 8, 59, 55));
        frame->timerTick(CMainFrame::CheckTimer);
        QTest::qWait(300);
        QCOMPARE(lineCount(log), 0);

        clock.set(at(2005, 12, 5, 9, 0, 5));
        frame->timerTick(CMainFrame::CheckTimer);
        QTRY_COMPARE(lineCount(log), 1);
        clock.set(at(2005, 12, 5, 15, 0));
        // A scan in the afternoon finds the program already run that day and leaves it alone.
        frame->handleMessage({Msg::Reload, 0, 0});
        QTest::qWait(500);
        QCOMPARE(lineCount(log), 1);
    }

    void runAtLoadProgramsStartAtStartUpOnly()
    {
        const auto log = root->path() / "load.log";
        ScheduledProgramRecord r;
        // No HasRunTime here: the start is tied to loading, so a reload afterwards must not run
        // the program again.
        r.flags = ScheduleFlag::RunAtLoad | ScheduleFlag::ByWeekdays;
        r.weekdays = 0x7F;
        r.lastRun = notRunYet();
        r.programPath = writeScript(root->path(), "atload.sh", log).string();
        QVERIFY(appendScheduledProgram(root->path(), r));
        makeFrame(at(2005, 12, 5, 10, 0));
        // Called by the test itself; creating the frame does not start these programs.
        frame->startRunAtLoadPrograms();
        QTRY_COMPARE(lineCount(log), 1);
        frame->handleMessage({Msg::Reload, 0, 0});
        QTest::qWait(300);
        QCOMPARE(lineCount(log), 1);
    }

    void trayMenuShowsWhatCanBeUsed()
    {
        const auto log = root->path() / "prog.log";
        config->record.DiaryProgramPath = writeScript(root->path(), "diary.sh", log).string();
        config->record.CustomProgramCaption = "Notes";
        config->record.CustomProgramPath = "/usr/bin/true";
        QVERIFY(addProgramEntry(*registry, ProgramList::Programs, "Maps",
                                writeScript(root->path(), "maps.sh", log).string()));
        makeFrame(at(2005, 12, 5, 10, 0));
        QMenu menu;
        frame->fillTrayMenu(menu);
        // The numbers are command ids used as object names. 4024 is the first id for registered
        // programs, which here is Maps.
        for (const char *id : {"32788", "32772", "32773", "32802", "32804", "4024"})
            QVERIFY2(menu.findChild<QAction *>(QString::fromLatin1(id)), id);
        // The calendar's own commands wait for the calendar window; an empty
        // path leaves its program out.
        for (const char *id : {"32774", "32784", "32835", "32783", "32782", "32801", "32803"})
            QVERIFY2(!menu.findChild<QAction *>(QString::fromLatin1(id)), id);
        QCOMPARE(menu.findChild<QAction *>(QStringLiteral("32804"))->text(), QStringLiteral("Notes"));

        // Commands chosen in the menu start their programs.
        frame->runMenuCommand(FrameCmd::DiaryProgram);
        QTRY_COMPARE(lineCount(log), 1);
        // A registered program goes through the same call as the fixed commands, and its id is
        // looked up in the loaded lists.
        frame->runMenuCommand(4024);
        QTRY_COMPARE(lineCount(log), 2);

        // Without programs the submenu goes.
        config->record.DiaryProgramPath.clear();
        config->record.CustomProgramPath.clear();
        QVERIFY(deleteProgramEntry(*registry, ProgramList::Programs, "Maps"));
        // The entry was deleted in the registry, not in the frame, and the menu was already
        // filled. The call therefore has to read the registry again and rebuild the menu instead
        // of adding to it.
        frame->fillTrayMenu(menu);
        QVERIFY(!menu.findChild<QMenu *>(QStringLiteral("Programs")));
    }

    void registeredProgramRemovedOnlyWhenItsFileIsGone()
    {
        QVERIFY(addProgramEntry(*registry, ProgramList::Programs, "Gone", "/nonexistent/folder/prog --x"));
        // The opening quote is never closed, so no file name can be taken from the command. That
        // is no proof the file is gone, and the entry has to stay.
        QVERIFY(addProgramEntry(*registry, ProgramList::Programs, "Broken", "\"/usr/bin/true"));
        QVERIFY(addProgramEntry(*registry, ProgramList::Tools, "Old tool", "/nonexistent/tool"));
        makeFrame(at(2005, 12, 5, 10, 0));
        const auto &lists = frame->registeredLists();
        QCOMPARE(lists.programs().size(), std::size_t{2});
        for (const auto &e : lists.programs())
            frame->runMenuCommand(e.commandId);
        frame->runMenuCommand(lists.tools().at(0).commandId);
        // Read from the registry rather than from the frame's lists, since the removal has to be
        // stored.
        const auto programs = readProgramList(*registry, ProgramList::Programs);
        QCOMPARE(programs.size(), std::size_t{1});
        QCOMPARE(programs.at(0).first, std::string("Broken"));
        QVERIFY(readProgramList(*registry, ProgramList::Tools).empty());
    }

    // A shared folder whose server went away: every open under it hangs for
    // a minute. The real program keeps its reminders and its mailbox going,
    // leaves the folder out after ten seconds and still ends at once.
    void aStalledSharedFolderHoldsUpNothing()
    {
        skipUnderThreadSanitizer();
        const auto share = root->path() / "share";
        std::filesystem::create_directories(share);
        QVERIFY(
            config->sharedFolders
                .add(share.string(), "Gone away", true, false, [](const std::string &) { return ReachAnswer::Cancel; })
                .ok);
        // Due two hours ago, never announced.
        const std::int64_t now = std::time(nullptr);
        const auto due = epochToLocal(now - 7200);
        QVERIFY(due);
        OccasionRecord r;
        r.date = makeDateValue(due->year, due->month, due->day, due->hour, due->minute, DateFlag::HasTime);
        r.lastNotified = neverNotified();
        r.category = 'S';
        r.notify = 1;
        r.message = "Call the plumber";
        // The year comes from the due time and not from now: shortly after New Year, two hours ago
        // belongs to the old year's file.
        const auto pair = PairLocation::ofYear(root->path(), due->year);
        QVERIFY(appendOccasion(pair, r).ok);

        QProcess calendar;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        preloadStallShim(env);
        // The shim's settings travel in the environment: opens under this path hang, for the
        // number of seconds on the next line. The user's own folder is outside it and stays
        // readable.
        env.insert(QStringLiteral("VT_STALL_PATH"), QString::fromStdString(share.string()));
        env.insert(QStringLiteral("VT_STALL_SECONDS"), QStringLiteral("60"));
        env.insert(QStringLiteral("VT_DEBUG"), QStringLiteral("1"));
        calendar.setProcessEnvironment(env);
        QByteArray log;
        // The output is collected while this thread's event loop runs, which the polling checks
        // below take care of.
        connect(&calendar, &QProcess::readyReadStandardError, this, [&] { log += calendar.readAllStandardError(); });
        calendar.start(QStringLiteral(CALENDAR_PATH), {});
        QVERIFY(calendar.waitForStarted(20000));
        // A failed check returns from the test at once, so the guard is what keeps the calendar
        // from living on after it.
        const auto guard = qScopeGuard([&] {
            calendar.kill();
            calendar.waitForFinished(5000);
        });

        // The first scan marks (and announces) the user folder's occasion
        // while the shared folder's read hangs.
        QTRY_VERIFY_WITH_TIMEOUT(windowExists(kMainWindowTitle), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(markedIn(pair.vdbPath()), (std::vector<std::string>{"Call the plumber"}), 20000);

        // The mailbox answers: a save that waits for the rescan it asks for
        // (five seconds at most) finds its occasion announced and marked ...
        const auto hourAgo = epochToLocal(now - 3600);
        QVERIFY(hourAgo);
        QProcess saver;
        QSignalSpy saved(&saver, &QProcess::finished);
        const auto savedPair = PairLocation::ofYear(root->path(), hourAgo->year);
        saver.start(QStringLiteral(SAVER_PATH),
                    {QString::number(hourAgo->year), QString::number(hourAgo->month), QString::number(hourAgo->day),
                     QString::number(hourAgo->hour), QString::number(hourAgo->minute), "Past the stall",
                     QString::fromStdString(savedPair.vdbPath().string())});
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 30000);
        QCOMPARE(saver.exitCode(), 0);
        // The saver prints the file as it read it after its answer. A mark in those bytes shows
        // that the rescan came before the answer.
        const auto seen = markedIn(saver.readAllStandardOutput().toStdString());
        QVERIFY2(std::find(seen.begin(), seen.end(), "Past the stall") != seen.end(),
                 "the save was not answered after its rescan");
        // ... and a second start hands over.
        QProcess second;
        second.start(QStringLiteral(CALENDAR_PATH), {});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), 1);

        // Left out after ten seconds, and said so once.
        const QByteArray leftOut = "has not answered within 10 seconds";
        // The limit is well above the ten seconds in the message, because the start of the program
        // and a busy machine add to them.
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(leftOut), 40000);
        QCOMPARE(log.count(leftOut), 1);

        // The end of the session ends the program without waiting for the folder.
        calendar.terminate();
        QVERIFY(calendar.waitForFinished(30000));
        QCOMPARE(calendar.exitStatus(), QProcess::NormalExit);
        QCOMPARE(calendar.exitCode(), 0);
        const auto marked = markedIn(pair.vdbPath());
        QVERIFY(std::find(marked.begin(), marked.end(), "Call the plumber") != marked.end());
    }

    // A user folder on a server that went away: ending the program waits
    // a few seconds for the scan, not for the server.
    void exitWaitsForAStuckScanOnlyAFewSeconds()
    {
        skipUnderThreadSanitizer();
        const std::int64_t now = std::time(nullptr);
        const auto due = epochToLocal(now - 7200);
        QVERIFY(due);
        OccasionRecord r;
        r.date = makeDateValue(due->year, due->month, due->day, due->hour, due->minute, DateFlag::HasTime);
        r.lastNotified = neverNotified();
        r.category = 'S';
        r.notify = 1;
        r.message = "Stuck";
        const auto pair = PairLocation::ofYear(root->path(), due->year);
        QVERIFY(appendOccasion(pair, r).ok);
        // Kept to compare byte for byte at the end.
        const std::string before = test::readFile(pair.vdbPath());

        QProcess calendar;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        preloadStallShim(env);
        // Here the hanging path is the user's own dated file, which the first scan has to read,
        // instead of a shared folder that can be left out.
        env.insert(QStringLiteral("VT_STALL_PATH"), QString::fromStdString(pair.vdbPath().string()));
        // Twice the 60 seconds allowed for the exit below, so a program that waited for the read
        // could not pass.
        env.insert(QStringLiteral("VT_STALL_SECONDS"), QStringLiteral("120"));
        calendar.setProcessEnvironment(env);
        calendar.start(QStringLiteral(CALENDAR_PATH), {});
        QVERIFY(calendar.waitForStarted(20000));
        const auto guard = qScopeGuard([&] {
            calendar.kill();
            calendar.waitForFinished(5000);
        });
        QTRY_VERIFY_WITH_TIMEOUT(windowExists(kMainWindowTitle), 20000);
        QTest::qWait(1000); // the first scan is under way and stuck

        calendar.terminate();
        QVERIFY2(calendar.waitForFinished(60000), "the program waited for the stuck read");
        QCOMPARE(calendar.exitStatus(), QProcess::NormalExit);
        QCOMPARE(calendar.exitCode(), 0);
        // The scan never got its data, so giving it up must not have left a mark or a partly
        // written file.
        QVERIFY(test::readFile(pair.vdbPath()) == before);
    }

    void trayPictures()
    {
        const QImage day5 = trayIconImage(TrayIconId::DayBase + 5, 32);
        const QImage day6 = trayIconImage(TrayIconId::DayBase + 6, 32);
        QVERIFY(!day5.isNull());
        QVERIFY(day5 != day6);
        QVERIFY(trayIconImage(TrayIconId::Plain, 16) != trayIconImage(TrayIconId::Busy, 16));
        QVERIFY(trayIconImage(TrayIconId::Suspended, 16) != trayIconImage(TrayIconId::Plain, 16));
        // Days end at 31, so 32 has no picture, and neither has id 0, the one a closed frame
        // reports.
        QVERIFY(trayIconImage(TrayIconId::DayBase + 32, 16).isNull());
        QVERIFY(trayIconImage(0, 16).isNull());
    }
};

// Supplies main() with the application object that the dialogs and the event loop need. The moc
// include after it is required because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(MainFrameTest)
#include "mainframe_test.moc"
