/*
 * Drives the settings dialogs without showing them: a test builds a dialog, finds its controls by
 * object name, fills them in and presses buttons or calls accept(). Message boxes go to a
 * recorder, and program starts go to a callback that only notes the path. What a dialog did is
 * then read from its result, the recorded texts and the schedule file in a temporary folder. Clock
 * and time zone are fixed, because new schedule entries take their values from them.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "platform/localtime.h"
#include "platform/messagebox.h"
#include "settings/qt/adduserdlg.h"
#include "settings/qt/commonholidaysdlg.h"
#include "settings/qt/confirmfiledlg.h"
#include "settings/qt/scheduledlg.h"
#include "settings/users.h"
#include "support/testsupport.h"
#include "unnamedcontrols.h"

using namespace vt;

// Qt Test runs each private slot as a test, with init() before and cleanup() after it. One object
// serves all the tests, so whatever a test changes in these members has to be reset in init().
class SettingsDialogsTest : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init() can build a new one for each test and cleanup() can end its
    // life before the object itself goes.
    std::unique_ptr<test::TempDataRoot> root;
    std::unique_ptr<test::ScopedTimeZone> tz;
    RecordingMessageService messages;
    std::unique_ptr<ScopedMessageService> installed;
    // Monday 7 March 2005, 09:30.
    ManualClock clock{0};
    std::vector<std::string> started;
    // The answer the start callback gives. A test sets it to false to play a program that does not
    // start.
    bool startWorks = true;

    // Looks a control up by object name and widget type. A wrong name or type stops at the
    // assertion in debug builds, which is why the callers use the result unchecked.
    template <typename W, typename D>
    static W *control(D &dlg, const QString &name)
    {
        auto *w = dlg.template findChild<W *>(name);
        Q_ASSERT(w);
        return w;
    }
    // Controls with a number have that number as their object name, so 1050 is looked up as
    // "1050".
    template <typename W, typename D>
    static W *control(D &dlg, int id)
    {
        return control<W>(dlg, QString::number(id));
    }

    ScheduleDlgServices services()
    {
        // The callback captures this and not the value of startWorks, so a test can switch the
        // outcome while a dialog is already open.
        return ScheduleDlgServices{clock,
                                   root->path(),
                                   [this](const ScheduledProgramRecord &r) {
                                       started.push_back(r.programPath);
                                       return startWorks;
                                   },
                                   {},
                                   0};
    }

private slots:
    void init()
    {
        root = std::make_unique<test::TempDataRoot>();
        tz = std::make_unique<test::ScopedTimeZone>(test::kBerlin);
        // Must come after the time zone is set, since localToEpoch() reads the fields in the
        // current zone.
        clock.set(*localToEpoch(LocalFields{2005, 3, 7, 9, 30, 0, 0}));
        messages.clear();
        installed = std::make_unique<ScopedMessageService>(&messages);
        started.clear();
        startWorks = true;
    }
    void cleanup()
    {
        // Undone in the reverse order of init(), so the temporary folder goes last.
        installed.reset();
        tz.reset();
        root.reset();
    }

    void everyControlHasAName()
    {
        CAddUserDlg addUser(QStringLiteral("anna"));
        FileConflict conflict;
        conflict.fileName = "yearly.vdb";
        conflict.appendOffered = true;
        CConfirmFileDlg confirm(conflict, 0);
        CScheduleDlg schedule(services(), newScheduleForm(clock, true));
        CCommonHolidaysDlg holidays(CommonHolidayFlags{});
        // The element type is spelled out because the four pointers have different types and none
        // could be deduced from them. Comparing lists and not counts makes a failure print the
        // names it found.
        for (QDialog *dlg : std::initializer_list<QDialog *>{&addUser, &confirm, &schedule, &holidays})
            QCOMPARE(test::unnamedControls(dlg), QStringList());
    }

    void addUserRefusesAndStays()
    {
        CAddUserDlg dlg(QStringLiteral("anna"));
        auto *edit = control<QLineEdit>(dlg, CAddUserDlg::IdName);
        QCOMPARE(edit->text(), QStringLiteral("anna"));
        // The same limit of 30 that isValidUserName() keeps.
        QCOMPARE(edit->maxLength(), 30);
        const struct {
            const char *typed;
            const char *message;
        } refused[] = {{"   ", UserMessage::NameTooShort},
                       {"Calendar", UserMessage::ReservedName},
                       {"a|b", UserMessage::BadCharacters},
                       {"\xe6\x97\xa5", UserMessage::BadCharacters}};
        // The recorder collects texts until it is cleared, so each case empties it first. A result
        // of Rejected after accept() means the dialog turned the name down and stayed.
        for (const auto &r : refused) {
            messages.clear();
            edit->setText(QString::fromUtf8(r.typed));
            dlg.accept();
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
            QCOMPARE(messages.texts(), std::vector<std::string>{r.message});
        }
        messages.clear();
        // Blanks at the end are dropped and the one in front is kept, so the name comes back as "
        // Anna".
        edit->setText(QStringLiteral(" Anna  "));
        control<QPushButton>(dlg, QStringLiteral("1"))->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.name(), std::string(" Anna"));
        QVERIFY(messages.texts().empty());
    }

    void confirmFileShowsBothFilesAndAnswers()
    {
        FileConflict c;
        c.fileName = "weekly.vdb";
        // Size in bytes and time. 2048 bytes appear as 2.00 KB and 512 bytes as 0.00 KB: the part
        // below a whole kilobyte is dropped before the decimals are written.
        c.existing = {2048, 1110000000};
        c.incoming = {512, 1110000000};
        c.appendOffered = false;
        CConfirmFileDlg dlg(c, 0);
        QCOMPARE(control<QLabel>(dlg, CConfirmFileDlg::IdFileText)->text(),
                 QStringLiteral("The directory already contains a file named 'weekly.vdb'."));
        QVERIFY(control<QLabel>(dlg, CConfirmFileDlg::IdExisting)->text().startsWith("Existing file: \n2.00 KB"));
        QVERIFY(control<QLabel>(dlg, CConfirmFileDlg::IdNew)->text().startsWith("New file: \n0.00 KB"));
        QVERIFY(!control<QPushButton>(dlg, CConfirmFileDlg::IdAppend)->isEnabled());
        // Skip ends as Accepted just like the two overwrite buttons, and only Cancel gives
        // Rejected. A caller has to read choice() to tell the answers apart.
        const struct {
            int id;
            ConflictChoice choice;
            int result;
        } buttons[] = {{CConfirmFileDlg::IdOverwrite, ConflictChoice::Overwrite, QDialog::Accepted},
                       {CConfirmFileDlg::IdOverwriteAll, ConflictChoice::OverwriteAll, QDialog::Accepted},
                       {CConfirmFileDlg::IdSkip, ConflictChoice::Skip, QDialog::Accepted},
                       {CConfirmFileDlg::IdCancel, ConflictChoice::Cancel, QDialog::Rejected}};
        // One dialog takes all the clicks. It is not running in exec(), so a click only stores the
        // choice and the result, and the next click replaces them.
        for (const auto &b : buttons) {
            control<QPushButton>(dlg, b.id)->click();
            QCOMPARE(dlg.choice(), b.choice);
            QCOMPARE(dlg.result(), b.result);
        }
        c.fileName = "yearly.vdb";
        c.appendOffered = true;
        CConfirmFileDlg annual(c, 0);
        QVERIFY(control<QPushButton>(annual, CConfirmFileDlg::IdAppend)->isEnabled());
        control<QPushButton>(annual, CConfirmFileDlg::IdAppend)->click();
        QCOMPARE(annual.choice(), ConflictChoice::Append);
    }

    // Takes a new entry from its first values to the saved record, with a refused accept() on the
    // way for the missing path and for the bad hour. The dialog keeps what was typed after each
    // refusal.
    void scheduleNewEntryEveryMonday()
    {
        CScheduleDlg dlg(services(), newScheduleForm(clock, true));
        // A new entry: at the specified time, by day of the month, every
        // weekday ticked; the AM/PM box hidden with the 24-hour clock.
        QVERIFY(control<QRadioButton>(dlg, QStringLiteral("startAtTime"))->isChecked());
        QVERIFY(control<QRadioButton>(dlg, QStringLiteral("byDayOfMonth"))->isChecked());
        // The day comes from the clock, which stands at 7 March.
        QCOMPARE(control<QLineEdit>(dlg, CScheduleDlg::IdDay)->text(), QStringLiteral("7"));
        // The dialog is never shown, so isVisible() would be false for every control. isHidden()
        // tells whether this one was hidden on purpose.
        QVERIFY(control<QComboBox>(dlg, CScheduleDlg::IdAmPm)->isHidden());
        QVERIFY(!control<QLineEdit>(dlg, CScheduleDlg::IdHour)->isEnabled());
        QVERIFY(!control<QCheckBox>(dlg, 1050)->isEnabled());
        QCOMPARE(control<QCheckBox>(dlg, 1050)->text(), QStringLiteral("Monday"));

        // Nothing typed: the path message.
        dlg.accept();
        QCOMPARE(messages.texts(), std::vector<std::string>{ScheduleMessage::NoPath});

        control<QLineEdit>(dlg, QStringLiteral("programPath"))->setText(QStringLiteral(" /usr/bin/backup "));
        control<QRadioButton>(dlg, QStringLiteral("byWeekdays"))->setChecked(true);
        QVERIFY(control<QCheckBox>(dlg, 1050)->isEnabled());
        QVERIFY(!control<QLineEdit>(dlg, CScheduleDlg::IdDay)->isEnabled());
        // Leaves Monday as the only ticked day, since a new entry begins with all of them ticked.
        for (int id : CScheduleDlg::kWeekdayIds)
            control<QCheckBox>(dlg, id)->setChecked(id == 1050);
        control<QCheckBox>(dlg, CScheduleDlg::IdRunTime)->setChecked(true);
        QVERIFY(control<QLineEdit>(dlg, CScheduleDlg::IdHour)->isEnabled());
        // Hours end at 23 with the 24-hour clock, so 24 is the first one refused.
        control<QLineEdit>(dlg, CScheduleDlg::IdHour)->setText(QStringLiteral("24"));
        messages.clear();
        dlg.accept();
        QCOMPARE(messages.texts(), std::vector<std::string>{ScheduleMessage::BadHour});
        control<QLineEdit>(dlg, CScheduleDlg::IdHour)->setText(QStringLiteral("8"));
        control<QLineEdit>(dlg, CScheduleDlg::IdMinute)->setText(QStringLiteral("00"));

        // The warning about window states comes once per opening.
        messages.clear();
        auto *state = control<QComboBox>(dlg, CScheduleDlg::IdWindowState);
        // Two changes in a row, one warning. The second state is the one that must reach the file.
        state->setCurrentIndex(WindowState::Hidden);
        state->setCurrentIndex(WindowState::Minimized);
        QCOMPARE(messages.texts(), std::vector<std::string>{ScheduleMessage::WindowStateWarning});

        messages.clear();
        control<QPushButton>(dlg, QStringLiteral("1"))->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(messages.texts().empty());
        const auto saved = readScheduledPrograms(root->path());
        QVERIFY(saved && saved->size() == 1);
        const auto &r = saved->front();
        // The blanks typed around the path are gone in the saved record.
        QCOMPARE(r.programPath, std::string("/usr/bin/backup"));
        // One ticked day, one bit: Monday is 0x20.
        QCOMPARE(int(r.weekdays), 0x20);
        QCOMPARE(int(r.flags), int(ScheduleFlag::HasRunTime | ScheduleFlag::ByWeekdays));
        QCOMPARE(int(r.hour), 8);
        QCOMPARE(int(r.windowState), int(WindowState::Minimized));
        // Saved at 09:30 on a Monday: 08:00 has passed, so it waits a week.
        QCOMPARE(r.lastRun, dateValueFromEpoch(clock.now()));
        // Saving an entry that runs at a set time starts nothing by itself.
        QVERIFY(started.empty());
    }

    void scheduleRangesTestAndStaleEdits()
    {
        ScheduleForm form = newScheduleForm(clock, false);
        form.programPath = "/usr/bin/report";
        // Just below the first day of a month, to get the range message. Text that is not a number
        // gets another message further down.
        form.dayOfMonth = 0;
        CScheduleDlg dlg(services(), form);
        // isVisibleTo() asks whether the box would show if the dialog did, which works for a
        // dialog that is never shown. The form uses the 12-hour clock, so the box is needed.
        QVERIFY(control<QComboBox>(dlg, CScheduleDlg::IdAmPm)->isVisibleTo(&dlg));
        dlg.accept();
        QCOMPARE(messages.texts(), std::vector<std::string>{ScheduleMessage::DayRange});
        messages.clear();
        control<QLineEdit>(dlg, CScheduleDlg::IdDay)->setText(QStringLiteral("x"));
        dlg.accept();
        QCOMPARE(messages.texts(), std::vector<std::string>{"Please enter an integer."});

        // Test says whether the program started.
        messages.clear();
        // The day field still holds "x" here, yet the program is started: the Test button does not
        // check the schedule, only runs the path.
        control<QPushButton>(dlg, CScheduleDlg::IdTest)->click();
        startWorks = false;
        control<QPushButton>(dlg, CScheduleDlg::IdTest)->click();
        QCOMPARE(messages.texts(),
                 (std::vector<std::string>{ScheduleMessage::TestComplete, ScheduleMessage::StartFailed}));
        QCOMPARE(started, (std::vector<std::string>{"/usr/bin/report", "/usr/bin/report"}));

        // An entry another program changed since it was listed is left alone.
        ScheduledProgramRecord listed = buildScheduleRecord(everyDay("/bin/a"), clock);
        QVERIFY(appendScheduledProgram(root->path(), listed));
        ScheduledProgramRecord other = listed;
        other.programPath = "/bin/b";
        // The record on disk now names /bin/b, while listed still describes /bin/a as the list
        // showed it.
        QVERIFY(rewriteScheduledProgram(root->path(), 0, other));
        const std::string before = test::readFile(root->path() / "AutoRun.vdb");
        // The form fills the controls, and the listed record is handed over as well, so that the
        // dialog can compare it with the file when it saves.
        CScheduleDlg edit(services(), scheduleFormFor(listed, 1, true), listed);
        QCOMPARE(control<QLineEdit>(edit, QStringLiteral("programPath"))->text(), QStringLiteral("/bin/a"));
        messages.clear();
        edit.accept();
        QVERIFY(edit.changedElsewhere());
        QCOMPARE(messages.texts(), std::vector<std::string>{ScheduleMessage::ChangedElsewhere});
        // Compares the whole file, so even a rewrite of an unrelated byte would be noticed.
        QCOMPARE(test::readFile(root->path() / "AutoRun.vdb"), before);
    }

    void scheduleAtLoadAsksToStartNow()
    {
        ScheduleForm form = newScheduleForm(clock, true);
        form.programPath = "/usr/bin/mail";
        form.runAtLoad = true;
        CScheduleDlg dlg(services(), form);
        // An entry that runs at load needs neither an hour nor a day, so both are locked from the
        // start.
        QVERIFY(!control<QCheckBox>(dlg, CScheduleDlg::IdRunTime)->isEnabled());
        QVERIFY(!control<QLineEdit>(dlg, CScheduleDlg::IdDay)->isEnabled());
        // Queues the answer to the question whether to start the program now; it has to be there
        // before accept() asks.
        messages.script({MsgResult::Yes});
        startWorks = false;
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(messages.texts(), (std::vector<std::string>{ScheduleMessage::StartNow, ScheduleMessage::StartFailed}));
        const auto saved = readScheduledPrograms(root->path());
        // The failed start does not undo the save: the dialog is accepted and the entry stays in
        // the file.
        QVERIFY(saved && saved->size() == 1 && (saved->front().flags & ScheduleFlag::RunAtLoad));
    }

private:
    // Fills in only what the test needs and leaves the other fields at the form's own defaults,
    // not those that newScheduleForm() takes from the clock.
    static ScheduleForm everyDay(const char *path)
    {
        ScheduleForm f;
        f.use24Hour = true;
        f.programPath = path;
        f.byWeekdays = true;
        return f;
    }
};

// Supplies main() and the application object that widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(SettingsDialogsTest)
#include "settingsdialogs_test.moc"
