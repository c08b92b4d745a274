/*
 * Drives the real calendar window through its menus, buttons, tiles and comment fields, and
 * compares what it shows with the files, registry and configuration behind it. Each test gets a
 * new temporary data folder, a fixed time zone and a clock standing at 16 March 2005, so dates and
 * page numbers are predictable. Month pages load on a thread of their own, so tests wait on a
 * page's load counter before reading results. Messages go to a recorder, which lets refusals be
 * checked as text. The last window test starts the built program twice as separate processes.
 */
#include <QAction>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <csignal>

#include "display/commenttable.h"
#include "display/qt/calendarsheet.h"
#include "display/qt/calendartemplate.h"
#include "display/qt/commentedit.h"
#include "display/qt/daytile.h"
#include "display/sheetplacement.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "platform/messagebox.h"
#include "platform/qt/qtstrings.h"
#include "platform/registry.h"
#include "settings/configuration.h"
#include "store/occasiondb.h"
#include "store/occasionpair.h"
#include "support/samplerecords.h"
#include "support/testsupport.h"

using namespace vt;

namespace {

// The fields are taken as local time, so the test's time zone must be in force before this is
// called. The result is dereferenced at once: pass only a date and time that can be converted.
std::int64_t at(int y, int mo, int d, int h, int mi)
{
    return *localToEpoch(LocalFields{y, mo, d, h, mi, 0});
}

// Appends one occasion to the file of its year. A failing QVERIFY leaves only this helper, not the
// test that called it, though the test is still marked as failed.
void dated(const std::filesystem::path &folder, int year, int month, int day, const std::string &message)
{
    const auto r = test::sampleOccasion(DateFields{year, month, day, 0, 0, 0}, 'O', 0, message);
    QVERIFY(appendOccasion(PairLocation::ofYear(folder, year), r).ok);
}

} // namespace

// Qt Test runs init() before and cleanup() after each of the other private slots, so no slot
// relies on what an earlier one left behind.
class CalendarSheetTest : public QObject {
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the folder outlives the registry and
    // configuration, and the message recorder outlives the installation that points to it.
    std::unique_ptr<test::TempDataRoot> root;
    std::unique_ptr<test::ScopedTimeZone> tz;
    ManualClock clock{0};
    std::unique_ptr<Registry> registry;
    std::unique_ptr<ConfigState> config;
    RecordingMessageService messages;
    std::unique_ptr<ScopedMessageService> installed;

    // Hands the window the fixture's own configuration, clock and registry. Tests can therefore
    // change the configuration under an open window and read back what the window wrote. The
    // caller must let the sheet go before cleanup() resets those objects.
    std::unique_ptr<CCalendarSheet> makeSheet()
    {
        auto sheet = std::make_unique<CCalendarSheet>(
            CalendarSheetServices{*config, clock, *registry, std::filesystem::path(ARTWORK_FOLDER)});
        // The wait that follows sits in a lambda because QTRY_VERIFY leaves with a plain return,
        // which a function returning a pointer cannot contain. After a timeout the sheet is still
        // returned, with the failure recorded.
        sheet->show();
        // The page reads its month on a thread of its own after it is shown.
        if (CCalendarTemplate *page = sheet->activeMonthPage())
            [&] { QTRY_VERIFY(page->loadsShown() > 0); }();
        return sheet;
    }

