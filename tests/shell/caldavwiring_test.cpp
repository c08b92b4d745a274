// The calendar window's File > Calendar Server... and File > Sync Now against
// a real Radicale. The session bus points nowhere, so the desktop's password
// store cannot be reached and the user's private password file is used.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include <fstream>

#include "caldav/account.h"
#include "caldav/caldavclient.h"
#include "caldav/radicale.h"
#include "caldav/usersync.h"
#include "display/qt/calendarsheet.h"
#include "exchange/icsimport.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "platform/messagebox.h"
#include "platform/registry.h"
#include "settings/configuration.h"
#include "settings/username.h"
#include "shell/caldavaccountdlg.h"
#include "shell/caldavsyncrun.h"
#include "shell/caldavwiring.h"
#include "support/testsupport.h"

using namespace vt;

namespace {

// One user name runs through every test that needs an account. It is the configuration's current
// user, the owner of the stored account and the key to the private password file, so the three
// must stay the same string or a sync would look under another user.
const std::string kUser(kDefaultUserName);

// Builds a calendar holding a single event, with the CRLF line ends iCalendar asks for. The
// arguments go in unescaped, so a summary must not hold commas, semicolons or line breaks. The
// date is used as written: "20261220T090000" has no trailing Z and so means nine o'clock local
// time, not UTC.
std::string icsEvent(const std::string &uid, const std::string &date, const std::string &summary)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
           "\r\nDTSTAMP:20261201T000000Z\r\nDTSTART:" + date + "\r\nSUMMARY:" + summary +
           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

} // namespace

// Tests that need a server build their own Fixture, so accounts, passwords and messages do not
// carry over from one to the next. They skip themselves where Radicale is not installed; the
// sentence test needs no server and runs regardless.
class CalDavWiringTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // The member order matters, since members are built downwards and destroyed upwards. The
        // time zone must be set before the clock turns local fields into an epoch, the message
        // recorder must exist before it is installed, and the server, whose folder lies under the
        // root, must go before the root does.
        test::TempDataRoot root;
        test::ScopedTimeZone tz{test::kNewYork};
        // 10:00 on 1 December 2026 in New York is 15:00 UTC. The events of 20 and 24 December used
        // below therefore lie ahead of the clock and in the displayed year.
        ManualClock clock{*localToEpoch(LocalFields{2026, 12, 1, 10, 0, 0})};
        Registry registry{Registry::defaultFile()};
        ConfigState config;
        RecordingMessageService messages;
        ScopedMessageService installed{&messages};
        test::RadicaleServer server{root.path() / "server"};
        // The bus address is set for the whole process, not just for this object. The last
        // argument of setenv lets it replace the address of a real desktop session, which would
        // otherwise be used.
        Fixture()
        {
            config.programFolder = root.path();
            config.currentUser = kUser;
            config.DisplayedYear = 2026;
            // No desktop password store here: the private file is the way.
            ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root.path() / "no-bus").string()).c_str(), 1);
        }
    };

