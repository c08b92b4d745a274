/*
 * Checks the Users and Programs settings pages by clicking their real controls and then reading
 * back the page, the registry and the files. Each test starts from a new temporary data root,
 * registry and default user made by init(), and cleanup() takes them down again. The pages reach
 * the outside through callbacks, so folder and file pickers, modal dialogs and reload requests are
 * answered from values that a test sets before it clicks. Message boxes go to a recorder that also
 * plays back scripted answers. The pages are loaded from the running configuration, so a test has
 * to change that before it builds a page.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "notify/registeredlists.h"
#include "platform/localtime.h"
#include "platform/messagebox.h"
#include "settings/backupset.h"
#include "settings/pathfield.h"
#include "settings/qt/adduserdlg.h"
#include "settings/qt/confirmfiledlg.h"
#include "settings/qt/programspage.h"
#include "settings/qt/scheduledlg.h"
#include "settings/qt/userspage.h"
#include "settings/registrylayout.h"
#include "settings/scheduleform.h"
#include "settings/username.h"
#include "settings/users.h"
#include "store/records.h"
#include "support/samplerecords.h"
#include "support/testsupport.h"

using namespace vt;

class SettingsPagesTest : public QObject {
    Q_OBJECT

private:
    // One test object serves all test functions in turn, so these parts are held by pointer:
    // init() fills them anew and cleanup() empties them.
    std::unique_ptr<test::TempDataRoot> root;
    std::unique_ptr<test::ScopedTimeZone> tz;
    std::unique_ptr<Registry> registry;
    ManualClock clock{0};
    SystemLook look;
    std::unique_ptr<ConfigEnvironment> env;
    // The configuration the program is running with. Deleting the current user through a page
    // changes it in place, which is how a test sees the switch to the default user.
    ConfigState running;
    RecordingMessageService messages;
    std::unique_ptr<ScopedMessageService> installed;
    // Counts the reload requests of the Users page. A test expects 0 where the running user's data
    // was left alone.
    int reloads = 0;
    bool suspended = false;
    // Keeps each value passed to setScanSuspended in order, because the final flag alone can't
    // show that a restore suspended the scan and then put the old state back.
    std::vector<bool> suspendCalls;
    // The folder browser's answer. No value means the user cancelled it, so a click on Backup
    // without setting this takes the cancelled path.
    std::optional<QString> nextFolder;
    // What a modal dialog does when it would be shown.
    std::function<int(QDialog &)> dialogAction;
    // Object names of the dialogs passed to exec, in order, noted before dialogAction runs, so a
    // rejected dialog is listed too.
    std::vector<QString> dialogsShown;

    // Finds a child by its object name, which is the control id written in decimal: id 223 would
    // be looked up as "223".
    template <typename W>
    static W *control(QWidget &w, int id)
    {
        auto *c = w.findChild<W *>(QString::number(id));
        Q_ASSERT(c);
        return c;
    }

    // Builds a Users page wired to the fixture and loads it from the running configuration. Set up
    // the running user first: a later change to it is not loaded by this helper. The callbacks
    // capture the test object and read its members when called, so nextFolder and dialogAction may
    // still be changed after the page exists.
    std::unique_ptr<CUsersPage> usersPage()
    {
        UsersPageServices s{running, *env};
        s.postReload = [this] { ++reloads; };
        s.isScanSuspended = [this] { return suspended; };
        s.setScanSuspended = [this](bool on) {
            suspendCalls.push_back(on);
            suspended = on;
        };
        s.browseFolder = [this](const QString &) { return nextFolder; };
        s.exec = [this](QDialog &d) {
            dialogsShown.push_back(d.objectName());
            // The dialog is never really run, as a modal loop would block the test. Without an
            // action it counts as cancelled; with one, the action works the controls and returns
            // the result.
            return dialogAction ? dialogAction(d) : int(QDialog::Rejected);
        };
        s.loginName = QStringLiteral("anna");
        auto page = std::make_unique<CUsersPage>(s);
        page->load(running);
        return page;
    }

    // Encodes one occasion per message, back to back as in a data file, on successive days from 1
    // April 2005 at 9:00. With "Mum" and "Dad" the records fall on 1 and 2 April.
    std::string occasions(std::initializer_list<const char *> messagesIn)
    {
        std::string bytes;
        int day = 1;
        for (const char *m : messagesIn)
            bytes += encodeToBytes(test::sampleOccasion(DateFields{2005, 4, day++, 9, 0, 0}, 'B', 1, m));
        return bytes;
    }
    // Builds the index that belongs to a run of encoded records, one entry for each. The argument
    // first is the byte offset at which the run starts in its data file, so records that were
    // appended to others get offsets counted from the start of the whole file.
    std::string indexFor(const std::string &records, std::int32_t first = 0)
    {
        std::string index;
        // Steps by whole records, so the input length has to be a multiple of the record size.
        for (std::size_t at = 0; at < records.size(); at += OccasionRecord::kSize) {
            const auto r = decodeOccasionRecord(records.data() + at);
            index += encodeToBytes(OccasionIndexEntry{r.date, first + static_cast<std::int32_t>(at), r.notify});
        }
        return index;
    }

private slots:
    // Qt Test calls this before each test function. The order matters: the data root comes before
    // the registry, whose file is later read from that root, and the time zone comes before the
    // clock, whose start is given in local time. 9:30 on 7 March 2005 is winter time in Berlin,
    // thus 8:30 UTC.
    void init()
    {
        root = std::make_unique<test::TempDataRoot>();
        tz = std::make_unique<test::ScopedTimeZone>(test::kBerlin);
        clock.set(*localToEpoch(LocalFields{2005, 3, 7, 9, 30, 0, 0}));
        registry = std::make_unique<Registry>(Registry::defaultFile());
        env = std::make_unique<ConfigEnvironment>(ConfigEnvironment{
            *registry,
            clock,
            look,
            InstallPaths{root->path() / "bin" / "calendar", root->path() / "share", root->path() / "auto"},
            {}});
        running = ConfigState{};
        running.programFolder = root->path();
        running.currentUser = std::string(kDefaultUserName);
        // The user's folder is resolved before the configuration is loaded, and the result is
        // saved at once, so tests start with a configuration already on disk.
        QVERIFY(ResolveUserFolder(running, *env));
        LoadConfiguration(running, *env);
        QVERIFY(SaveConfiguration(running, *env));
        messages.clear();
        // Installed only after the set-up above, so that the recorder holds just what the test
        // itself brings up.
        installed = std::make_unique<ScopedMessageService>(&messages);
        reloads = 0;
        suspended = false;
        suspendCalls.clear();
        nextFolder.reset();
        dialogAction = {};
        dialogsShown.clear();
    }
    // Runs after each test, also after a failed one, and releases in the reverse order of init():
    // the environment was built on the registry, and the registry's file lies in the root.
    void cleanup()
    {
        installed.reset();
        env.reset();
        registry.reset();
        tz.reset();
        root.reset();
    }

    // Picking a user in the list shows that user's settings without writing or switching anything.
    // Even apply() only fills the state it is given; the files and the registry stay as they were.
    void choosingAUserOnlyPreviews()
    {
        QVERIFY(addUser(root->path(), *env, "Anna").ok);
        ConfigState anna = loadUserForPreview(running, *env, "Anna");
        // 45 is stored in Anna's file only, so finding it on the page later shows that her file
        // was read and not the running record.
        anna.record.SnoozeAmount = 45;
        QVERIFY(SaveConfiguration(anna, *env));
        QVERIFY(SaveConfiguration(running, *env)); // "Last User" back
        const ConfigState before = running;
        // Taken after the last write of the set-up. The byte comparisons below would fail if these
        // came any earlier.
        const std::string registryBytes = test::readFile(root->path() / "registry.db");
        const std::string annaFile = test::readFile(root->path() / "Anna.cfg");

        auto page = usersPage();
        auto *combo = control<QComboBox>(*page, CUsersPage::IdUser);
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentText(), QStringLiteral("(default user)"));
        QVERIFY(!control<QPushButton>(*page, CUsersPage::IdDelete)->isEnabled());
        QCOMPARE(control<QLineEdit>(*page, CUsersPage::IdFolder)->text(), QString());

        QSignalSpy shown(page.get(), &CUsersPage::userShown);
        // In Qt, setCurrentIndex() does not emit activated(), which is kept for a choice made by
        // the user. The signal is therefore emitted by hand to play that choice.
        combo->setCurrentIndex(1);
        emit combo->activated(1);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).toString(), QStringLiteral("Anna"));
        QCOMPARE(page->shownUserState().record.SnoozeAmount, 45);
        QCOMPARE(control<QLineEdit>(*page, CUsersPage::IdFolder)->text(),
                 QString::fromStdString((root->path() / "Anna").string()));
        QVERIFY(control<QPushButton>(*page, CUsersPage::IdDelete)->isEnabled());
        // Nothing written, nothing switched.
        QCOMPARE(test::readFile(root->path() / "registry.db"), registryBytes);
        QCOMPARE(test::readFile(root->path() / "Anna.cfg"), annaFile);
        QCOMPARE(running.currentUser, before.currentUser);
        QVERIFY(running.record == before.record);

        // Save: the shown user becomes current with the folder typed; her
        // "Path" waits until the configuration file has been written.
        const auto there = root->path() / "anna files";
        // The typed folder ends in a slash and does not exist yet. The slash has to come through
        // apply() unchanged, and the folder must not be created by it.
        control<QLineEdit>(*page, CUsersPage::IdFolder)->setText(QString::fromStdString(there.string() + "/"));
        CSettingsPage::Problem problem;
        QVERIFY(page->check(problem));
        // Starts from the state of the user shown, not from the running one, so that Anna's other
        // settings are the ones carried along.
        ConfigState saved = page->shownUserState();
        page->apply(saved);
        QCOMPARE(saved.currentUser, std::string("Anna"));
        QCOMPARE(saved.userFolder, there.string() + "/");
        QCOMPARE(test::readFile(root->path() / "registry.db"), registryBytes);
        QVERIFY(!std::filesystem::exists(there));
        QCOMPARE(page->helpTopic(), QStringLiteral("calendar.chm::/html/UserOptions.htm"));
    }

    // Adds users through the dialog and deletes them again, once while another user is running and
    // once while the deleted user is the running one. Only the second case may change the running
    // configuration and ask for a reload.
    void addAndDeleteUsers()
    {
        auto page = usersPage();
        // "calendar" is refused in the dialog; Cancel adds nothing.
        dialogAction = [](QDialog &d) {
            auto &dlg = static_cast<CAddUserDlg &>(d);
            dlg.nameEdit()->setText(QStringLiteral("calendar"));
            // accept() checks the name and may refuse it. The dialog then stays open and result()
            // keeps its initial Rejected, which the page takes for a cancel.
            dlg.accept();
            return dlg.result();
        };
        control<QPushButton>(*page, CUsersPage::IdAdd)->click();
        QCOMPARE(messages.texts(), std::vector<std::string>{UserMessage::ReservedName});
        QCOMPARE(listUsers(*registry).size(), std::size_t(1));

        // The text is exactly 30 characters long and must come back whole in the list, in the page
        // and as the folder name.
        const QString thirty = QStringLiteral("A name of exactly thirty chars");
        dialogAction = [thirty](QDialog &d) {
            auto &dlg = static_cast<CAddUserDlg &>(d);
            dlg.nameEdit()->setText(thirty);
            dlg.accept();
            return dlg.result();
        };
        QSignalSpy shown(page.get(), &CUsersPage::userShown);
        control<QPushButton>(*page, CUsersPage::IdAdd)->click();
        QCOMPARE(shown.count(), 1);
        QCOMPARE(page->shownUser(), thirty);
        QCOMPARE(control<QComboBox>(*page, CUsersPage::IdUser)->currentText(), thirty);
        QVERIFY(std::filesystem::is_directory(root->path() / thirty.toStdString()));

        // No: nothing goes. Yes: the key goes, the files stay, the current
        // user is shown again; the running user was not the deleted one.
        messages.clear();
        // Sets the answer in advance, since the click below returns only after the question has
        // been answered.
        messages.script({MsgResult::No});
        control<QPushButton>(*page, CUsersPage::IdDelete)->click();
        QCOMPARE(page->statusText(), QStringLiteral("Deletion canceled."));
        QCOMPARE(messages.texts(),
                 std::vector<std::string>{"Are you sure you want to delete 'A name of exactly thirty chars'?"});
        messages.script({MsgResult::Yes});
        control<QPushButton>(*page, CUsersPage::IdDelete)->click();
        QCOMPARE(page->statusText(), QStringLiteral("Deletion successful."));
        QCOMPARE(listUsers(*registry).size(), std::size_t(1));
        QCOMPARE(page->shownUser(), QStringLiteral("(default user)"));
        QCOMPARE(reloads, 0);
        QVERIFY(!control<QPushButton>(*page, CUsersPage::IdDelete)->isEnabled());

        // Deleting the current user switches the program to the default user.
        QVERIFY(addUser(root->path(), *env, "Bob").ok);
        // The running user is switched before the second page is built, because usersPage() loads
        // from it. The first page still shows the default user.
        running.currentUser = "Bob";
        QVERIFY(ResolveUserFolder(running, *env));
        LoadConfiguration(running, *env);
        auto bobPage = usersPage();
        messages.script({MsgResult::Yes});
        control<QPushButton>(*bobPage, CUsersPage::IdDelete)->click();
        QCOMPARE(running.currentUser, std::string(kDefaultUserName));
        QCOMPARE(reloads, 1);
        QCOMPARE(bobPage->shownUser(), QStringLiteral("(default user)"));

        // The status line clears itself.
        QVERIFY(QMetaObject::invokeMethod(bobPage->findChild<QTimer *>(QStringLiteral("statusTimer")), "timeout"));
        // Firing the timer's signal by name spares the test the real waiting time. The signal is
        // private in QTimer, so it can't be emitted directly from here.
        QCOMPARE(bobPage->statusText(), QString());
    }

    // Takes a small user folder through backup, restore with Append, a refused target and a
    // cancelled copy. The steps build on each other: each one starts from the files the one before
    // has left.
    void backupAndRestoreWithConfirmFile()
    {
        const auto user = root->path();
        const auto store = root->path() / "backups";
        std::filesystem::create_directories(store);
        const std::string mine = occasions({"Mum", "Dad"});
        test::writeFile(user / "yearly.vdb", mine);
        test::writeFile(user / "yearly.idx", indexFor(mine));
        // Not a real record, just recognisable text. If this file were appended to itself, it
        // would read "weeklyweekly".
        test::writeFile(user / "weekly.vdb", "weekly");
        auto page = usersPage();

        // Cancelled browser, then a backup into an empty folder.
        control<QPushButton>(*page, CUsersPage::IdBackup)->click();
        QCOMPARE(page->statusText(), QStringLiteral("Backup for '(default user)' was canceled."));
        nextFolder = QString::fromStdString(store.string());
        control<QPushButton>(*page, CUsersPage::IdBackup)->click();
        QCOMPARE(page->statusText(), QStringLiteral("Backup was successful."));
        QCOMPARE(test::readFile(store / "yearly.vdb"), mine);
        // A backup only reads the user's files, so the program has nothing to reload.
        QCOMPARE(reloads, 0);

        // The backup gains an occasion; restoring it with Append adds it
        // after the user's own, with an index entry pointing at it.
        const std::string extra = occasions({"Gran"});
        // The backup now holds Gran alone. If Mum and Dad were still in it, Append would have to
        // deal with the same occasions twice.
        test::writeFile(store / "yearly.vdb", extra);
        test::writeFile(store / "yearly.idx", indexFor(extra));
        // Picks Append where the dialog offers it and Skip otherwise, so one action serves both
        // files that are in conflict.
        dialogAction = [this](QDialog &d) {
            auto *append = d.findChild<QPushButton *>(QString::number(CConfirmFileDlg::IdAppend));
            auto *skip = d.findChild<QPushButton *>(QString::number(CConfirmFileDlg::IdSkip));
            (append->isEnabled() ? append : skip)->click();
            return d.result();
        };
        suspended = true; // suspended by the user before
        control<QPushButton>(*page, CUsersPage::IdRestore)->click();
        QCOMPARE(page->statusText(), QStringLiteral("Restore was successful."));
        // The backup holds three files but only two questions come up: yearly.vdb and yearly.idx
        // are settled by one answer, and weekly.vdb gets its own.
        QCOMPARE(dialogsShown, (std::vector<QString>{QStringLiteral("223"), QStringLiteral("223")}));
        QCOMPARE(test::readFile(user / "yearly.vdb"), mine + extra);
        // The entry from the backup must be shifted to its new place. Mum is at offset 0, Dad at
        // 188, and Gran moves from 0 to 2 * 188 = 376.
        QCOMPARE(test::readFile(user / "yearly.idx"), indexFor(mine) + indexFor(extra, 2 * 188));
        QCOMPARE(test::readFile(user / "weekly.vdb"), std::string("weekly"));
        QCOMPARE(reloads, 1);
        QVERIFY(suspended);
        // The first call suspends the scan for the restore, the second puts back what was set
        // before. As the user had suspended it already, that is true again and not false.
        QCOMPARE(suspendCalls, (std::vector<bool>{true, true}));

        // The user folder itself is refused.
        nextFolder = QString::fromStdString(user.string());
        messages.clear();
        control<QPushButton>(*page, CUsersPage::IdBackup)->click();
        QCOMPARE(messages.texts(), std::vector<std::string>{BackupMessage::SameFolder});
        QCOMPARE(page->statusText(), QStringLiteral("Backup for '(default user)' was unsuccessful."));

        // Cancel in the progress window stops the copy after the file at hand.
        nextFolder = QString::fromStdString(store.string());
        // Differs from the user's "weekly", so a copy made after the cancel would show.
        test::writeFile(store / "weekly.vdb", "old");
        // The copy can only be interrupted while a dialog is up, so the cancel is given from
        // inside the first question. The file asked about is still overwritten, as its answer
        // came, but the next one must not be started.
        dialogAction = [&page](QDialog &d) {
            auto *progress = page->findChild<QProgressDialog *>(QStringLiteral("backupProgress"));
            Q_ASSERT(progress);
            progress->cancel();
            d.findChild<QPushButton *>(QString::number(CConfirmFileDlg::IdOverwrite))->click();
            return d.result();
        };
        control<QPushButton>(*page, CUsersPage::IdBackup)->click();
        // A copy that was stopped has its own wording, apart from a cancelled browser ("was
        // canceled") and a refused folder ("was unsuccessful").
        QCOMPARE(page->statusText(), QStringLiteral("Backup was not successful."));
        QCOMPARE(test::readFile(store / "yearly.vdb"), test::readFile(user / "yearly.vdb"));
        QCOMPARE(test::readFile(store / "weekly.vdb"), std::string("old"));
    }

    // Takes program paths through picking, refusing and clearing, and follows the saved record
    // into the menu built from it. The path fields are read-only, so the buttons are the only way
    // used here to change them.
    void programsPageExternalPrograms()
    {
        running.record.DiaryProgramPath = "/usr/bin/diary";
        running.record.CustomProgramCaption = "Notes";
        // Captured by reference in the callback, so each new value is what the next click on a
        // browse button gets.
        std::optional<QString> picked;
        QUrl opened;
        ProgramsPageServices s{clock, root->path()};
        s.pickFile = [&picked](const QString &, const QString &) { return picked; };
        s.openUrl = [&opened](const QUrl &url) { opened = url; };
        CProgramsPage page(s);
        page.load(running);
        QCOMPARE(control<QLineEdit>(page, CProgramsPage::IdDiaryPath)->text(), QStringLiteral("/usr/bin/diary"));
        QVERIFY(control<QLineEdit>(page, CProgramsPage::IdDiaryPath)->isReadOnly());

        // Cancelled, refused (too long, or not in the code page), picked.
        control<QPushButton>(page, 1225)->click();
        picked = QString(300, QLatin1Char('a'));
        control<QPushButton>(page, 1225)->click();
        picked = QStringLiteral("/opt/\u65e5\u672c/todo");
        control<QPushButton>(page, 1225)->click();
        // Two messages for three clicks: the cancelled picker says nothing, and the two refused
        // paths leave the field empty.
        QCOMPARE(messages.texts(), (std::vector<std::string>{kPathRefused, kPathRefused}));
        QCOMPARE(control<QLineEdit>(page, CProgramsPage::IdTodoPath)->text(), QString());
        picked = QStringLiteral("/usr/bin/todo");
        control<QPushButton>(page, 1225)->click();
        control<QPushButton>(page, 1231)->click(); // clear the diary
        // An empty caption is not stored as such; apply() puts "Custom" in its place.
        control<QLineEdit>(page, CProgramsPage::IdCustomCaption)->clear();

        ConfigState state = running;
        CSettingsPage::Problem problem;
        QVERIFY(page.check(problem));
        page.apply(state);
        QCOMPARE(state.record.TodoProgramPath, std::string("/usr/bin/todo"));
        QCOMPARE(state.record.DiaryProgramPath, std::string());
        QCOMPARE(state.record.CustomProgramCaption, std::string("Custom"));
        // The tray's "Programs" menu follows the saved record: no diary, and a
        // custom program under its default caption once it has a path.
        control<QPushButton>(page, 1229)->click(); // custom: /usr/bin/todo again
        page.apply(state);
        // Each program keeps its own command number. With no diary the list goes from 32801 to
        // 32804 and nothing moves up.
        QCOMPARE(programsSubmenu(externalPrograms(state.record), RegisteredLists{}),
                 (std::vector<ProgramMenuItem>{{32801, "To-Do List"}, {32804, "Custom"}}));
        QCOMPARE(page.helpTopic(), QStringLiteral("calendar.chm::/html/Programs.htm"));

        auto *link = page.findChild<QWidget *>(QString::number(CProgramsPage::IdPlugins));
        QVERIFY(link);
        QCOMPARE(link->accessibleName(), QStringLiteral("Download plug-ins"));
        // The link is held as a plain QWidget here, so its signal is raised by name through the
        // meta-object. The address lands in a local variable and no browser starts.
        QVERIFY(QMetaObject::invokeMethod(link, "clicked", Q_ARG(int, CProgramsPage::IdPlugins)));
        QCOMPARE(opened, QUrl(QString::fromLatin1(kPluginPageUrl)));
    }

    // The schedule list acts on a file that another program may change in between. A row number is
    // therefore not enough: the record listed must still be the one at that place in the file
    // before it is deleted.
    void programsPageScheduleList()
    {
        // One form is used for all three records, and only the program path differs between them.
        ScheduleForm f;
        f.use24Hour = true;
        f.byWeekdays = true;
        for (const char *p : {"/bin/a", "/bin/b", "/bin/c"}) {
            f.programPath = p;
            QVERIFY(appendScheduledProgram(root->path(), buildScheduleRecord(f, clock)));
        }
        ProgramsPageServices s{clock, root->path()};
        // Reports success without starting a program.
        s.start = [](const ScheduledProgramRecord &) { return true; };
        s.exec = [this](QDialog &d) {
            dialogsShown.push_back(d.objectName());
            return dialogAction ? dialogAction(d) : int(QDialog::Rejected);
        };
        CProgramsPage page(s);
        page.load(running);
        auto *list = control<QListWidget>(page, CProgramsPage::IdSchedule);
        auto *edit = control<QPushButton>(page, CProgramsPage::IdScheduleEdit);
        auto *del = control<QPushButton>(page, CProgramsPage::IdScheduleDelete);
        QCOMPARE(list->count(), 3);
        QVERIFY(!edit->isEnabled() && !del->isEnabled());
        list->setCurrentRow(1);
        QVERIFY(edit->isEnabled() && del->isEnabled());

        // Another program removed /bin/a: the listed entry 2 is /bin/c now,
        // so nothing is deleted and the list is read again.
        QVERIFY(deleteScheduledProgram(root->path(), 0));
        const std::string before = test::readFile(root->path() / "AutoRun.vdb");
        del->click();
        QCOMPARE(messages.texts(), std::vector<std::string>{ScheduleMessage::ChangedElsewhere});
        QCOMPARE(test::readFile(root->path() / "AutoRun.vdb"), before);
        QCOMPARE(list->count(), 2);
        // Row 1 stays selected after the fresh read and is /bin/c now, so the second click deletes
        // that and leaves /bin/b.
        QCOMPARE(list->currentRow(), 1);
        del->click();
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("/bin/b"));

        // Edit through the dialog: the listed record is the one rewritten.
        list->setCurrentRow(0);
        // Changes only the parameters. The program path must survive the rewrite, which is checked
        // below.
        dialogAction = [](QDialog &d) {
            d.findChild<QLineEdit *>(QStringLiteral("parameters"))->setText(QStringLiteral("--now"));
            d.accept();
            return d.result();
        };
        edit->click();
        QCOMPARE(dialogsShown.back(), QStringLiteral("254"));
        const auto now = readScheduledPrograms(root->path());
        QVERIFY(now && now->size() == 1);
        QCOMPARE(now->front().parameters, std::string("--now"));
        QCOMPARE(now->front().programPath, std::string("/bin/b"));

        // Deleting the only entry leaves an empty file and nothing to edit.
        list->setCurrentRow(0);
        del->click();
        QCOMPARE(list->count(), 0);
        QVERIFY(!edit->isEnabled() && !del->isEnabled());
        QCOMPARE(test::readFile(root->path() / "AutoRun.vdb"), std::string());
    }
};

// Creates the QApplication the widgets need and runs the private slots. The .moc include after it
// is required because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(SettingsPagesTest)
#include "settingspages_test.moc"
