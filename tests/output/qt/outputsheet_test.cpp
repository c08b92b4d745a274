// The Output Occasions sheet over a prepared user folder.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "output/qt/fileviewer.h"
#include "output/qt/outputsheet.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "platform/messagebox.h"
#include "platform/registry.h"
#include "settings/configuration.h"
#include "settings/registrylayout.h"
#include "store/occasiondb.h"
#include "store/occasionpair.h"
#include "support/samplerecords.h"
#include "support/testsupport.h"

using namespace vt;

// Drives the Output Occasions sheet from its controls to the written file, the printed PDF and the
// stored options. The save dialog, the viewer and the print dialog are replaced by callbacks that
// read savePath, viewerWorks and pdfPath, so a test steers them by setting these members before it
// calls accept(). The callbacks look at the members when they are called, which lets one sheet go
// through several outcomes in a row. Afterwards the tests look at the recorded messages, the
// files, the viewer calls and whether the options reached the registry.
class OutputSheetTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDataRoot> root;
    std::unique_ptr<test::ScopedTimeZone> tz;
    ManualClock clock{0};
    std::unique_ptr<Registry> registry;
    std::unique_ptr<ConfigState> config;
    RecordingMessageService messages;
    std::unique_ptr<ScopedMessageService> installed;
    // What the save dialog returns; empty means that it was cancelled.
    QString savePath;
    // One entry per viewer call, in the form "file | viewer | folder".
    QStringList opened;
    // The answer the viewer callback gives; false means that it could not be started.
    bool viewerWorks = true;
    // Where the printer writes its PDF; empty means that the print dialog was cancelled.
    QString pdfPath;

    // The text of a PDF, pages separated by form feeds.
    static QString pdfText(const QString &pdf)
    {
        QProcess p;
        // The final "-" sends the text to standard output, and -layout keeps words of one line
        // together as they stand on the page.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Also false when the tool cannot be started. The empty text then gives no pages, and the
        // page count in the test fails.
        if (!p.waitForFinished(30000))
            return QString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Each call builds a new sheet, which is how a test sees what a stored option does to the next
    // one. The callbacks capture this, so a sheet must not outlive the test object.
    std::unique_ptr<COutputOccasionSheet> makeSheet()
    {
        return std::make_unique<COutputOccasionSheet>(
            COutputOccasionSheet::Services{*config, clock, *registry, [this](QWidget *, bool) { return savePath; },
                                           [this](const QString &file, const QString &viewer, const QString &folder) {
                                               // Noted before the answer is given, so a viewer that
                                               // fails to start is recorded as well.
                                               opened << file + " | " + viewer + " | " + folder;
                                               return viewerWorks;
                                           },
                                           [this](QWidget *) -> std::unique_ptr<QPrinter> {
                                               if (pdfPath.isEmpty())
                                                   return nullptr; // the print dialog was cancelled
                                               // Printing to a PDF file needs no printer on the
                                               // machine and leaves text that can be read back.
                                               auto printer = std::make_unique<QPrinter>();
                                               printer->setOutputFormat(QPrinter::PdfFormat);
                                               printer->setOutputFileName(pdfPath);
                                               return printer;
                                           }});
    }

    template <typename W>
    static W *control(QWidget &w, int id)
    {
        // Searches all descendants, so controls on either tab are found from the sheet itself.
        return w.findChild<W *>(QString::number(id));
    }

    static QStringList names(QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    // The options key is absent after init, so its presence shows that a sheet stored its options.
    // This holds only in tests that do not create the key themselves. It is opened for reading and
    // not created, so that asking does not change the answer.
    bool optionsStored()
    {
        return registry->open(RegRoot::Machine, RegLayout::OutputOptionsKey, RegKey::Access::Read).has_value();
    }

private slots:
    void init()
    {
        root = std::make_unique<test::TempDataRoot>();
        tz = std::make_unique<test::ScopedTimeZone>(test::kNewYork);
        // The date shows up again in the footer of the printed report as 3/7/05. The time zone
        // above has to be set before this conversion.
        clock.set(localToEpoch(LocalFields{2005, 3, 7, 10, 0, 0}).value());
        registry = std::make_unique<Registry>(Registry::defaultFile());
        config = std::make_unique<ConfigState>();
        config->programFolder = root->path();
        config->sharedFolders.load(root->path());
        // The sheet takes its year box from the displayed year.
        config->DisplayedYear = 2005;
        // Qt Test runs all slots on one object, so these members would otherwise carry over what
        // the slot before left in them.
        messages.clear();
        opened.clear();
        viewerWorks = true;
        savePath.clear();
        pdfPath.clear();
        installed = std::make_unique<ScopedMessageService>(&messages);
        // The characters & and < tell the two file formats apart: HTML has to escape them, text
        // keeps them. The time of 9:30 is used by the printed report.
        QVERIFY(appendOccasion(PairLocation::ofYear(root->path(), 2005),
                               test::sampleOccasion({2005, 3, 5, 9, 30, DateFlag::HasTime}, 'M', 1, "Team & <co>"))
                    .ok);
    }

    void cleanup()
    {
        // Messages stop being recorded before the objects behind the sheet go, and the folder goes
        // last.
        installed.reset();
        config.reset();
        registry.reset();
        tz.reset();
        root.reset();
    }

    void defaultsAndStoredColumns()
    {
        // Nothing is stored yet, so this sheet shows the defaults: a text file, to be saved, with
        // three columns.
        auto sheet = makeSheet();
        QCOMPARE(sheet->windowTitle(), QStringLiteral("Output Occasions"));
        QCOMPARE(sheet->tabs()->tabText(1), QStringLiteral("Columns and Headers"));
        QCOMPARE(names(control<QListWidget>(*sheet, COutputOccasionSheet::IdCurrent)),
                 (QStringList{"Day", "Time", "Message"}));
        QCOMPARE(names(control<QListWidget>(*sheet, COutputOccasionSheet::IdAvailable)),
                 (QStringList{"Occasion", "Notify"}));
        QVERIFY(control<QRadioButton>(*sheet, COutputOccasionSheet::IdTextFile)->isChecked());
        QVERIFY(control<QRadioButton>(*sheet, COutputOccasionSheet::IdSave)->isChecked());
        // Colours do not apply to a text file, which is the default choice.
        QVERIFY(!control<QPushButton>(*sheet, COutputOccasionSheet::IdTextColor)->isEnabled());
        QCOMPARE(control<QLineEdit>(*sheet, COutputOccasionSheet::IdYear)->text(), QStringLiteral("2005"));
        // The edit field gives its lines back with a bare \n.
        QVERIFY(control<QPlainTextEdit>(*sheet, COutputOccasionSheet::IdPreview)
                    ->toPlainText()
                    .startsWith(QStringLiteral("Year of 2005\n")));

        auto key = registry->create(RegRoot::Machine, RegLayout::OutputOptionsKey);
        // Message has 1, Day 2 and Occasion 3; Time is 0. Notify is left unwritten and ends up
        // among the available columns, just as the 0 does.
        QVERIFY(key && key->setDWord("Day", 2) && key->setDWord("Message", 1) && key->setDWord("Time", 0) &&
                key->setDWord("Occasion", 3));
        auto stored = makeSheet();
        auto *current = control<QListWidget>(*stored, COutputOccasionSheet::IdCurrent);
        auto *available = control<QListWidget>(*stored, COutputOccasionSheet::IdAvailable);
        QCOMPARE(names(current), (QStringList{"Message", "Day", "Occasion"}));
        QCOMPARE(names(available), (QStringList{"Time", "Notify"}));

        // Add, then Move Up; the buttons follow the selection.
        available->setCurrentRow(1);
        QTest::mouseClick(control<QPushButton>(*stored, COutputOccasionSheet::IdAdd), Qt::LeftButton);
        // An added column goes to the end of the current list.
        QCOMPARE(names(current), (QStringList{"Message", "Day", "Occasion", "Notify"}));
        current->setCurrentRow(3);
        // Row 3 is the last one, so there is nothing below it to move to.
        QVERIFY(!control<QPushButton>(*stored, COutputOccasionSheet::IdMoveDown)->isEnabled());
        QTest::mouseClick(control<QPushButton>(*stored, COutputOccasionSheet::IdMoveUp), Qt::LeftButton);
        QCOMPARE(names(current), (QStringList{"Message", "Day", "Notify", "Occasion"}));
    }

    void viewWritesTheFileAndStoresTheOptions()
    {
        auto sheet = makeSheet();
        control<QRadioButton>(*sheet, COutputOccasionSheet::IdHtmlFile)->click();
        control<QRadioButton>(*sheet, COutputOccasionSheet::IdView)->setChecked(true);
        // accept() is called directly in place of a click on OK.
        sheet->accept();
        QCOMPARE(sheet->result(), int(QDialog::Accepted));
        // For viewing no name is asked: the file goes to vtcal.htm in the program folder.
        const std::string html = test::readFile(root->path() / "vtcal.htm");
        QVERIFY(html.find("Team &amp; &lt;co&gt;") != std::string::npos);
        // The middle part is empty because no viewer was set, so the callback gets an empty name
        // for it.
        QCOMPARE(opened, QStringList{QString::fromStdString((root->path() / "vtcal.htm").string()) + " |  | " +
                                     QString::fromStdString(root->path().string())});
        const auto options = loadOutputOptions(*registry);
        // 1 belongs to the HTML file; the printer test below ends with 2.
        QCOMPARE(options.outputTo, 1);
        QCOMPARE(options.view, 1);

        // A viewer that cannot be started says so.
        viewerWorks = false;
        // No control is touched here. The new sheet has View from the options stored just before;
        // with the default Save it would have asked for a name and never reached the viewer.
        auto again = makeSheet();
        again->accept();
        QCOMPARE(messages.texts(), std::vector<std::string>{kViewerNotUsable});
    }

    void failuresKeepTheSheetOpenAndStoreNothing()
    {
        auto sheet = makeSheet();
        auto *months = control<QLineEdit>(*sheet, COutputOccasionSheet::IdMonthsText);
        // Typed key by key, since typing into the box is what selects the Months button by itself.
        QTest::keyClicks(months, QStringLiteral("13"));
        QVERIFY(control<QRadioButton>(*sheet, COutputOccasionSheet::IdMonths)->isChecked());
        sheet->accept();
        QCOMPARE(messages.texts(), std::vector<std::string>{"The selected months are invalid. (13)"});
        // The refused text is left selected, so the next key replaces it.
        QCOMPARE(months->selectedText(), QStringLiteral("13"));
        QVERIFY(!optionsStored());

        // A cancelled save dialog stays.
        months->setText(QStringLiteral("3"));
        messages.clear();
        sheet->accept();
        QVERIFY(messages.texts().empty());
        QVERIFY(!optionsStored());

        // The overwrite question is about the name with its suffix.
        test::writeFile(root->path() / "year.txt", "earlier");
        savePath = QString::fromStdString((root->path() / "year").string());
        // Answers are queued before accept(), which asks its question while it runs.
        messages.script({MsgResult::No});
        sheet->accept();
        QCOMPARE(messages.texts(), std::vector<std::string>{"year.txt already exists.\nDo you want to replace it?"});
        QCOMPARE(test::readFile(root->path() / "year.txt"), std::string("earlier"));
        QVERIFY(!optionsStored());

        // A file that cannot be written: its message, no viewing, nothing stored.
        savePath = QString::fromStdString((root->path() / "missing" / "year.txt").string());
        messages.clear();
        sheet->accept();
        QCOMPARE(messages.texts(),
                 std::vector<std::string>{"The file (" + (root->path() / "missing" / "year.txt").string() +
                                          ") could not be created."});
        QVERIFY(!optionsStored());
        // Covers the whole test up to here: none of the four failed attempts reached the viewer.
        QVERIFY(opened.isEmpty());

        // Saved: the question, then the file is opened.
        messages.clear();
        // The first Yes replaces year.txt, the second one opens it.
        messages.script({MsgResult::Yes, MsgResult::Yes});
        savePath = QString::fromStdString((root->path() / "year").string());
        sheet->accept();
        QCOMPARE(sheet->result(), int(QDialog::Accepted));
        QVERIFY(test::readFile(root->path() / "year.txt").find("Team & <co>") != std::string::npos);
        QCOMPARE(opened.size(), 1);
        QVERIFY(optionsStored());
    }

    void printerPrintsTheLineReport()
    {
        QVERIFY(appendOccasion(PairLocation::ofYear(root->path(), 2005),
                               test::sampleOccasion({2005, 1, 9, 0, 0, 0}, 'B', 1, "Anna"))
                    .ok);
        auto sheet = makeSheet();
        control<QRadioButton>(*sheet, COutputOccasionSheet::IdPrinter)->click();
        QVERIFY(!control<QRadioButton>(*sheet, COutputOccasionSheet::IdSave)->isEnabled());
        control<QCheckBox>(*sheet, COutputOccasionSheet::IdPageBreak)->setChecked(true);
        // The months are in falling order, with an empty one in the middle, so the test sees that
        // the report follows the typed order.
        control<QLineEdit>(*sheet, COutputOccasionSheet::IdMonthsText)->setText(QStringLiteral("3,2,1"));
        control<QRadioButton>(*sheet, COutputOccasionSheet::IdMonths)->setChecked(true);

        // A cancelled print dialog stays and stores nothing.
        sheet->accept();
        QVERIFY(!optionsStored());
        // A dialog that was never closed also reports Rejected, since that is its starting value.
        QCOMPARE(sheet->result(), int(QDialog::Rejected));

        pdfPath = QString::fromStdString((root->path() / "report.pdf").string());
        sheet->accept();
        // The messages were not cleared in between, so this covers the cancelled attempt too.
        QCOMPARE(messages.texts(), std::vector<std::string>{});
        QCOMPARE(sheet->result(), int(QDialog::Accepted));
        const QString text = pdfText(pdfPath);
        // Each page ends with a form feed. Skipping empty parts drops the piece after the last one
        // and the page without text, so three printed pages leave two here.
        const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        // March; February's page stays empty (no text); January with the footer.
        QCOMPARE(pages.size(), 2);
        QVERIFY2(pages[0].contains(QStringLiteral("Year of 2005")), qPrintable(text));
        QVERIFY(pages[0].contains(QStringLiteral("March")));
        QVERIFY(pages[0].contains(QStringLiteral("Team & <co>")));
        QVERIFY(pages[0].contains(QStringLiteral("9:30 AM")));
        QVERIFY(pages[1].contains(QStringLiteral("January")));
        QVERIFY(pages[1].contains(QStringLiteral("Anna")));
        QVERIFY(pages[1].contains(QStringLiteral("Created 3/7/05")));
        QCOMPARE(loadOutputOptions(*registry).outputTo, 2);
    }
};

// Printing and widgets need the application object that this main() creates.
QTEST_MAIN(OutputSheetTest)
#include "outputsheet_test.moc"
