/*
 * Drives a shown CCalendarSheet with clicks and key presses and checks the page, view, tile and
 * year it ends on. init() builds the data folder, time zone, clock, registry and configuration
 * afresh, makeSheet() puts the window on top of them, and cleanup() drops them in reverse. A step
 * past a year's end shows in both config->DisplayedYear and the active page, so the tests check
 * the two together. Page indexes start at 0 but months at 1: December is activePage() 11 and
 * monthPage(12).
 */
#include <QAction>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "display/qt/calendarsheet.h"
#include "display/qt/calendartemplate.h"
#include "display/qt/daytile.h"
#include "display/qt/dayviewbar.h"
#include "display/qt/dayviewtable.h"
#include "notify/framemessages.h"
#include "pages/qt/recurringdlg.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "platform/messagebox.h"
#include "platform/registry.h"
#include "settings/configuration.h"
#include "shell/viewswiring.h"
#include "store/occasiondb.h"
#include "store/occasionpair.h"
#include "store/recurring.h"
#include "support/samplerecords.h"
#include "support/testsupport.h"

using namespace vt;

// The calendar window with the views wired as the program wires them: the
// day and week views stepping from page to page and across the year's ends.
class ViewsWiringTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDataRoot> root;
    std::unique_ptr<test::ScopedTimeZone> tz;
    ManualClock clock{0};
    std::unique_ptr<Registry> registry;
    std::unique_ptr<ConfigState> config;
    RecordingMessageService messages;
    std::unique_ptr<ScopedMessageService> installed;

    // The sheet changes the fixture's config, as the DisplayedYear checks show, so it must be gone
    // before cleanup() resets config; a local in the test function ends in time. It has to be
    // shown, since isVisible() and hasFocus() are false in a hidden window.
    std::unique_ptr<CCalendarSheet> makeSheet()
    {
        auto sheet = std::make_unique<CCalendarSheet>(
            withViewsPages(CalendarSheetServices{*config, clock, *registry, std::filesystem::path(ARTWORK_FOLDER)}));
        wireViews(*sheet);
        sheet->resize(900, 650);
        sheet->show();
        return sheet;
    }

    static CCalendarTemplate *loaded(CCalendarSheet &sheet, int month)
    {
        CCalendarTemplate *page = sheet.monthPage(month);
        // On a timeout QTRY_VERIFY records the failure and runs a plain return, which a function
        // returning a pointer cannot hold. The lambda takes that return, so page is handed back
        // even then.
        [&] { QTRY_VERIFY(page->loadsShown() > 0 && !page->reloadPending()); }();
        return page;
    }