private slots:
    void syncNowSendsReceivesAndReports()
    {
        if (!test::RadicaleServer::available())
            QSKIP("radicale is not installed");
        Fixture f;
        std::string error;
        QVERIFY2(f.server.start(error), error.c_str());
        // The sheet is declared after the fixture, so it is destroyed first, while the
        // configuration, clock and registry handed to it still exist.
        CCalendarSheet sheet(
            CalendarSheetServices{f.config, f.clock, f.registry, std::filesystem::path(ARTWORK_FOLDER)});
        wireCalDav(sheet, f.config, f.registry, f.clock);
        auto *syncNow = sheet.findChild<QAction *>(QString::fromLatin1(kSyncNowAction));
        QVERIFY(syncNow);
        const auto items = sheet.fileMenu()->actions();
        QVERIFY(items.indexOf(syncNow) < items.indexOf(sheet.menuAction(CCalendarSheet::MenuCloseWindow)));

        // Runs one sync through the menu item and hands back the report carried by the finished
        // signal. Messages are cleared first, so that texts().at(0) afterwards belongs to this
        // run. A missing run, a timeout or a progress dialog still on the sheet gives a default
        // report instead.
        const auto syncOnce = [&]() -> SyncReport {
            f.messages.clear();
            syncNow->trigger();
            auto *run = sheet.findChild<CalDavSyncRun *>();
            if (!run)
                return {};
            // The spy is attached only after trigger(), because the run does not exist before.
            // This relies on the run finishing later, from the event loop, and not inside
            // trigger().
            QSignalSpy done(run, &CalDavSyncRun::finished);
            if (!done.wait(120000))
                return {};
            // Gone before the report shows, or it would stand over it.
            if (sheet.findChild<QProgressDialog *>())
                return {};
            return done.at(0).at(0).value<SyncReport>();
        };

        // No account yet: the report says where to set one.
        SyncReport report = syncOnce();
        QVERIFY(!report.ok);
        QVERIFY2(f.messages.texts().at(0).find("Calendar Server...") != std::string::npos,
                 f.messages.texts().at(0).c_str());
        // The run is gone (and the item back) once the report was shown.
        QTRY_VERIFY(syncNow->isEnabled());

        // An account, but no password anywhere: the report names the file.
        QVERIFY(writeCalDavAccount(f.registry, kUser, {f.server.collectionUrl(), test::RadicaleServer::kUser}));
        report = syncOnce();
        QVERIFY(!report.ok);
        // Triggering a disabled action does nothing, so the next syncOnce() has to wait until the
        // item is back.
        QTRY_VERIFY(syncNow->isEnabled());
        QVERIFY2(report.error.find(userPasswordFile(kUser).string()) != std::string::npos, report.error.c_str());

        // The temporary stream is closed at the end of this statement, so the password is on disk
        // before the mode is changed and the next sync reads it. The sync that follows must log in
        // despite the line end after the password.
        std::ofstream(userPasswordFile(kUser)) << test::RadicaleServer::kPassword << "\n";
        // Mode 0600 leaves the file readable and writable by its owner alone.
        QCOMPARE(::chmod(userPasswordFile(kUser).c_str(), 0600), 0);
        const auto imported = importIcs(
            f.registry, IcsImportRequest{f.root.path(), icsEvent("here", "20261220T090000", "Dentist"), false},
            f.clock);
        QVERIFY(imported.ok);
        // A second client, apart from the wired sync, puts "there" straight on the server, while
        // "here" exists only in the local folder. The next sync thus has exactly one event to
        // carry each way.
        CalDavClient client(f.server.collectionUrl(), test::RadicaleServer::kUser, test::RadicaleServer::kPassword);
        QCOMPARE(
            client.put(client.hrefForUid("there"), icsEvent("there", "20261224T180000", "Concert"), "", true).outcome,
            WriteOutcome::Done);

        report = syncOnce();
        QVERIFY2(report.ok, report.error.c_str());
        QCOMPARE(report.uploaded, 1);
        QCOMPARE(report.downloaded, 1);
        QVERIFY2(f.messages.texts().at(0).find("1 sent, 1 received") != std::string::npos,
                 f.messages.texts().at(0).c_str());
        // Asked of the server itself and not taken from the report: "there" was put by the client
        // and "here" must have arrived through the sync, which makes two.
        const auto listed = client.listEtags();
        QVERIFY(listed);
        QCOMPARE(static_cast<int>(listed->size()), 2);
        QTRY_VERIFY(syncNow->isEnabled());
    }

    void accountDialogNamesTheUserInItsSentence()
    {
        // The default user is described by a phrase, because the stored name would read badly in a
        // sentence; another user appears under the name itself.
        const struct {
            std::string user;
            const char *named;
        } cases[] = {{kUser, "that the default user's occasions"}, {"Anna", "that Anna's occasions"}};
        const test::TempDataRoot root;
        Registry registry(Registry::defaultFile());
        for (const auto &c : cases) {
            CalDavAccountDialog dialog(registry, c.user);
            // Stays empty if no label holds the wording searched for, and the check below then
            // fails.
            QString sentence;
            for (const QLabel *label : dialog.findChildren<QLabel *>())
                if (label->text().contains(QLatin1String("kept in step")))
                    sentence = label->text();
            QVERIFY2(sentence.contains(QLatin1String(c.named)), qPrintable(sentence));
        }
    }

    // Walks one dialog through a refused address, a failed and a successful connection test, and a
    // final OK, comparing the stored account before and after. The steps share the dialog's
    // fields, so their order matters.
    void accountDialogKeepsTheAccountAndNeverTheTypedPassword()
    {
        if (!test::RadicaleServer::available())
            QSKIP("radicale is not installed");
        Fixture f;
        std::string error;
        QVERIFY2(f.server.start(error), error.c_str());
        QVERIFY(writeCalDavAccount(f.registry, kUser, {"https://old.example/cal/", "old"}));

        CalDavAccountDialog dialog(f.registry, kUser);
        auto *address = dialog.findChild<QLineEdit *>(QString::fromLatin1(CalDavAccountDialog::kAddressName));
        auto *login = dialog.findChild<QLineEdit *>(QString::fromLatin1(CalDavAccountDialog::kLoginName));
        auto *password = dialog.findChild<QLineEdit *>(QString::fromLatin1(CalDavAccountDialog::kPasswordName));
        auto *test = dialog.findChild<QPushButton *>(QString::fromLatin1(CalDavAccountDialog::kTestName));
        auto *status = dialog.findChild<QLabel *>(QString::fromLatin1(CalDavAccountDialog::kStatusName));
        QVERIFY(address && login && password && test && status);
        QCOMPARE(address->text(), QStringLiteral("https://old.example/cal/"));
        QCOMPARE(login->text(), QStringLiteral("old"));
        QVERIFY(password->text().isEmpty());
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        for (QWidget *w : {static_cast<QWidget *>(address), static_cast<QWidget *>(login),
                           static_cast<QWidget *>(password), static_cast<QWidget *>(test)})
            QVERIFY(!w->accessibleName().isEmpty());

        // Plain http to another machine would send the password readably.
        address->setText(QStringLiteral("http://calendar.example/anna/cal/"));
        // Called directly, as no button is pressed. The dialog must stay unaccepted, and the old
        // address still in the registry shows that the refusal comes before anything is written.
        dialog.accept();
        QVERIFY(dialog.result() != QDialog::Accepted);
        QVERIFY(f.messages.texts().at(0).find("https://") != std::string::npos);
        QCOMPARE(readCalDavAccount(f.registry, kUser)->collectionUrl, std::string("https://old.example/cal/"));

        // Test Connection with the typed password, wrong and then right.
        address->setText(QString::fromStdString(f.server.collectionUrl()));
        login->setText(QString::fromLatin1(test::RadicaleServer::kUser));
        // One spy collects both connection tests: emission 0 is the wrong password, emission 1 the
        // right one.
        QSignalSpy tested(&dialog, &CalDavAccountDialog::connectionTested);
        password->setText(QStringLiteral("wrong"));
        test->click();
        QVERIFY(tested.wait(60000));
        QCOMPARE(tested.at(0).at(0).toBool(), false);
        QVERIFY2(status->text().contains(QStringLiteral("refused the user name or password")),
                 qPrintable(status->text()));
        // The status line must not echo what was typed. The word "wrong" can be searched for
        // because the expected refusal text does not contain it.
        QVERIFY(!status->text().contains(QStringLiteral("wrong")));
        password->setText(QString::fromLatin1(test::RadicaleServer::kPassword));
        // click() on a disabled button is ignored, so the second test can start only once the
        // button is enabled again.
        QTRY_VERIFY(test->isEnabled());
        test->click();
        QVERIFY(tested.wait(60000));
        QCOMPARE(tested.at(1).at(0).toBool(), true);

        // OK keeps the account; the password cannot go to a password store
        // here, and the message says which file to use instead.
        f.messages.clear();
        dialog.accept();
        QCOMPARE(dialog.result(), static_cast<int>(QDialog::Accepted));
        const auto kept = readCalDavAccount(f.registry, kUser);
        QVERIFY(kept);
        QCOMPARE(kept->collectionUrl, f.server.collectionUrl());
        QCOMPARE(kept->login, std::string(test::RadicaleServer::kUser));
        // The typed password must not linger in the field after OK. The single message may name
        // the password file but must not contain the password.
        QVERIFY(password->text().isEmpty());
        QCOMPARE(static_cast<int>(f.messages.texts().size()), 1);
        QVERIFY(f.messages.texts()[0].find(userPasswordFile(kUser).string()) != std::string::npos);
        QVERIFY(f.messages.texts()[0].find(test::RadicaleServer::kPassword) == std::string::npos);
    }
};

// The class with Q_OBJECT sits in a source file, so the generated .moc has to be included here,
// after the class is complete.
QTEST_MAIN(CalDavWiringTest)
#include "caldavwiring_test.moc"
