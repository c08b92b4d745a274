// The occasion dialogs with their controls: wiring, enabling rules and
// messages, what they write, and a day tile adding an occasion that the
// scan then announces.

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include "display/colourstore.h"
#include "display/qt/calendarsheet.h"
#include "display/qt/calendartemplate.h"
#include "display/qt/daytile.h"
#include "editing/qt/occasiondialog.h"
#include "editing/qt/occasionsviewer.h"
#include "editing/qt/recurringdialog.h"
#include "editing/qt/removeoccasionsdialog.h"
#include "notify/framemessages.h"
#include "notify/notificationscan.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "platform/messagebox.h"
#include "platform/registry.h"
#include "settings/configuration.h"
#include "shell/editingwiring.h"
#include "store/occasiondb.h"
#include "support/plainscanhost.h"
#include "support/testsupport.h"

using namespace vt;

namespace {

// Reads the fields as local time in the zone in force, so the zone has to be set before the call.
// The result is dereferenced unchecked: pass only times that exist.
std::int64_t at(int y, int mo, int d, int h, int mi)
{
    return *localToEpoch(LocalFields{y, mo, d, h, mi, 0});
}

template <typename W>
W *control(QWidget *dialog, int id)
{
    // Null if no child has this id as its name or if its type differs; most callers use the
    // pointer directly, so a wrong id stops the test program.
    return dialog->findChild<W *>(QString::number(id));
}

// Has no time of day. The notify value of 1 means a notification without advance, and the
// last-notified field starts as never notified.
OccasionRecord dated(int y, int mo, int d, const std::string &message)
{
    OccasionRecord r;
    r.date = makeDateValue(y, mo, d);
    r.lastNotified = neverNotified();
    r.category = 'S';
    r.notify = 1;
    r.message = message;
    return r;
}

} // namespace

