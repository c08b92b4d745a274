// The Find Occasions window over a prepared user folder.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include "notify/framemessages.h"
#include "notify/qt/trayicon.h"
#include "output/qt/finddialog.h"
#include "output/storedoptions.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "platform/messagebox.h"
#include "platform/registry.h"
#include "settings/configuration.h"
#include "store/events.h"
#include "store/occasiondb.h"
#include "store/occasionpair.h"
#include "support/samplerecords.h"
#include "support/testsupport.h"

using namespace vt;

// Drives the Find Occasions window against a temporary data folder, a clock set by hand, a
// registry and a message service that records instead of showing. Qt Test calls init before each
// test slot and cleanup after it, so both slots start from an empty folder. One slot looks at the
// controls and at the options that a search stores; the other writes records, searches for them
// and follows the rows through sorting, double clicks and refused input. The metatype declared
// here lets a FindResult travel in a QVariant, which the signal spy relies on.
Q_DECLARE_METATYPE(vt::FindResult)

class FindDialogTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDataRoot> root;
    std::unique_ptr<test::ScopedTimeZone> tz;
    // Starts at zero only until init sets the wanted local time.
    ManualClock clock{0};
    std::unique_ptr<Registry> registry;
    std::unique_ptr<ConfigState> config;
    RecordingMessageService messages;
    // Points at messages, which is declared earlier and therefore outlives it.
    std::unique_ptr<ScopedMessageService> installed;

    template <typename W>
    static W *control(QWidget &dialog, int id)
    {
        // The controls carry their decimal id as object name. findChild gives null when the id or
        // the type W does not fit, so both must be right before the result is used.
        return dialog.findChild<W *>(QString::number(id));
    }

    // Has to return void, since QVERIFY leaves the function with a plain return when it fails.
    void add(const PairLocation &pair, const OccasionRecord &r) { QVERIFY(appendOccasion(pair, r).ok); }

    // Joins the three columns of each row from top to bottom, so one comparison covers the texts
    // and their order. An empty column still leaves its separators.
    static QStringList rows(QTreeWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const auto *item = list->topLevelItem(i);
            out << item->text(0) + " | " + item->text(1) + " | " + item->text(2);
        }
        return out;
    }

