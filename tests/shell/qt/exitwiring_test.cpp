/*
 * Sends the Exit command to a main frame while another window is open, and checks whether that
 * window holds the program or lets it go. The frame, the editor and the test share one
 * configuration, clock and registry, which init() builds and cleanup() takes down. In each case
 * registerWindowsForExit() runs on the new frame before the command is sent. A holding window
 * stays visible and leaves kFinishDialogFirst among the recorded messages; otherwise the window is
 * rejected and the frame emits closed.
 */
#include <QSignalSpy>
#include <QTest>

#include "editing/qt/editingcontext.h"
#include "editing/qt/occasiondialog.h"
#include "editing/qt/timespandlg.h"
#include "notify/framemessages.h"
#include "notify/qt/mainframe.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "platform/messagebox.h"
#include "platform/registry.h"
#include "platform/sound.h"
#include "settings/configuration.h"
#include "shell/exitwiring.h"
#include "support/testsupport.h"

using namespace vt;

// "Exit" from the tray with the calendar's own windows open, as the program
// wires them: an editor stops it and comes forward, a viewer closes.
class ExitWiringTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDataRoot> root;
    std::unique_ptr<test::ScopedTimeZone> tz;
    // Holds 0 only until init() sets it, since turning a local time into an epoch needs the time
    // zone in place.
    ManualClock clock{0};
    std::unique_ptr<Registry> registry;
    std::unique_ptr<ConfigState> config;
    SilentSoundPlayer sound;
    RecordingMessageService messages;
    std::unique_ptr<ScopedMessageService> installed;

private slots:
    void init()
    {
        root = std::make_unique<test::TempDataRoot>();
        tz = std::make_unique<test::ScopedTimeZone>(test::kNewYork);
        clock.set(*localToEpoch(LocalFields{2005, 12, 5, 10, 0, 0, 0}));
        registry = std::make_unique<Registry>(Registry::defaultFile());
        config = std::make_unique<ConfigState>();
        config->programFolder = root->path();
        config->currentUser = "(default user)";
        config->sharedFolders.load(root->path());
        config->DisplayedYear = 2005;
        messages.clear();
        installed = std::make_unique<ScopedMessageService>(&messages);
    }

    // Takes things down in the reverse order of init(): the message service first, the data root
    // that the others work under last.
    void cleanup()
    {
        installed.reset();
        config.reset();
        registry.reset();
        tz.reset();
        root.reset();
    }

    void editorsStopExitAndViewersClose()
    {
        const EditingContext ctx{*config, clock, *registry, [] {}};
        struct Case {
            const char *name;
            // A function and not a finished window, so each dialog is created only when its turn
            // comes, after the frame exists and its windows are registered.
            std::function<QDialog *()> make;
            bool exits;
        };
        const Case cases[] = {
            // Modeless, so only the window's own registration can hold the exit.
            {"occasion editor", [&] { return COccasionDialog::forNew(ctx, 2005, 12, 5); }, false},
            {"time span", [] { return new CTimeSpanDlg(QDateTime::currentDateTime()); }, true},
        };
        for (const Case &c : cases) {
            messages.clear();
            // A new frame for each case starts its closed count at zero and carries no state over
            // from the case before.
            CMainFrame frame(CMainFrame::Services{clock, *registry, *config, sound});
            QVERIFY(frame.create());
            registerWindowsForExit(frame);
            QSignalSpy closed(&frame, &CMainFrame::closed);
            std::unique_ptr<QDialog> window(c.make());
            QSignalSpy rejected(window.get(), &QDialog::rejected);
            window->show();
            frame.onCommand(FrameCmd::Exit);
            if (c.exits) {
                QVERIFY2(rejected.count() == 1 && !window->isVisible(), c.name);
                // closed may arrive only once the event loop runs, so it is waited for and not
                // checked at once.
                QTRY_COMPARE(closed.count(), 1);
                QVERIFY2(messages.texts().empty(), c.name);
            } else {
                QVERIFY2(rejected.count() == 0 && window->isVisible(), c.name);
                // Since closed can come late, an immediate count of 0 would prove little. The
                // pause gives an unwanted signal time to show up.
                QTest::qWait(100);
                QVERIFY2(closed.count() == 0, c.name);
                QCOMPARE(messages.texts(), std::vector<std::string>{kFinishDialogFirst});
                // Once the editor is closed, Exit goes through.
                window->reject();
                frame.onCommand(FrameCmd::Exit);
                QTRY_COMPARE(closed.count(), 1);
            }
        }
    }
};

QTEST_MAIN(ExitWiringTest)
#include "exitwiring_test.moc"