// Qt Test calls init() before and cleanup() after each test slot, so every test starts with its
// own folder, registry and settings, and nothing stored by one reaches the next. The members are
// held by pointer so that they can be built and destroyed in a chosen order.
class EditingDialogsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDataRoot> root;
    std::unique_ptr<test::ScopedTimeZone> tz;
    ManualClock clock{0};
    std::unique_ptr<Registry> registry;
    std::unique_ptr<ConfigState> config;
    RecordingMessageService messages;
    std::unique_ptr<ScopedMessageService> installed;
    int reloads = 0;
    std::unique_ptr<EditingContext> ctx;

    std::filesystem::path user() const { return config->occasionFolder(); }
    // Looks through all messages since the last clear, not just the latest. A text that was
    // already recorded earlier in the same test satisfies it too.
    bool shown(const char *text) const
    {
        // Taken into a local first, so that begin and end belong to the same container.
        const auto texts = messages.texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

private slots:
    void init()
    {
        root = std::make_unique<test::TempDataRoot>();
        // Set before the clock, because at() converts through the local zone.
        tz = std::make_unique<test::ScopedTimeZone>(test::kNewYork);
        clock.set(at(2005, 3, 16, 10, 0));
        registry = std::make_unique<Registry>(Registry::defaultFile());
        config = std::make_unique<ConfigState>();
        config->programFolder = root->path();
        config->sharedFolders.load(root->path());
        config->DisplayedYear = 2005;
        config->record.ShowOccasionMessages = 1;
        config->record.TileFont.height = -11;
        // A new occasion dialog opens with this category: 4 shows up as Miscellaneous, and saving
        // a meeting later turns the setting into 3.
        config->record.LastCategory = 4;
        messages.clear();
        installed = std::make_unique<ScopedMessageService>(&messages);
        reloads = 0;
        // Built last, since it is given the settings and the registry made above. The callback
        // counts reloads, which lets a test see whether a save asked for one.
        ctx = std::make_unique<EditingContext>(EditingContext{*config, clock, *registry, [this] { ++reloads; }});
    }

    // Undoes init() in reverse: the context goes before the settings and registry it was given,
    // and the temporary folder goes last, when nothing that works in it is left.
    void cleanup()
    {
        ctx.reset();
        installed.reset();
        config.reset();
        registry.reset();
        tz.reset();
        root.reset();
    }

    // Follows one dialog from its opening state through two refusals to a save, then opens the
    // saved record for editing. The file is checked byte for byte in length, so an extra record
    // would be noticed.
    void occasionDialogRulesMessagesAndSave()
    {
        std::unique_ptr<COccasionDialog> dlg(COccasionDialog::forNew(*ctx, 2005, 3, 20));
        dlg->show();
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Add Occasion"));
        auto *occur = control<QComboBox>(dlg.get(), COccasionDialog::IdOccur);
        auto *years = control<QLineEdit>(dlg.get(), COccasionDialog::IdYears);
        auto *message = control<QPlainTextEdit>(dlg.get(), COccasionDialog::IdMessage);
        auto *save = control<QPushButton>(dlg.get(), COccasionDialog::IdSave);
        QVERIFY(control<QRadioButton>(dlg.get(), COccasionDialog::IdMiscellaneous)->isChecked());
        QCOMPARE(occur->currentIndex(), 0);
        QVERIFY(!years->isEnabled());
        QVERIFY(!control<QLineEdit>(dlg.get(), COccasionDialog::IdAdvance)->isEnabled());

        // Choosing a birthday also moves the Occur list to its second entry and opens the years
        // field; choosing a meeting has to take both back.
        control<QRadioButton>(dlg.get(), COccasionDialog::IdBirthday)->click();
        QCOMPARE(occur->currentIndex(), 1);
        QVERIFY(years->isEnabled());
        control<QRadioButton>(dlg.get(), COccasionDialog::IdMeeting)->click();
        QCOMPARE(occur->currentIndex(), 0);
        QVERIFY(!years->isEnabled());
        control<QCheckBox>(dlg.get(), COccasionDialog::IdNotify)->click();
        QVERIFY(control<QLineEdit>(dlg.get(), COccasionDialog::IdAdvance)->isEnabled());

        // Nothing typed: refused, the dialog stays.
        save->click();
        QVERIFY(shown(OccasionText::NoMessage));
        QVERIFY(dlg->isVisible());
        QVERIFY(!std::filesystem::exists(user() / "vtcal2005.vdb"));

        // The limit holds for text set by the program as well as for typing: 200 characters are
        // cut to 159.
        message->setPlainText(QString(200, QLatin1Char('x')));
        QCOMPARE(message->toPlainText().size(), 159);
        // The é would fit Windows-1252 but U+263A does not, and one such character is enough to
        // refuse the whole message.
        message->setPlainText(QStringLiteral("Café \u263A"));
        save->click();
        QVERIFY(shown(kNotCp1252));
        QVERIFY(dlg->isVisible());

        message->setPlainText(QStringLiteral("Dentist"));
        save->click();
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        // One reload in all: the two refused saves must not have asked for one.
        QCOMPARE(reloads, 1);
        QCOMPARE(int(config->record.LastCategory), 3);
        const std::string bytes = test::readFile(user() / "vtcal2005.vdb");
        // Exactly one record long, so neither refusal left anything behind.
        QCOMPARE(bytes.size(), OccasionRecord::kSize);
        const OccasionRecord r = decodeOccasionRecord(bytes.data());
        QCOMPARE(r.message, std::string("Dentist"));
        QCOMPARE(r.category, 'M');
        QCOMPARE(readDateValue(r.date)->day, 20);

        // Opened again from its record it edits, in place.
        std::unique_ptr<COccasionDialog> edit(COccasionDialog::forRecord(*ctx, 0, PairKind::Year, 0, 2005));
        edit->show();
        QCOMPARE(edit->windowTitle(), QStringLiteral("Edit Occasion"));
        QVERIFY(!control<QComboBox>(edit.get(), COccasionDialog::IdOccur)->isEnabled());
        control<QPlainTextEdit>(edit.get(), COccasionDialog::IdMessage)->setPlainText(QStringLiteral("Dentist 9:00"));
        control<QPushButton>(edit.get(), COccasionDialog::IdSave)->click();
        // The length has not changed, so the record was overwritten where it stood instead of
        // being added again.
        QCOMPARE(test::readFile(user() / "vtcal2005.vdb").size(), OccasionRecord::kSize);
        QCOMPARE(decodeOccasionRecord(test::readFile(user() / "vtcal2005.vdb").data()).message,
                 std::string("Dentist 9:00"));
    }

    // Checks how the repeat choice governs the categories, then a refused and an accepted save,
    // and last an id that does not exist.
    void recurringDialogRulesCaptionAndColour()
    {
        CRecurringOccasionDialog dlg(*ctx, 0, 0);
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Add Recurring Occasion"));
        auto *birthday = control<QRadioButton>(&dlg, CRecurringOccasionDialog::IdBirthday);
        QVERIFY(!birthday->isEnabled());
        control<QRadioButton>(&dlg, CRecurringOccasionDialog::IdAnnually)->click();
        QVERIFY(birthday->isEnabled());
        birthday->click();
        QVERIFY(control<QLineEdit>(&dlg, CRecurringOccasionDialog::IdYears)->isEnabled());
        // Birthday is open only to a yearly repeat. Leaving Annually while it is chosen must move
        // the choice to Special, or a disabled button would stay checked.
        control<QRadioButton>(&dlg, CRecurringOccasionDialog::IdEvery)->click();
        QVERIFY(control<QRadioButton>(&dlg, CRecurringOccasionDialog::IdSpecial)->isChecked());

        // 30 March 2005 is the fifth Wednesday of its month, after the 2nd, 9th, 16th and 23rd.
        // Not every month has a fifth, and the caption expected here names the 1st.
        control<QDateEdit>(&dlg, CRecurringOccasionDialog::IdStart)->setDate(QDate(2005, 3, 30));
        QCOMPARE(control<QRadioButton>(&dlg, CRecurringOccasionDialog::IdNthWeekday)->text(),
                 QStringLiteral("Occur on the 1st Wednesday of every month"));

        control<QPlainTextEdit>(&dlg, CRecurringOccasionDialog::IdMessage)->setPlainText(QStringLiteral("Yoga"));
        // The date field owns the plain id as its name, so the check box that switches the end
        // date on is found under the id with "-check" added.
        dlg.findChild<QCheckBox *>(QString::number(CRecurringOccasionDialog::IdEnd) + QStringLiteral("-check"))
            ->setChecked(true);
        // The end, 1 March, lies before the start, 30 March, which the save has to refuse.
        control<QDateEdit>(&dlg, CRecurringOccasionDialog::IdEnd)->setDate(QDate(2005, 3, 1));
        auto *save = control<QPushButton>(&dlg, CRecurringOccasionDialog::IdSave);
        save->click();
        QVERIFY(shown(RecurringText::StartAfterEnd));
        QVERIFY(dlg.isVisible());

        control<QDateEdit>(&dlg, CRecurringOccasionDialog::IdEnd)->setDate(QDate(2005, 12, 31));
        control<QLineEdit>(&dlg, CRecurringOccasionDialog::IdEveryCount)->setText(QStringLiteral("2"));
        // The occasion has no id yet. The dialog must hold the colour until saving yields one,
        // here 1, and then store it under that id.
        dlg.setColour(0x00FF00);
        save->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.saveResult().savedId, 1);
        QCOMPARE(GetRecurringColour(user(), 1), ColourValue(0x00FF00));
        const auto records = readRecurring(user());
        QCOMPARE(records.size(), std::size_t(1));
        QCOMPARE(records[0].record.every, std::int16_t(2));
        QCOMPARE(reloads, 1);

        // Editing an id that is not there: told, and it adds instead.
        CRecurringOccasionDialog missing(*ctx, 0, 9);
        QVERIFY(!missing.form().editing());
        QCOMPARE(missing.form().loadMessage(), std::string(RecurMessage::EntryNotFound));
    }

    void viewerStepsEditsAndDeletes()
    {
        QVERIFY(appendOccasion(PairLocation::ofYear(user(), 2005), dated(2005, 3, 7, "one")).ok);
        QVERIFY(appendOccasion(PairLocation::ofYear(user(), 2005), dated(2005, 3, 7, "two")).ok);
        // Both records fall on this day and come in the order they were appended, so the viewer
        // opens on "one" with nothing before it.
        COccasionsViewer viewer(*ctx, {2005, 3, 7, ViewerMode::All}, QStringLiteral("Occasions - March 7, 2005"), true);
        viewer.show();
        QCOMPARE(viewer.entryCount(), 2);
        auto *next = control<QPushButton>(&viewer, COccasionsViewer::IdNext);
        auto *text = control<QPlainTextEdit>(&viewer, COccasionsViewer::IdMessage);
        QVERIFY(next->isEnabled());
        QVERIFY(!control<QPushButton>(&viewer, COccasionsViewer::IdPrevious)->isEnabled());
        next->click();
        QCOMPARE(text->toPlainText(), QStringLiteral("two"));
        // Deletes the last entry while it is displayed; the viewer has to step back to "one", as
        // there is no later entry to move to.
        control<QPushButton>(&viewer, COccasionsViewer::IdDelete)->click();
        QCOMPARE(viewer.entryCount(), 1);
        QCOMPARE(text->toPlainText(), QStringLiteral("one"));
        // With the list empty, the text must be cleared and the buttons that need an entry
        // disabled, so that no click can act on the deleted one.
        control<QPushButton>(&viewer, COccasionsViewer::IdDelete)->click();
        QCOMPARE(viewer.entryCount(), 0);
        QVERIFY(text->toPlainText().isEmpty());
        QVERIFY(!control<QPushButton>(&viewer, COccasionsViewer::IdEdit)->isEnabled());
        QVERIFY(!control<QPushButton>(&viewer, COccasionsViewer::IdDelete)->isEnabled());
        QVERIFY(viewer.changed());

        COccasionsViewer empty(*ctx, {2005, 3, 8, ViewerMode::All}, QStringLiteral("Occasions"), true);
        // Nobody closes this dialog, so exec() has to return by itself when the day has no
        // entries; otherwise the test would hang here.
        QCOMPARE(empty.exec(), int(QDialog::Rejected));
        QVERIFY(shown(ViewerText::NoEvents));

        // A tile's viewer keeps its hands off today while a today list is up.
        QVERIFY(appendOccasion(PairLocation::ofYear(user(), 2005), dated(2005, 3, 16, "today")).ok);
        // The callback answers that a today list is open, and the clock stands on 16 March 2005,
        // the day asked for. Delete is therefore disabled although there is an entry.
        COccasionsViewer todayTile(*ctx, {2005, 3, 16, ViewerMode::All}, QStringLiteral("Occasions"), true,
                                   [] { return true; });
        QVERIFY(!control<QPushButton>(&todayTile, COccasionsViewer::IdDelete)->isEnabled());
    }

    void removeDialogOneAtOnceOrChosen()
    {
        const PairLocation pair = PairLocation::ofYear(user(), 2005);
        QVERIFY(appendOccasion(pair, dated(2005, 3, 7, "only")).ok);
        {
            // With a single occasion on the day, exec() removes it and comes back without anything
            // being chosen. The inner block ends this dialog before the second one is made.
            CRemoveOccasionsDialog dlg(*ctx, 2005, 3, 7);
            QCOMPARE(dlg.windowTitle(), QStringLiteral("Remove Occasions - March 7, 2005"));
            dlg.exec();
        }
        QVERIFY(listRemovable(user(), 2005, 3, 7).empty());
        QVERIFY(appendOccasion(pair, dated(2005, 3, 7, "a")).ok);
        QVERIFY(appendOccasion(pair, dated(2005, 3, 7, "b")).ok);
        QVERIFY(appendOccasion(PairLocation::annual(user()), dated(2999, 3, 7, "c")).ok);
        // The tile's chosen line arrives chosen.
        CRemoveOccasionsDialog dlg(*ctx, 2005, 3, 7, RemoveChoice{PairKind::Year, 188});
        dlg.show();
        auto *remove = control<QPushButton>(&dlg, CRemoveOccasionsDialog::IdRemove);
        // Two rows from the year file, then one from the annual file with its "Y: " mark.
        QCOMPARE(dlg.list()->count(), 3);
        QCOMPARE(dlg.list()->item(2)->text(), QStringLiteral("Y: c"));
        QVERIFY(dlg.list()->item(1)->isSelected());
        QVERIFY(remove->isEnabled());
        control<QPushButton>(&dlg, CRemoveOccasionsDialog::IdDeselectAll)->click();
        QVERIFY(!remove->isEnabled());
        control<QPushButton>(&dlg, CRemoveOccasionsDialog::IdSelectAll)->click();
        // All three rows are selected, so this one click has to delete from both the year file and
        // the annual file.
        remove->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(listRemovable(user(), 2005, 3, 7).empty());
    }

    // Goes the whole way from a click on a day tile through the modal dialog, the store and the
    // reload of the page, to the scan that announces the occasion.
    void tileAddsAnOccasionThatTheScanAnnounces()
    {
        config->record.LastTimeGiven = 1;
        CCalendarSheet sheet(CalendarSheetServices{*config, clock, *registry, root->path()});
        EditingWiring wiring(nullptr, *config, clock, *registry);
        // Connects the sheet to the editing dialogs; the click and the key press below depend on
        // it.
        wiring.attach(&sheet);
        sheet.show();
        CCalendarTemplate *page = sheet.activeMonthPage();
        QVERIFY(page);
        // The page loads through the event loop, so the test keeps events running until a first
        // load has been shown before it touches a tile.
        QTRY_VERIFY(page->loadsShown() > 0);
        CDayTile *tile = page->tileForDay(20);
        QVERIFY(tile);

        bool filled = false;
        // Has to be queued before the click: the click opens a modal dialog and does not return
        // until that closes. The timer fires in the dialog's own event loop, fills it in and
        // saves.
        QTimer::singleShot(0, this, [&] {
            auto *dlg = qobject_cast<COccasionDialog *>(QApplication::activeModalWidget());
            // A failed check in here leaves only the lambda. The flag set at its end is what tells
            // the test that the dialog was found and filled.
            QVERIFY(dlg);
            control<QPlainTextEdit>(dlg, COccasionDialog::IdMessage)->setPlainText(QStringLiteral("Concert"));
            control<QTimeEdit>(dlg, COccasionDialog::IdTime)->setTime(QTime(19, 30));
            control<QCheckBox>(dlg, COccasionDialog::IdNotify)->setChecked(true);
            control<QPushButton>(dlg, COccasionDialog::IdSave)->click();
            filled = true;
        });
        // Read before the click so that the wait below needs a new load and is not satisfied by
        // the first one.
        const int before = page->loadsShown();
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(10, 30));
        QVERIFY(filled);
        QTRY_VERIFY(page->loadsShown() > before);
        const TileContent &content = page->tileForDay(20)->content();
        QCOMPARE(content.lines.size(), std::size_t(1));
        QCOMPARE(content.lines[0].message, std::string("Concert"));

        // V on the tile opens the day's viewer.
        QString viewerTitle;
        // The same arrangement for the viewer: note its title, then close it so that the key press
        // can return. If no dialog opens, the title stays empty and the comparison fails.
        QTimer::singleShot(0, this, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                viewerTitle = w->windowTitle();
                w->close();
            }
        });
        tile->setFocus();
        QTest::keyClick(tile, Qt::Key_V);
        QCOMPARE(viewerTitle, QStringLiteral("Occasions - March 20, 2005"));

        // The day's own colour: the tile offers to clear it, and clears it.
        QVERIFY(SetDayColour(user(), 2005, 3, 20, 0x0000FF));
        QVERIFY(tile->menuState().hasOwnColour);
        tile->runCommand(TileCmd::ClearBackground);
        QCOMPARE(GetDayColour(user(), 2005, 3, 20), kNoColour);
        QVERIFY(!tile->menuState().hasOwnColour);

        // The scan finds it due at its time.
        test::PlainScanHost host(user(), Registry::defaultFile());
        NotificationScan scan(host, clock);
        // The clock still stands on 16 March at 10:00, four days early, so nothing may be
        // announced yet.
        scan.RunFullScan();
        QVERIFY(host.entries.empty());
        // Moves just past 19:30 on the 20th, the time entered in the dialog; the next scan must
        // produce exactly one entry.
        clock.set(at(2005, 3, 20, 19, 30) + 5);
        scan.RunFullScan();
        QCOMPARE(host.entries.size(), std::size_t(1));
    }

    void todayListReadsTheCurrentYearWhateverIsShown()
    {
        QVERIFY(appendOccasion(PairLocation::ofYear(user(), 2005), dated(2005, 3, 16, "today")).ok);
        QVERIFY(appendOccasion(PairLocation::ofYear(user(), 2009), dated(2009, 3, 16, "shown year")).ok);
        // The calendar shows 2009 while the clock says 16 March 2005. The today list must take its
        // year from the clock and so leave out "shown year".
        config->DisplayedYear = 2009;
        EditingWiring wiring(nullptr, *config, clock, *registry);
        wiring.showTodayList(FrameCmd::TodayAll);
        COccasionsViewer *viewer = wiring.todayViewer();
        QVERIFY(viewer);
        QVERIFY(wiring.todayListsVisible());
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Occasions - All"));
        QCOMPARE(viewer->query().year, 2005);
        QCOMPARE(viewer->entryCount(), 1);
        QCOMPARE(control<QPlainTextEdit>(viewer, COccasionsViewer::IdMessage)->toPlainText(), QStringLiteral("today"));
        // The other list replaces it; an empty one says so instead.
        wiring.showTodayList(FrameCmd::TodayNotifications);
        // The viewer is asked for again because the second list takes the place of the first; the
        // earlier pointer must not be used from here on.
        QVERIFY(wiring.todayViewer());
        QCOMPARE(wiring.todayViewer()->windowTitle(), QStringLiteral("Occasions - Notifications"));
        // Empties the day directly in the store while a list is open. Only the date of the
        // helper's record is used; the text to match is "today".
        QVERIFY(deleteByContent(PairLocation::ofYear(user(), 2005), dated(2005, 3, 16, "").date, "today", 'S').ok);
        wiring.showTodayList(FrameCmd::TodayAll);
        // An empty result leaves no viewer at all, neither a new one nor the notifications list
        // that was open before.
        QVERIFY(!wiring.todayViewer());
        QVERIFY(shown(ViewerText::NoEvents));
    }
};

// Creates the application object the widgets need and runs the slots. The include after it is
// needed because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(EditingDialogsTest)
#include "editingdialogs_test.moc"