private slots:
    void init()
    {
        // The spy needs the type registered to keep the signal's argument.
        qRegisterMetaType<vt::FindResult>();
        root = std::make_unique<test::TempDataRoot>();
        // The zone must be in force before the next line, which turns 10:00 local time into an
        // epoch value.
        tz = std::make_unique<test::ScopedTimeZone>(test::kNewYork);
        clock.set(localToEpoch(LocalFields{2005, 3, 16, 10, 0, 0}).value());
        registry = std::make_unique<Registry>(Registry::defaultFile());
        config = std::make_unique<ConfigState>();
        config->programFolder = root->path();
        // The program folder and the shared folders are the same temporary folder, so records
        // written under root are the ones the window searches.
        config->sharedFolders.load(root->path());
        messages.clear();
        installed = std::make_unique<ScopedMessageService>(&messages);
    }

    void cleanup()
    {
        // Taken down in the reverse order of init: the message service first, and the folder last,
        // after everything that was set up on top of it.
        installed.reset();
        config.reset();
        registry.reset();
        tz.reset();
        root.reset();
    }

    void controlsListsAndOptions()
    {
        CFindDialog dialog({*config, clock, *registry});
        dialog.showOver(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Find Occasions"));
        QVERIFY(!dialog.isModal());
        auto *first = control<QComboBox>(dialog, CFindDialog::IdFirstYear);
        // The list runs from 1997 to 2015 with both ends, which is 19 entries.
        QCOMPARE(first->count(), 2015 - 1997 + 1);
        QCOMPARE(first->itemText(0), QStringLiteral("1997"));
        // The year chosen at the start is that of the clock, which init set to March 2005.
        QCOMPARE(first->currentText(), QStringLiteral("2005"));
        QCOMPARE(control<QLineEdit>(dialog, CFindDialog::IdText)->maxLength(), 40);
        QCOMPARE(first->lineEdit()->maxLength(), 4);
        QCOMPARE(control<QCheckBox>(dialog, CFindDialog::IdMeeting)->text(), QStringLiteral("Meeting"));
        // Every control can be told apart by a screen reader.
        for (QWidget *w : dialog.findChildren<QWidget *>()) {
            if (qobject_cast<QCheckBox *>(w) || qobject_cast<QPushButton *>(w) || qobject_cast<QComboBox *>(w) ||
                qobject_cast<QLineEdit *>(w) || qobject_cast<QTreeWidget *>(w)) {
                // The edit field inside a combo box is a child of that box and is skipped. Other
                // line edits pass without a name of their own; check boxes, buttons, combo boxes
                // and the tree must have one.
                if (!qobject_cast<QComboBox *>(w->parentWidget()))
                    QVERIFY2(!w->accessibleName().isEmpty() || qobject_cast<QLineEdit *>(w),
                             qPrintable(w->objectName()));
            }
        }
        // Only the height can change.
        QCOMPARE(dialog.minimumWidth(), dialog.maximumWidth());

        // Find stores the options; the hidden "Daily" keeps its stored value.
        auto key = registry->create(RegRoot::Machine, "Software\\Marrowind\\Vantorel Calendar\\FindOccasions");
        // Written before the second window is made, so the stored 0 is there for it to keep.
        QVERIFY(key && key->setDWord("Daily", 0));
        CFindDialog again({*config, clock, *registry});
        control<QCheckBox>(again, CFindDialog::IdWholeWord)->setChecked(true);
        control<QCheckBox>(again, CFindDialog::IdBirthday)->setChecked(false);
        // find() is called on a window that was never shown; storing the options does not depend
        // on it being visible.
        again.find();
        // Read back through the registry and not from the controls, so this shows what a later
        // window would get.
        const FindOptions stored = loadFindOptions(*registry);
        QVERIFY(stored.wholeWord);
        QVERIFY(!stored.birthdays);
        QVERIFY(!stored.daily);
    }

    void searchListsSortsAndOpens()
    {
        const auto home = root->path();
        // Appended with March before January. The unsorted result list below keeps this order, so
        // it follows the file and not the date.
        add(PairLocation::ofYear(home, 2005), test::sampleOccasion({2005, 3, 7, 0, 0, 0}, 'M', 1, "tea with Bob"));
        add(PairLocation::ofYear(home, 2005), test::sampleOccasion({2005, 1, 2, 0, 0, 0}, 'B', 1, "Tea party"));
        add(PairLocation::annual(home), test::sampleOccasion({2005, 11, 30, 0, 0, 0}, 'A', 1, "Anni tea"));
        // Daily events have a file of their own, written here as encoded bytes instead of through
        // add.
        test::writeFile(eventFilePath(home, EventFile::Daily), encodeToBytes(makeDailyEvent(7, 30, "Tea time")));

        CFindDialog dialog({*config, clock, *registry});
        dialog.showOver(nullptr);
        auto *list = control<QTreeWidget>(dialog, CFindDialog::IdResults);
        auto *status = control<QLabel>(dialog, CFindDialog::IdStatus);
        // Upper case on purpose: with the default options all four spellings must match.
        control<QLineEdit>(dialog, CFindDialog::IdText)->setText(QStringLiteral("TEA"));
        // A real click covers the connection of the button; the later searches call find()
        // directly.
        QTest::mouseClick(control<QPushButton>(dialog, CFindDialog::IdFind), Qt::LeftButton);
        // Dated records come first, then the annual one, whose year is shown as XXXX, then the
        // daily event with a time in place of a date.
        QCOMPARE(rows(list), (QStringList{"tea with Bob | 3/7/2005 | Meeting", "Tea party | 1/2/2005 | Birthday",
                                          "Anni tea | 11/30/XXXX | Anniversary", "Tea time | 7:30 AM | Daily/Weekly"}));
        QCOMPARE(status->text(), QStringLiteral("4 occasion(s) found."));

        // A header sorts by its text without regard to case; again reverses.
        list->header()->setSortIndicator(0, Qt::AscendingOrder);
        // All but the first text begin with "tea" once case is ignored, so "party", "time" and
        // "with" decide the order.
        list->sortItems(0, Qt::AscendingOrder);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("Anni tea"));
        QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("Tea party"));
        QCOMPARE(list->topLevelItem(2)->text(0), QStringLiteral("Tea time"));
        QCOMPARE(list->topLevelItem(3)->text(0), QStringLiteral("tea with Bob"));

        // The spy is not reset, so its size counts every opening since here. It must stay at 1
        // through all the later double clicks that open nothing.
        QSignalSpy opened(&dialog, &CFindDialog::editOccasionRequested);
        // Rows are looked up by text because sorting changes their index.
        const auto rowOf = [&](const QString &text) { return list->findItems(text, Qt::MatchExactly, 0).value(0); };
        // The signal is emitted directly, which needs no mouse position over the row.
        emit list->itemDoubleClicked(rowOf("Tea party"), 0);
        QCOMPARE(opened.size(), 1);
        // The result names the record by kind, year, offset and text, not by its row in the list.
        const auto result = opened.at(0).at(0).value<FindResult>();
        QCOMPARE(result.kind, FindResult::Kind::Dated);
        QCOMPARE(result.year, 2005);
        QCOMPARE(result.offset, std::int64_t(188));
        QCOMPARE(result.message, std::string("Tea party"));
        QVERIFY(messages.texts().empty());

        // A daily event is answered with a message and does not reach the signal.
        emit list->itemDoubleClicked(rowOf("Tea time"), 0);
        QCOMPARE(messages.texts(), std::vector<std::string>{FindMessage::EventsNotViewable});

        // The record went since the search: the row says so and opens nothing.
        QVERIFY(deleteByContent(PairLocation::ofYear(home, 2005), result.date, "Tea party", 'B').ok);
        // texts() is compared as a whole, so earlier messages have to go first.
        messages.clear();
        emit list->itemDoubleClicked(rowOf("Tea party"), 0);
        QCOMPARE(messages.texts(), std::vector<std::string>{FindMessage::ResultGone});
        QCOMPARE(opened.size(), 1);

        // Nothing found: the one row that does nothing.
        control<QLineEdit>(dialog, CFindDialog::IdText)->setText(QStringLiteral("coffee"));
        dialog.find();
        // The row that reports nothing found is a real list item, but the status line does not
        // count it.
        QCOMPARE(rows(list), QStringList{"No occasions were found. |  | "});
        QCOMPARE(status->text(), QStringLiteral("0 occasion(s) found."));
        messages.clear();
        emit list->itemDoubleClicked(list->topLevelItem(0), 0);
        QVERIFY(messages.texts().empty());
        QCOMPARE(opened.size(), 1);

        // Year boxes are checked before anything is read.
        control<QComboBox>(dialog, CFindDialog::IdFirstYear)->setCurrentText(QStringLiteral("2007"));
        control<QComboBox>(dialog, CFindDialog::IdLastYear)->setCurrentText(QStringLiteral("2005"));
        dialog.find();
        QCOMPARE(messages.texts(), std::vector<std::string>{FindMessage::YearsReversed});
        // A refused search also empties the list; not even the row for no results is left.
        QCOMPARE(list->topLevelItemCount(), 0);
        // The last year is still 2005, so one unusable box is enough for the refusal.
        control<QComboBox>(dialog, CFindDialog::IdFirstYear)->setCurrentText(QString());
        messages.clear();
        dialog.find();
        QCOMPARE(messages.texts(), std::vector<std::string>{FindMessage::NotANumber});

        // The tray menu offers Find once the program has the window.
        QMenu menu;
        // A fresh state has findAvailable off, and the entry is then absent, not just greyed.
        TrayMenuState state;
        fillTrayMenu(menu, state);
        QVERIFY(!menu.findChild<QAction *>(QString::number(FrameCmd::Find)));
        state.findAvailable = true;
        fillTrayMenu(menu, state);
        QAction *findItem = menu.findChild<QAction *>(QString::number(FrameCmd::Find));
        QVERIFY(findItem);
        // In a menu text the ampersand marks the access key and the part after the tab is shown as
        // the shortcut.
        QCOMPARE(findItem->text(), QStringLiteral("&Find\tF3"));

        // Close only hides.
        QTest::mouseClick(control<QPushButton>(dialog, CFindDialog::IdClose), Qt::LeftButton);
        // The object stays alive after Close, so its controls and results are still there.
        QVERIFY(!dialog.isVisible());
    }
};

// Supplies main() with an application object. The moc file has to be included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(FindDialogTest)
#include "finddialog_test.moc"
