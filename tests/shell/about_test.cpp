/*
 * Drives the about box, the rolling credits, the help window and the screen metrics with real Qt
 * widgets. Before each test, init sets up a temporary data root, a registry and a message service
 * that records texts in place of showing them, and cleanup takes them down again. ShowAbout
 * returns only when its box is closed, so the checks of the open box run from a timer started
 * beforehand. The credits are moved by hand, one tick at a time, and judged by the pixels on their
 * canvas.
 */
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "platform/messagebox.h"
#include "platform/qt/screenmetrics.h"
#include "platform/registry.h"
#include "shell/aboutdialog.h"
#include "shell/creditsscroller.h"
#include "shell/helptopics.h"
#include "shell/helpwindow.h"
#include "support/testsupport.h"

using namespace vt;

// Qt Test runs each private slot as a test, with init and cleanup around it, and repeats a slot
// for each row of its matching _data slot. Since the class is defined in a source file, the
// generated moc file has to be included after it.
class AboutAndHelpTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDataRoot> root;
    std::unique_ptr<Registry> registry;
    RecordingMessageService messages;
    std::unique_ptr<ScopedMessageService> installed;

    // Hidden boxes are left out, because a closed dialog may remain among the top-level widgets
    // until it is deleted.
    static std::vector<CAboutDlg *> openAboutBoxes()
    {
        std::vector<CAboutDlg *> out;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *d = qobject_cast<CAboutDlg *>(w); d && d->isVisible())
                out.push_back(d);
        }
        return out;
    }