    // Runs `change` and waits until the page has shown the load it started.
    template <typename F>
    static void andWaitForLoad(CCalendarTemplate *page, F change)
    {
        // Taken before the change runs, so a load that finishes during change() is counted too.
        const int before = page->loadsShown();
        change();
        // Keeps processing events while it waits; without that, results from the loading thread
        // could not reach the page.
        QTRY_VERIFY(page->loadsShown() > before);
    }

private slots:
    void init()
    {
        // The order matters: the folder exists before the registry file is looked up and the
        // configuration is pointed at it, and the time zone is set before at() converts the
        // clock's time.
        root = std::make_unique<test::TempDataRoot>();
        tz = std::make_unique<test::ScopedTimeZone>(test::kNewYork);
        clock.set(at(2005, 3, 16, 10, 0));
        registry = std::make_unique<Registry>(Registry::defaultFile());
        config = std::make_unique<ConfigState>();
        config->programFolder = root->path();
        config->sharedFolders.load(root->path());
        config->DisplayedYear = 2005;
        auto &r = config->record;
        // Together with the March clock this makes page 2 the start page, which most tests count
        // on.
        r.ViewCurrentMonthAtStart = 1;
        r.ShowOccasionMessages = 1;
        r.ShowHolidayNames = 1;
        r.ShowHolidayImages = 1;
        r.TodayMarker = 1;
        r.TileFont.height = -11;
        // The recorder is a plain member that lives through all the slots, so texts from the
        // previous test have to be dropped.
        messages.clear();
        installed = std::make_unique<ScopedMessageService>(&messages);
    }

    void cleanup()
    {
        // Undoes init() in reverse: the recorder is uninstalled first and the folder goes last,
        // when nothing here uses it any more.
        installed.reset();
        config.reset();
        registry.reset();
        tz.reset();
        root.reset();
    }

    void titleMenuAndYearLimits()
    {
        auto sheet = makeSheet();
        QCOMPARE(sheet->windowTitle(), QStringLiteral("Vantorel Calendar - 2005 "));
        // Pages count from 0, so March is 2, while monthPage() and the stored month count from 1.
        QCOMPARE(sheet->activePage(), 2);
        QCOMPARE(sheet->pageCount(), 13);
        QCOMPARE(sheet->menuAction(CCalendarSheet::MenuPreviousYear)->text(), QStringLiteral("<< 2004"));
        QCOMPARE(sheet->menuAction(CCalendarSheet::MenuNextYear)->text(), QStringLiteral("2006 >>"));

        sheet->menuAction(CCalendarSheet::MenuNextYear)->trigger();
        QCOMPARE(sheet->windowTitle(), QStringLiteral("Vantorel Calendar - 2006 "));
        // One step has to reach the title, the shared configuration, the saved record and the
        // button texts alike.
        QCOMPARE(config->DisplayedYear, 2006);
        QCOMPARE(config->record.YearToView, 2006);
        QCOMPARE(sheet->button(CCalendarSheet::IdNextYear)->text(), QStringLiteral("2007 >"));
        QCOMPARE(sheet->button(CCalendarSheet::IdNextPage)->text(), QStringLiteral("April >"));

        // Setting the year directly saves stepping through the years in between; the window takes
        // its current year from the configuration at each step.
        config->DisplayedYear = 2037;
        sheet->nextYear();
        QCOMPARE(config->DisplayedYear, 2037);
        QCOMPARE(messages.texts().back(),
                 std::string("Trust us. There will be a better version available after 2037. :o)"));
        config->DisplayedYear = 1000;
        sheet->previousYear();
        QCOMPARE(config->DisplayedYear, 1000);
        QCOMPARE(messages.texts().back(), std::string("Sorry, you've reached the end."));

        // The navigation buttons wrap around the pages.
        sheet->activatePage(12);
        // Of 13 pages, 12 is the last: one forward gives 0, and one back from there gives 12.
        sheet->button(CCalendarSheet::IdNextPage)->click();
        QCOMPARE(sheet->activePage(), 0);
        sheet->button(CCalendarSheet::IdPreviousPage)->click();
        QCOMPARE(sheet->activePage(), 12);
    }