private slots:
    void init()
    {
        root = std::make_unique<test::TempDataRoot>();
        tz = std::make_unique<test::ScopedTimeZone>(test::kNewYork);
        // The conversion uses the zone set just above. With ViewCurrentMonthAtStart on, 20
        // December opens the window on page 11, which dayViewStepsAcrossTheYear relies on.
        clock.set(*localToEpoch(LocalFields{2005, 12, 20, 10, 0, 0, 0}));
        registry = std::make_unique<Registry>(Registry::defaultFile());
        config = std::make_unique<ConfigState>();
        config->programFolder = root->path();
        config->sharedFolders.load(root->path());
        config->DisplayedYear = 2005;
        config->record.ViewCurrentMonthAtStart = 1;
        config->record.ShowOccasionMessages = 1;
        config->record.TileFont.height = -11;
        // Qt Test runs the test slots on one object, so messages outlives a single test and has to
        // be emptied here.
        messages.clear();
        installed = std::make_unique<ScopedMessageService>(&messages);
    }

    void cleanup()
    {
        installed.reset();
        config.reset();
        registry.reset();
        tz.reset();
        root.reset();
    }

    void pagesAndCommandsArePlugged()
    {
        auto sheet = makeSheet();
        // qobject_cast gives null for a page of another class, so this fails if the sheet was not
        // given the recurring dialog.
        QVERIFY(qobject_cast<CRecurringDlg *>(sheet->recurringPage()));
        QVERIFY(sheet->menuAction(CCalendarSheet::MenuTimeSpan)->isEnabled());
        QVERIFY(sheet->menuAction(CCalendarSheet::MenuNewHoliday)->isEnabled());
    }

    void f3OpensFindFromEveryPage()
    {
        QVERIFY(saveRecurring(root->path(), test::sampleRecurring(1, 2, "Team meeting"), 0, clock).ok);
        auto sheet = makeSheet();
        sheet->setCommandHandler(CCalendarSheet::MenuFind, [] {});
        sheet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(sheet.get()));
        QSignalSpy commands(sheet.get(), &CCalendarSheet::frameCommand);
        const auto findsWith = [&](QWidget *focus) {
            focus->setFocus();
            [&] { QTRY_VERIFY(focus->hasFocus()); }();
            // Signals sent while the focus moved are dropped here, so the size check sees the key
            // press alone: 0 means F3 did not get through, 2 that it was handled twice.
            commands.clear();
            QTest::keyClick(focus, Qt::Key_F3);
            return commands.size() == 1 && commands.at(0).at(0).toInt() == FrameCmd::Find;
        };
        // A month's tile, and the recurring events list (which once kept F3 to itself).
        CCalendarTemplate *month = loaded(*sheet, sheet->activePage() + 1);
        QVERIFY(findsWith(month->tile(month->content().grid.tileForDay(5))));
        sheet->activatePage(CCalendarSheet::kRecurringPage);
        auto *recurring = qobject_cast<CRecurringDlg *>(sheet->recurringPage());
        QVERIFY(findsWith(recurring->list()));
    }

    void dayViewStepsAcrossTheYear()
    {
        // Thirty entries from 9:00 to 9:29 overflow the table, which the scroll bar check needs;
        // the one with i = 5 gives the 9:05 AM looked for below.
        for (int i = 0; i < 30; ++i) {
            const auto r = test::sampleOccasion(DateFields{2005, 12, 31, 9, i, DateFlag::HasTime}, 'O', 1,
                                                "a long evening entry number " + std::to_string(i));
            QVERIFY(appendOccasion(PairLocation::ofYear(root->path(), 2005), r).ok);
        }
        auto sheet = makeSheet();
        QCOMPARE(sheet->activePage(), 11);
        CCalendarTemplate *dec = loaded(*sheet, 12);
        const int tile31 = dec->content().grid.tileForDay(31);
        dec->dayView(tile31);
        QCOMPARE(dec->view(), CCalendarTemplate::View::Day);
        QVERIFY(dec->dayViewBar()->isVisible());
        QVERIFY(!dec->tile(tile31)->isVisible());
        QTRY_VERIFY(dec->dayViewTable()->content().lines.size() == 30);
        QVERIFY(dec->dayViewTable()->scrollBar()->isVisible()); // more rows than fit
        QVERIFY(dec->dayViewTable()->accessibleDescription().contains(QStringLiteral("9:05 AM")));

        dec->dayViewBar()->nextButton()->click();
        QCOMPARE(config->DisplayedYear, 2006);
        QCOMPARE(sheet->activePage(), 0);
        CCalendarTemplate *jan = sheet->monthPage(1);
        QCOMPARE(jan->view(), CCalendarTemplate::View::Day);
        const MonthGrid grid = makeMonthGrid(2006, 1, 0, false);
        QCOMPARE(jan->viewTile(), grid.tileForDay(1));
        QCOMPARE(sheet->focusWidget(), static_cast<QWidget *>(jan->dayViewBar()->nextButton()));
        QTRY_VERIFY(!jan->dayViewTable()->scrollBar()->isVisible()); // an empty day needs no bar

        jan->dayViewBar()->previousButton()->click();
        QCOMPARE(config->DisplayedYear, 2005);
        QCOMPARE(sheet->activePage(), 11);
        QCOMPARE(dec->view(), CCalendarTemplate::View::Day);
        QCOMPARE(dec->viewTile(), tile31);

        // Month view again: the grid is back.
        dec->dayView(tile31);
        // A second dayView() on the tile already shown switches back to the month, so one call
        // both opens and closes the view.
        QCOMPARE(dec->view(), CCalendarTemplate::View::Month);
        QVERIFY(dec->tile(tile31)->isVisible());
        QVERIFY(!dec->dayViewBar()->isVisible());
    }

    void weekViewStepsAndStopsAtTheLastYear()
    {
        auto sheet = makeSheet();
        sheet->activatePage(0);
        CCalendarTemplate *jan = loaded(*sheet, 1);
        jan->weekView(1004);
        QCOMPARE(jan->view(), CCalendarTemplate::View::Week);
        QVERIFY(jan->tile(1004)->isVisible());
        QVERIFY(!jan->tile(1011)->isVisible());
        // In week view viewTile() is the last tile of the row, here 1004 to 1010, so one step on
        // gives 1010 + 7 = 1017 and the first step back 1010 again. The second step back leaves
        // the month.
        QCOMPARE(jan->viewTile(), 1010);
        jan->dayViewBar()->nextButton()->click();
        QCOMPARE(jan->viewTile(), 1017);
        jan->dayViewBar()->previousButton()->click();
        jan->dayViewBar()->previousButton()->click();
        // Back into December of 2004, on the row of 31 December.
        QCOMPARE(config->DisplayedYear, 2004);
        QCOMPARE(sheet->activePage(), 11);
        CCalendarTemplate *dec = sheet->monthPage(12);
        QCOMPARE(dec->view(), CCalendarTemplate::View::Week);
        const int tile31 = makeMonthGrid(2004, 12, 0, false).tileForDay(31);
        QCOMPARE(dec->viewTile(), weekRowTiles(tile31).back());

        // At the last year the step is refused with the year's message and
        // the view stays.
        config->DisplayedYear = 2037;
        sheet->updateTitleForYear();
        dec->weekView(tile31);
        dec->dayViewBar()->nextButton()->click();
        QCOMPARE(config->DisplayedYear, 2037);
        QCOMPARE(messages.texts().back(),
                 std::string("Trust us. There will be a better version available after 2037. :o)"));
        QCOMPARE(dec->view(), CCalendarTemplate::View::Week);
    }
};

// Creates the QApplication and runs the private slots, with init() and cleanup() around each test.
// The .moc include below is needed because the Q_OBJECT class sits in a .cpp file.
QTEST_MAIN(ViewsWiringTest)
#include "viewswiring_test.moc"
