/*
 * Prints calendar pages, the day view and the list pages to PDF files and reads the text back with
 * pdftotext, so the checks are made on the finished document. PrintAsks holds the functions that
 * take the place of the dialogs; toPdf() fills them so that printing runs without a user. init()
 * builds a new data root, registry and configuration for each test, and makeSheet() then opens a
 * sheet on them. Records, wallpaper and settings must therefore be in place before makeSheet() is
 * called. Accepted print options are stored in the registry, so a second print in the same test
 * starts from the choices of the first.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QTreeWidget>
#include <QtTest>

#include "display/qt/calendarsheet.h"
#include "display/qt/calendartemplate.h"
#include "display/qt/commentedit.h"
#include "display/qt/dayviewtable.h"
#include "display/qt/printdialogex.h"
#include "notify/framemessages.h"
#include "notify/qt/mainframe.h"
#include "pages/qt/recurringdlg.h"
#include "pages/qt/todolistdlg.h"
#include "pages/todolist.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "platform/messagebox.h"
#include "platform/registry.h"
#include "platform/sound.h"
#include "settings/configuration.h"
#include "shell/printwiring.h"
#include "store/events.h"
#include "store/occasionpair.h"
#include "support/samplerecords.h"
#include "support/testsupport.h"

using namespace vt;

namespace {

// Returns the text of a PDF, keeping its layout; the final "-" sends it to standard output. If the
// tool cannot be started or takes longer than 30 seconds the result is empty, and a search for
// expected text then fails.
QString pdfText(const QString &path)
{
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!run.waitForFinished(30000))
        return {};
    return QString::fromUtf8(run.readAllStandardOutput());
}

// Answers every dialog with OK, printing to `pdf`; `options` may change the
// "Print" dialog first.
PrintAsks toPdf(const QString &pdf, std::function<void(CPrintDialogEx &)> options = {})
{
    PrintAsks asks;
    // The functions are called long after toPdf() has returned, so they capture the path and the
    // option function by value.
    asks.options = [options](CPrintDialogEx &dialog) {
        // The default argument is an empty std::function, and calling that would throw.
        if (options)
            options(dialog);
        // Nobody is there to press OK, so the dialog is accepted here. Accepting also stores the
        // options in the print profile.
        dialog.accept();
        return true;
    };
    // Takes the place of the system's printer dialog and points the printer at a file. Returning
    // true means OK; false counts as a cancel, as the orientation test uses it.
    asks.printer = [pdf](QPrinter &printer, QWidget *, bool) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    return asks;
}

} // namespace

class PrintWiringTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDataRoot> root;
    std::unique_ptr<test::ScopedTimeZone> tz;
    ManualClock clock{0};
    std::unique_ptr<Registry> registry;
    std::unique_ptr<ConfigState> config;
    RecordingMessageService messages;
    std::unique_ptr<ScopedMessageService> installed;

    // Opens a sheet of fixed size and waits until its month page has loaded at least once, so that
    // printing finds the records. It uses the objects made by init(), and reads whatever the test
    // has stored or configured before the call.
    std::unique_ptr<CCalendarSheet> makeSheet()
    {
        auto sheet = std::make_unique<CCalendarSheet>(
            CalendarSheetServices{*config, clock, *registry, std::filesystem::path(ARTWORK_FOLDER)});
        sheet->resize(900, 650);
        sheet->show();
        CCalendarTemplate *page = sheet->activeMonthPage();
        // On failure QTRY_VERIFY leaves the enclosing function with a plain return, which will not
        // compile in a function that returns a pointer. The lambda gives it a void function to
        // leave; the failure is still recorded and the sheet is returned all the same.
        [&] { QTRY_VERIFY(page->loadsShown() > 0); }();
        return sheet;
    }

    // Only makes the path, creating neither the file nor its folders. The failure test depends on
    // that.
    QString pdfPath(const char *name) const { return QString::fromStdString((root->path() / name).string()); }

private slots:
    void init()
    {
        root = std::make_unique<test::TempDataRoot>();
        tz = std::make_unique<test::ScopedTimeZone>(test::kNewYork);
        // 10:00 on 16 March 2005 in New York is 15:00 UTC, as summer time had not yet begun. The
        // zone must be set before this line.
        clock.set(*localToEpoch(LocalFields{2005, 3, 16, 10, 0, 0}));
        registry = std::make_unique<Registry>(Registry::defaultFile());
        config = std::make_unique<ConfigState>();
        config->programFolder = root->path();
        config->sharedFolders.load(root->path());
        config->DisplayedYear = 2005;
        // These settings decide what the month page shows, and the tests look for it on paper:
        // without ShowWeekNumbers, for example, the search for weeks 9 to 13 would have nothing to
        // find.
        auto &r = config->record;
        r.ViewCurrentMonthAtStart = 1;
        r.ShowOccasionMessages = 1;
        r.ShowHolidayNames = 1;
        r.ShowWeekNumbers = 1;
        r.TileFont.height = -11;
        messages.clear();
        installed = std::make_unique<ScopedMessageService>(&messages);
    }

    // The reverse of init(), so the data root outlives everything that works under it.
    void cleanup()
    {
        installed.reset();
        config.reset();
        registry.reset();
        tz.reset();
        root.reset();
    }

    void monthPageToPdf()
    {
        const auto occasion = test::sampleOccasion(DateFields{2005, 3, 22, 0, 0, 0}, 'O', 0, "Dentist");
        // Stored before the sheet is made, so the first load of the page already includes it.
        QVERIFY(appendOccasion(PairLocation::ofYear(root->path(), 2005), occasion).ok);
        auto sheet = makeSheet();
        CCalendarTemplate *page = sheet->activeMonthPage();
        QCOMPARE(page->month(), 3);
        page->commentEdit()->setStoredText("Bring the cake");

        const QString pdf = pdfPath("march.pdf");
        printActivePage(*sheet, *registry, toPdf(pdf));
        // The description may be evaluated even when the check passes, and front() on an empty
        // list is undefined, hence the second test for emptiness.
        QVERIFY2(messages.texts().empty(), messages.texts().empty() ? "" : messages.texts().front().c_str());
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("March 2005")), qPrintable(text));
        // The captions are read from the page and not written out here, so the check follows
        // whatever the first and last columns show.
        QVERIFY(text.contains(page->caption(0)->text().trimmed()));
        QVERIFY(text.contains(page->caption(6)->text().trimmed()));
        QVERIFY(text.contains(QStringLiteral("Dentist")));
        QVERIFY(text.contains(QStringLiteral("Bring the cake")));
        QVERIFY(text.contains(QStringLiteral("vantorel-calendar.example.org")));
        // The week numbers of March 2005 run from 9 to 13.
        for (const char *week : {" 9", "10", "11", "12", "13"})
            QVERIFY2(text.contains(QString::fromLatin1(week)), week);

        // Without occasions, title or comments those stay off the paper;
        // at 50 % the captions are cut to their first letter.
        const QString plain = pdfPath("plain.pdf");
        // Stretch must be unchecked before the size is chosen, because it holds the size at 100 %
        // and disables the box. Index 2 is the 50 % entry.
        printActivePage(*sheet, *registry, toPdf(plain, [](CPrintDialogEx &d) {
            d.check(CPrintDialogEx::IdOccasions)->setChecked(false);
            d.check(CPrintDialogEx::IdMonthTitle)->setChecked(false);
            d.check(CPrintDialogEx::IdComments)->setChecked(false);
            d.check(CPrintDialogEx::IdStretch)->setChecked(false);
            d.sizeBox()->setCurrentIndex(2);
        }));
        const QString bare = pdfText(plain);
        QVERIFY(!bare.contains(QStringLiteral("Dentist")));
        QVERIFY(!bare.contains(QStringLiteral("March")));
        QVERIFY(!bare.contains(QStringLiteral("Bring the cake")));
        // The whole caption must be gone from the paper, since only its first letter is left at
        // this size.
        QVERIFY(!bare.contains(page->caption(0)->text().trimmed()));
        // The registry keeps the index of the chosen size, here 2, and not the percentage 50.
        QCOMPARE(registry->queryDWord(RegRoot::User, "Software\\Marrowind\\Vantorel Calendar\\PrintDlgEx", "Ratio"),
                 std::optional<std::uint32_t>(2));
    }

    void bottomRightTitleOverTheWallpaper()
    {
        const std::filesystem::path picture = root->path() / "paper.png";
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(0xCC, 0xEE, 0xFF));
        QVERIFY(image.save(QString::fromStdString(picture.string())));
        // Set before makeSheet(), so that the sheet starts with the wallpaper on and the
        // "Background" box is enabled when the dialog opens.
        config->record.WallpaperOn = 1;
        config->record.WallpaperPosition = 1; // tiled
        config->record.WallpaperPath = picture.string();
        auto sheet = makeSheet();
        // Counts the lines listed by pdfimages, not the images themselves. The heading lines are
        // counted too, but they are the same for both files, so comparing two counts still tells
        // which has more images.
        const auto imageCount = [](const QString &pdf) {
            QProcess images;
            images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
            images.waitForFinished(30000);
            return QString::fromUtf8(images.readAllStandardOutput()).count(QLatin1Char('\n'));
        };
        // Prints with the background explicitly on or off. The box has to be set both ways,
        // because the dialog remembers the choice of the previous print.
        const auto printWith = [&](const char *name, bool background) {
            const QString pdf = pdfPath(name);
            printActivePage(*sheet, *registry, toPdf(pdf, [background](CPrintDialogEx &d) {
                // A failed check here leaves only this function, not the test, but the failure is
                // still recorded.
                QVERIFY(d.check(CPrintDialogEx::IdBackground)->isEnabled());
                d.check(CPrintDialogEx::IdBackground)->setChecked(background);
                // Index 1 is "Bottom-right", which also takes the comments off the page.
                d.positionBox()->setCurrentIndex(1);
            }));
            return pdf;
        };
        const QString with = printWith("wallpaper.pdf", true);
        const QString without = printWith("plain.pdf", false);
        QVERIFY(messages.texts().empty());
        QVERIFY(pdfText(with).contains(QStringLiteral("March 2005")));
        // The holiday pictures are in both; the wallpaper's copies only in one.
        QVERIFY2(imageCount(with) > imageCount(without),
                 qPrintable(QStringLiteral("%1 %2").arg(imageCount(with)).arg(imageCount(without))));
    }

    void frameAndMenuPrintTheShownPage()
    {
        SilentSoundPlayer sound;
        CMainFrame frame(CMainFrame::Services{clock, *registry, *config, sound});
        QVERIFY(frame.create());
        auto sheet = makeSheet();
        const QString pdf = pdfPath("frame.pdf");
        QString previewed;
        PrintAsks asks = toPdf(pdf);
        // Takes the place of the preview window. It hands a PDF printer to the paint function it
        // was given, which draws the page at once, so the text can be read back as soon as paint()
        // returns.
        asks.preview = [&](QPrinter &printer, QWidget *, const std::function<void(QPrinter *)> &paint) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfPath("preview.pdf"));
            paint(&printer);
            previewed = pdfText(pdfPath("preview.pdf"));
        };
        // Connects both ways in, the frame's print command and the sheet's menu, so it has to run
        // before either is used below.
        wirePrinting(*sheet, frame, *registry, asks);

        // "&Print" is offered, "Print Pre&view" right after it.
        QAction *print = sheet->menuAction(CCalendarSheet::MenuPrint);
        QVERIFY(print->isEnabled());
        const QList<QAction *> file = sheet->fileMenu()->actions();
        const qsizetype at = file.indexOf(print);
        // Checked before the next entry is fetched, as file[at + 1] would otherwise reach past the
        // end of the list.
        QVERIFY(at >= 0 && at + 1 < file.size());
        QAction *preview = file[at + 1];
        QCOMPARE(preview->data().toInt(), kMenuPrintPreview);

        // The tray's print entry and Ctrl+P reach the frame as FrameCmd::Print.
        frame.runMenuCommand(FrameCmd::Print);
        QVERIFY2(pdfText(pdf).contains(QStringLiteral("March 2005")), qPrintable(pdfText(pdf)));
        preview->trigger();
        QVERIFY(previewed.contains(QStringLiteral("March 2005")));
        QVERIFY(messages.texts().empty());
    }

    void dayViewPrintsTheDay()
    {
        const auto occasion = test::sampleOccasion(DateFields{2005, 3, 22, 0, 0, 0}, 'O', 0, "Dentist");
        QVERIFY(appendOccasion(PairLocation::ofYear(root->path(), 2005), occasion).ok);
        auto sheet = makeSheet();
        CCalendarTemplate *page = sheet->activeMonthPage();
        // enterDayView() takes a tile of the month grid and not a day of the month, so the 22nd is
        // first looked up in the grid.
        page->enterDayView(page->content().grid.tileForDay(22));
        // The lines of the day appear only after a load, and printing before it would leave
        // "Dentist" off the page.
        QTRY_VERIFY(!page->dayViewTable()->content().lines.empty());
        const QString pdf = pdfPath("day.pdf");
        printActivePage(*sheet, *registry, toPdf(pdf));
        const QString text = pdfText(pdf);
        // The column headings, the day, its occasion and the month title must all be on paper.
        for (const char *word : {"Time", "Message", "Notify", "22", "Dentist", "March 2005"})
            QVERIFY2(text.contains(QString::fromLatin1(word)), word);
    }

    void failuresAreReported()
    {
        auto sheet = makeSheet();
        // The folders in this path do not exist, so the PDF file cannot be created and printing
        // cannot begin. Exactly one message is expected.
        PrintAsks asks = toPdf(pdfPath("no/such/folder/x.pdf"));
        printActivePage(*sheet, *registry, asks);
        QCOMPARE(messages.texts(), std::vector<std::string>{"Error beginning document."});
    }

    void cancelKeepsTheStoredOrientation()
    {
        auto sheet = makeSheet();
        PrintProfile stored;
        // In the profile 2 stands for landscape and 1 for portrait, as the checks below show.
        stored.orientation = 2;
        QVERIFY(savePrintProfile(*registry, stored));
        PrintAsks asks = toPdf(pdfPath("o.pdf"));
        bool sawLandscape = false;
        asks.printer = [&](QPrinter &printer, QWidget *, bool) {
            // Read before the hook changes anything, to show that the printer already has the
            // stored orientation when the user is asked.
            sawLandscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
            printer.setPageOrientation(QPageLayout::Portrait);
            // The orientation was changed to portrait just before, but a cancel must discard that,
            // so the profile still holds 2 afterwards.
            return false;
        };
        printActivePage(*sheet, *registry, asks);
        QVERIFY(sawLandscape);
        QCOMPARE(loadPrintProfile(*registry).orientation, 2);

        // The same change to portrait, this time confirmed with true, so the profile moves from 2
        // to 1.
        asks.printer = [&](QPrinter &printer, QWidget *, bool) {
            printer.setPageOrientation(QPageLayout::Portrait);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfPath("o.pdf"));
            return true;
        };
        printActivePage(*sheet, *registry, asks);
        QCOMPARE(loadPrintProfile(*registry).orientation, 1);
    }

    // Opens the options dialog three times against one registry. The first starts from the
    // defaults and the others from a stored profile, so the blocks depend on their order, and each
    // dialog is destroyed before the next is made.
    void dialogRules()
    {
        {
            // The second argument says whether there is a wallpaper to print. With false,
            // "Background" stays disabled.
            CPrintDialogEx dialog(*registry, false);
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Print"));
            for (QWidget *w : dialog.findChildren<QWidget *>()) {
                if (qobject_cast<QCheckBox *>(w) || qobject_cast<QComboBox *>(w))
                    QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
            }
            // Stretch (on by default) forces 100 % and greys the size.
            QCOMPARE(dialog.sizeBox()->currentText(), QStringLiteral("100%"));
            QVERIFY(!dialog.sizeBox()->isEnabled());
            dialog.check(CPrintDialogEx::IdStretch)->setChecked(false);
            QVERIFY(dialog.sizeBox()->isEnabled());
            // Bottom-right takes the comments' corner.
            QVERIFY(dialog.check(CPrintDialogEx::IdComments)->isChecked());
            dialog.positionBox()->setCurrentIndex(1);
            QVERIFY(!dialog.check(CPrintDialogEx::IdComments)->isChecked());
            QVERIFY(!dialog.check(CPrintDialogEx::IdComments)->isEnabled());
            dialog.positionBox()->setCurrentIndex(0);
            QVERIFY(dialog.check(CPrintDialogEx::IdComments)->isEnabled());
            // No month title: no position, no year.
            dialog.check(CPrintDialogEx::IdMonthTitle)->setChecked(false);
            QVERIFY(!dialog.positionBox()->isEnabled());
            QVERIFY(!dialog.check(CPrintDialogEx::IdYear)->isEnabled());
            QVERIFY(!dialog.check(CPrintDialogEx::IdBackground)->isEnabled());
            // The size entries are 100 %, 75 % and 50 %, so index 1 gives a printSize of 75 in the
            // options and a ratio of 1 in the profile.
            dialog.sizeBox()->setCurrentIndex(1);
            dialog.accept();
            QCOMPARE(dialog.options().monthTitlePosition, 0);
            QCOMPARE(dialog.options().printSize, 75);
            const PrintProfile kept = loadPrintProfile(*registry);
            QCOMPARE(kept.monthTitle, 0);
            QCOMPARE(kept.ratio, 1);
            QCOMPARE(kept.stretch, 0);
        }
        PrintProfile stored;
        stored.ratio = 2;
        stored.stretch = 0;
        stored.background = 1;
        // The stored title value is one more than the index in the position box, because 0 means
        // no title: 2 selects index 1, "Bottom-right".
        stored.monthTitle = 2;
        QVERIFY(savePrintProfile(*registry, stored));
        {
            CPrintDialogEx dialog(*registry, true);
            QCOMPARE(dialog.sizeBox()->currentText(), QStringLiteral("50%"));
            QCOMPARE(dialog.sizeBox()->currentData().toInt(), 50);
            QVERIFY(dialog.check(CPrintDialogEx::IdBackground)->isEnabled());
            QVERIFY(dialog.check(CPrintDialogEx::IdBackground)->isChecked());
            QCOMPARE(dialog.positionBox()->currentText(), QStringLiteral("Bottom-right"));
            // Follows from the stored position alone: the rule that the title takes the comments'
            // corner must also hold when the dialog opens.
            QVERIFY(!dialog.check(CPrintDialogEx::IdComments)->isChecked());
        }
        {
            // Without the wallpaper the stored "Background" is neither shown nor used.
            CPrintDialogEx dialog(*registry, false);
            QVERIFY(!dialog.check(CPrintDialogEx::IdBackground)->isEnabled());
            QVERIFY(!dialog.check(CPrintDialogEx::IdBackground)->isChecked());
            dialog.accept();
            QVERIFY(!dialog.background());
        }
    }

    void listPagesToPdf()
    {
        const std::filesystem::path user = root->path() / "user";
        std::filesystem::create_directories(user);
        config->userFolder = user.string() + "/";
        TodoLoad none;
        none.file = user / kTodoFileName;
        QVERIFY(saveTodoList(none, {{"Buy milk", TodoPriority::Normal}, {"Call Ann", TodoPriority::High}}));
        CTodoListDlg todo(*config);
        todo.show();
        // Two tasks make three rows, because the list ends with a placeholder row for a new task.
        // The placeholder belongs to the screen and must not be printed, as checked below.
        QTRY_COMPARE(todo.list()->topLevelItemCount(), 3);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath("todo.pdf"));
        QVERIFY(todo.print(printer).done());
        const QString tasks = pdfText(pdfPath("todo.pdf"));
        QVERIFY2(tasks.contains(QStringLiteral("Buy milk")) && tasks.contains(QStringLiteral("Call Ann")),
                 qPrintable(tasks));
        QVERIFY(!tasks.contains(QString::fromLatin1(kTodoPlaceholderText)));

        // The event file must exist before the dialog is created, so that its list has the one row
        // waited for.
        test::writeFile(eventFilePath(user, EventFile::Daily), encodeToBytes(makeDailyEvent(7, 30, "wake up")));
        CRecurringDlg recurring(*config, clock, *registry);
        recurring.show();
        QTRY_COMPARE(recurring.list()->topLevelItemCount(), 1);
        // The same printer serves both lists. Only the file name changes, so that the second print
        // does not overwrite the first.
        printer.setOutputFileName(pdfPath("recurring.pdf"));
        QVERIFY(recurring.print(printer).done());
        const QString rows = pdfText(pdfPath("recurring.pdf"));
        for (const char *word : {"Frequency", "Next Date", "Daily", "wake up"})
            QVERIFY2(rows.contains(QString::fromLatin1(word)), word);
    }
};

QTEST_MAIN(PrintWiringTest)
#include "printwiring_test.moc"