    // Windows of other folders plug in through handlers: until then their
    // items are disabled; the Settings button shares the menu item's handler.
    void commandHandlersEnableTheirItems()
    {
        auto sheet = makeSheet();
        QVERIFY(!sheet->menuAction(CCalendarSheet::MenuNewOccasion)->isEnabled());
        QVERIFY(!sheet->button(CCalendarSheet::IdSettings)->isEnabled());
        int newOccasion = 0, settings = 0;
        sheet->setCommandHandler(CCalendarSheet::MenuNewOccasion, [&] { ++newOccasion; });
        sheet->setCommandHandler(CCalendarSheet::IdSettings, [&] { ++settings; });
        QVERIFY(sheet->menuAction(CCalendarSheet::MenuNewOccasion)->isEnabled());
        sheet->menuAction(CCalendarSheet::MenuNewOccasion)->trigger();
        sheet->button(CCalendarSheet::IdSettings)->click();
        sheet->menuAction(CCalendarSheet::MenuSettings)->trigger();
        QCOMPARE(newOccasion, 1);
        QCOMPARE(settings, 2);
        // The handler was set under the button's id and is removed under the menu item's, which
        // shows that both ids lead to the same entry.
        sheet->setCommandHandler(CCalendarSheet::MenuSettings, nullptr);
        QVERIFY(!sheet->button(CCalendarSheet::IdSettings)->isEnabled());
    }

    void startPageAndMessageYears()
    {
        config->record.ViewCurrentMonthAtStart = 0;
        // With 13 pages there is no fourteenth to open, so the window falls back to the current
        // month, page 2.
        config->record.LastMonth = 14; // the to-do page, which is not shown
        auto sheet = makeSheet();
        QCOMPARE(sheet->activePage(), 2);
        // The month counts from 1 here, so 7 opens page 6.
        sheet->openAt(7, 2010);
        QCOMPARE(sheet->activePage(), 6);
        QCOMPARE(config->DisplayedYear, 2010);
        sheet->openAt(0, 3000); // not a year the calendar can show
        QCOMPARE(config->DisplayedYear, 2010);
    }

    void tilesShowTheFilesAndTellScreenReaders()
    {
        // Written before the window exists, so the first load already finds it.
        dated(root->path(), 2005, 3, 22, "Dentist");
        auto sheet = makeSheet();
        CCalendarTemplate *march = sheet->monthPage(3);
        CDayTile *tile = march->tileForDay(22);
        QVERIFY(tile);
        QCOMPARE(tile->content().lines.size(), std::size_t(1));
        QCOMPARE(tile->accessibleName(), QStringLiteral("Tuesday, March 22, 2005"));
        QVERIFY(tile->accessibleDescription().contains(QStringLiteral("Dentist")));
        // St Patrick's day carries its name for a screen reader too.
        QVERIFY(march->tileForDay(17)->accessibleDescription().contains(QStringLiteral("Patrick")));
        // Weeks begin on Sunday: 1 March 2005 was a Tuesday, the third tile.
        QCOMPARE(march->tileForDay(1)->id(), 1006);
        QCOMPARE(march->caption(0)->text(), QStringLiteral("Sunday"));

        // A file changed behind the window shows after the frame's refresh.
        dated(root->path(), 2005, 3, 22, "Haircut");
        // The new record is only on disk until the refresh starts another load; reading the tile
        // without waiting could still find one line.
        andWaitForLoad(march, [&] { sheet->refreshOccasions(); });
        // The tile pointer was taken before the reload, so this also shows that a reload refills
        // the existing tiles instead of replacing them.
        QCOMPARE(tile->content().lines.size(), std::size_t(2));
    }