private slots:
    void init()
    {
        root = std::make_unique<test::TempDataRoot>();
        registry = std::make_unique<Registry>(Registry::defaultFile());
        messages.clear();
        installed = std::make_unique<ScopedMessageService>(&messages);
    }
    void cleanup()
    {
        // The help window is shared and outlives the call that opened it. Without this, a later
        // test that expects no window would find the one left by an earlier test.
        if (auto *w = CHelpWindow::existing())
            delete w;
        // Taken down in the reverse order of init, so the registry is closed before its folder
        // goes.
        installed.reset();
        registry.reset();
        root.reset();
    }

    void everyTopicHasAPage_data()
    {
        QTest::addColumn<QString>("topic");
        for (const char *t :
             {HelpTopic::AboutHelp, HelpTopic::VersionInfo, HelpTopic::Contents, HelpTopic::QuickStart,
              HelpTopic::UserOptions, HelpTopic::Programs, HelpTopic::ExtendedOptions, HelpTopic::OccasionOptions,
              HelpTopic::MainOptions, HelpTopic::RemoveOccasions, HelpTopic::OutputOccasions})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void everyTopicHasAPage()
    {
        QFETCH(QString, topic);
        QVERIFY(ShowHelpTopic(topic.toStdString(), HELP_DIR));
        CHelpWindow *w = CHelpWindow::existing();
        QVERIFY(w && w->isVisible());
        QVERIFY(!w->documentTitle().isEmpty());
        QVERIFY(messages.texts().empty());
    }

    void missingHelpSaysWhereItIsExpected()
    {
        const auto folder = root->path() / "help";
        // The folder is never created, so the lookup must fail with exactly one message and leave
        // no window behind.
        QVERIFY(!ShowHelpTopic(HelpTopic::AboutHelp, folder));
        QCOMPARE(messages.texts(),
                 std::vector<std::string>{
                     "The help file could not be found. It is expected to be in the following path: " +
                     folder.string()});
        QVERIFY(!CHelpWindow::existing());
        // A topic can never reach outside the help folder.
        QVERIFY(!helpTopicPage(HELP_DIR, "calendar.chm::/../../etc/passwd"));
        QVERIFY(!helpTopicPage(HELP_DIR, "other.chm::/html/cale5stq.htm"));
        // The page is derived from the topic text alone; /h does not have to exist.
        QCOMPARE(*helpTopicPage("/h", HelpTopic::QuickStart), std::filesystem::path("/h/html/QuickStart.htm"));
    }

    void aboutBoxControlsAndSingleCopy()
    {
        QVERIFY(registry->create(RegRoot::Machine, kProductKey));
        // Only the web address is stored, so the box must show this one and fall back to the
        // built-in support address.
        QVERIFY(registry->setString(RegRoot::Machine, kProductKey, "Web Site", "https://example.net/cal"));
        // A failed check inside the lambda leaves only the lambda. This flag shows that it ran
        // through all of them.
        bool checked = false;
        // Has to be queued before ShowAbout, which blocks; it fires as soon as the box runs its
        // event loop.
        QTimer::singleShot(0, this, [&] {
            const auto boxes = openAboutBoxes();
            QCOMPARE(boxes.size(), std::size_t{1});
            CAboutDlg *box = boxes.front();
            QCOMPARE(box->windowTitle(), QStringLiteral("About Vantorel Calendar "));
            // The controls carry their numbers as object names, which is how they are found here.
            QCOMPARE(box->findChild<QLabel *>(QStringLiteral("1232"))->text(), QStringLiteral("Vantorel Calendar 4.7"));
            QVERIFY(box->findChild<QLabel *>(QStringLiteral("1138")));
            QCOMPARE(box->findChild<QToolButton *>(QStringLiteral("1219"))->toolTip(),
                     QStringLiteral("https://example.net/cal"));
            QCOMPARE(box->findChild<QToolButton *>(QStringLiteral("1220"))->toolTip(),
                     QString::fromLatin1(kDefaultSupportEmail));
            QVERIFY(box->findChild<QPushButton *>(QStringLiteral("1150")));
            QVERIFY(box->findChild<QPushButton *>(QStringLiteral("1153")));
            QVERIFY(box->findChild<QGroupBox *>(QStringLiteral("1236")));
            // Asked again while open: the open one comes forward, no second box.
            ShowAbout(*registry);
            QCOMPARE(openAboutBoxes().size(), std::size_t{1});
            checked = true;
            // Clicking button 1 closes the box and lets the outer ShowAbout return.
            box->findChild<QPushButton *>(QStringLiteral("1"))->click();
        });
        ShowAbout(*registry);
        QVERIFY(checked);
        QVERIFY(openAboutBoxes().empty());
    }

    void creditsRollUp()
    {
        const QStringList lines = CAboutDlg::creditLines();
        QCOMPARE(lines.size(), 41);
        QCOMPARE(lines.count(QString::fromLatin1(CreditsScroller::kVersionMarker)), 1);
        QCOMPARE(lines.count(QString::fromLatin1(CreditsScroller::kPictureMarker)), 1);

        QImage picture(20, 12, QImage::Format_RGB32);
        picture.fill(Qt::red);
        CreditsScroller roll({CreditsScroller::kVersionMarker, CreditsScroller::kPictureMarker, "Thanks"},
                             "Vantorel Calendar 4.7", picture);
        roll.resize(120, 60);
        roll.show();
        // Stops the roll from moving by itself, so that only the ticks below count.
        roll.stop();
        // Counts the canvas rows with at least one pixel that is not black; the break moves on to
        // the next row after the first hit.
        const auto brightRows = [&] {
            int rows = 0;
            for (int y = 0; y < roll.canvas().height(); ++y) {
                for (int x = 0; x < roll.canvas().width(); ++x) {
                    if (roll.canvas().pixelColor(x, y) != Qt::black) {
                        ++rows;
                        break;
                    }
                }
            }
            return rows;
        };
        QCOMPARE(brightRows(), 0);
        for (int i = 0; i < 5; ++i)
            roll.tick();
        QVERIFY(brightRows() > 0); // the version line rises into view
        QCOMPARE(roll.currentLine(), 0);
        // Past the text line comes the picture, which holds the roll until it is through.
        int guard = 0;
        while (roll.currentLine() == 0 && guard++ < 200)
            roll.tick();
        QCOMPARE(roll.currentLine(), 1);
        // The picture is 12 rows high: after 12 ticks it is still the current line, and two more
        // bring up the text after it.
        for (int i = 0; i < picture.height(); ++i)
            roll.tick();
        QCOMPARE(roll.currentLine(), 1);
        roll.tick();
        roll.tick();
        QCOMPARE(roll.currentLine(), 2);
    }

    void screenMetricsFromQt()
    {
        const auto m = ScreenMetrics::current();
        QCOMPARE(m.monitorCount, static_cast<int>(QGuiApplication::screens().size()));
        QVERIFY(m.monitorCount >= 1);
        // One screen: the virtual screen is the primary one.
        QCOMPARE(m.virtualScreen.width(), m.primary.width());
        QCOMPARE(m.virtualScreen.height(), m.primary.height());
        QVERIFY(m.sameDisplayFormat);
        // The point lies outside the screen, and the primary screen's work area is expected in
        // that case.
        QCOMPARE(workAreaNear(QPoint(-5000, -5000)), QGuiApplication::primaryScreen()->availableGeometry());
    }
};

QTEST_MAIN(AboutAndHelpTest)
#include "about_test.moc"