    void paintedTiles()
    {
        for (int i = 0; i < 12; ++i)
            dated(root->path(), 2005, 3, 22, "Occasion number " + std::to_string(i));
        auto sheet = makeSheet();
        sheet->resize(700, 560);
        // Gives the layout time to settle, because the pixel positions below depend on the final
        // tile size.
        QTest::qWait(50);
        CCalendarTemplate *march = sheet->monthPage(3);

        // Today (16 March): the light fill inside a blue frame.
        CDayTile *today = march->tileForDay(16);
        const QImage t = today->grab().toImage();
        // The point 8 above the bottom edge lies inside the frame, in the fill; the next check
        // reads 2 pixels from the left edge, on the frame itself.
        QCOMPARE(QColor(t.pixel(t.width() / 2, t.height() - 8)), QColor(0xBB, 0xFF, 0xFF));
        QCOMPARE(QColor(t.pixel(2, t.height() / 2)), QColor(0, 0, 255));
        QVERIFY(!today->overflow());

        // A holiday cell is drawn from the picture strip, not left blank.
        CDayTile *patrick = march->tileForDay(17);
        const QImage h = patrick->grab().toImage();
        const QColor base = patrick->palette().color(QPalette::Base);
        // Counts pixels that differ from the plain background, leaving out the top 15 rows and 4
        // pixels at the other edges so that the frame does not count as picture.
        int drawn = 0;
        for (int y = 15; y < h.height() - 4; ++y) {
            for (int x = 4; x < h.width() - 4; ++x)
                drawn += QColor(h.pixel(x, y)) != base;
        }
        QVERIFY2(drawn > (h.width() * h.height()) / 10, "the holiday picture was not drawn");

        // Twelve lines do not fit: the tile says how many there are.
        CDayTile *busy = march->tileForDay(22);
        (void)busy->grab();
        // Read after grab(), which paints the tile at its present size.
        QVERIFY(busy->overflow());
        // Overflow concerns only the drawing: the content still holds all twelve lines.
        QCOMPARE(busy->content().lines.size(), std::size_t(12));
    }

    void theFocusedTileIsDrawnSelected()
    {
        dated(root->path(), 2005, 3, 22, "Dentist");
        dated(root->path(), 2005, 3, 22, "Haircut");
        auto sheet = makeSheet();
        sheet->resize(700, 560);
        sheet->activateWindow();
        // A widget has keyboard focus only while its window is active, so the focus checks below
        // would time out without this.
        QVERIFY(QTest::qWaitForWindowActive(sheet.get()));
        CCalendarTemplate *march = sheet->monthPage(3);
        CDayTile *tile = march->tileForDay(22);
        const QColor highlight = tile->palette().color(QPalette::Highlight);
        const QColor highlightText = tile->palette().color(QPalette::HighlightedText);
        // Counts the pixels inside the frame (the inner 3 pixels of each edge left out).
        const auto count = [](const QImage &image, const QColor &colour) {
            int n = 0;
            for (int y = 3; y < image.height() - 3; ++y) {
                for (int x = 3; x < image.width() - 3; ++x)
                    n += QColor(image.pixel(x, y)) == colour;
            }
            return n;
        };

        tile->setFocus();
        QTRY_VERIFY(tile->hasFocus());
        const QImage focused = tile->grab().toImage();
        // Leaves out the same 3-pixel edges as count(): a tile of 90 x 70 has 84 x 64 = 5376
        // pixels inside, and more than 2688 of them must be highlighted.
        const int inside = (focused.width() - 6) * (focused.height() - 6);
        // The whole tile is the highlight, lines included, with their text,
        // the day number and the separators drawn over it.
        QVERIFY2(count(focused, highlight) > inside / 2, "the tile is not filled with the highlight");
        QVERIFY2(count(focused, highlightText) > 0, "no text in the highlight-text colour");

        // Moves the focus to a neighbour; the first tile must then lose every highlighted pixel,
        // not just most of them.
        march->tileForDay(23)->setFocus();
        QTRY_VERIFY(!tile->hasFocus());
        const QImage plain = tile->grab().toImage();
        QCOMPARE(count(plain, highlight), 0);
        QVERIFY(count(plain, tile->palette().color(QPalette::Base)) > inside / 2);
    }

    void commentsFollowTheirYearAndSurviveClosing()
    {
        auto sheet = makeSheet();
        CommentEdit *edit = sheet->monthPage(3)->commentEdit();
        edit->setFocus();
        QTest::keyClicks(edit, "Spring");
        // The typed text is unsaved at this point, so changing the year has to write it before the
        // field is filled again.
        andWaitForLoad(sheet->monthPage(3), [&] { sheet->nextYear(); });
        // 2005's comment went to its own file before 2006 was loaded.
        const auto table2005 = loadComments(root->path(), 2005);
        QCOMPARE(QString::fromStdString(table2005.comment(3)), QStringLiteral("Spring"));
        QVERIFY(edit->toPlainText().isEmpty());

        QTest::keyClicks(edit, "Later");
        // No year change follows, so closing alone must write the comment and the month last
        // shown.
        sheet->close();
        QCOMPARE(QString::fromStdString(loadComments(root->path(), 2006).comment(3)), QStringLiteral("Later"));
        QCOMPARE(config->record.LastMonth, 3);

        // The edit refuses what the 160-byte slot cannot hold.
        edit->setStoredText({});
        QTest::keyClicks(edit, QString(170, QLatin1Char('x')));
        QCOMPARE(edit->storedText().size(), std::size_t(CommentEdit::kMaxBytes));
    }

    void aFailedCommentSaveKeepsTheYear()
    {
        auto sheet = makeSheet();
        QTest::keyClicks(sheet->monthPage(3)->commentEdit(), "Keep me");
        // A folder where the file should be: it cannot be written.
        std::filesystem::create_directory(root->path() / "comm2005.vdb");
        // No wait for a load here: the failed save must stop the change before the year moves or
        // the typed text is replaced.
        sheet->nextYear();
        QCOMPARE(config->DisplayedYear, 2005);
        QCOMPARE(messages.texts().back(), std::string("The comments database could not be created."));
        QCOMPARE(sheet->monthPage(3)->commentEdit()->toPlainText(), QStringLiteral("Keep me"));
        // Removed while the sheet is still alive, so the name is free again before the window is
        // destroyed.
        std::filesystem::remove(root->path() / "comm2005.vdb");
    }

    void placementIsRememberedAcrossWindows()
    {
        {
            // The inner block destroys the first window, so the second can learn its place only
            // from the registry.
            auto sheet = makeSheet();
            sheet->setGeometry(30, 40, 600, 500);
            QTest::qWait(20);
            sheet->close();
        }
        const auto stored = readPlacement(*registry);
        QVERIFY(stored);
        QCOMPARE(stored->maximize, false);
        // x goes into the upper half and y into the lower: 30 and 40 give 0x001E0028.
        QCOMPARE(*stored->topLeft, packCorner(30, 40));
        auto again = makeSheet();
        QCOMPARE(again->geometry(), QRect(30, 40, 600, 500));
    }

    // The real program: a second start opens the calendar window of the
    // running one, which closes it, saving its place, when the program ends.
    void secondStartOpensTheCalendar()
    {
        QProcess first;
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        first.start(QStringLiteral(CALENDAR_PATH), {});
        QVERIFY(first.waitForStarted());
        // The first process needs time to be up before the second starts, or the second would not
        // find it running.
        QTest::qWait(1500);
        QProcess second;
        second.start(QStringLiteral(CALENDAR_PATH), {});
        QVERIFY(second.waitForFinished(20000));
        // Exit code 1 is how the second start reports that it handed over to the running program.
        QCOMPARE(second.exitCode(), 1);
        QTest::qWait(1500);
        ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
        // The first process must treat the signal as a request to end and leave normally with code
        // 0; being killed outright would not save the window's place.
        QVERIFY(first.waitForFinished(20000));
        QCOMPARE(first.exitCode(), 0);
        // Opened only after the program has ended, so it reads what that process left in the file.
        Registry after(Registry::defaultFile());
        const auto stored = readPlacement(after);
        QVERIFY2(stored && stored->topLeft, "the calendar window was not open when the program ended");
    }
};

// Supplies main() with a QApplication. The moc include after it is needed because a Q_OBJECT class
// is defined in this source file rather than in a header.
QTEST_MAIN(CalendarSheetTest)
#include "calendarsheet_test.moc"
