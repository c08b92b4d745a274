/*
 * Drives the notification dialog through its real widgets and checks what the user would see and
 * what reaches the data folder. A fresh temporary folder, a fixed time zone and a hand-set clock
 * are put up before each test, and the dialog is built on them with recorders in place of the
 * sound player, the message boxes and the reload request. A test then adds entries, clicks buttons
 * or fires the repeat timer, and compares captions, button states, stored records and the
 * recorders' contents.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "notify/entrybuilder.h"
#include "notify/qt/notificationdlg.h"
#include "notify/snoozestore.h"
#include "platform/messagebox.h"
#include "store/occasiondb.h"
#include "support/testsupport.h"

using namespace vt;

class NotificationDlgTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDataRoot> root;
    std::unique_ptr<test::ScopedTimeZone> tz;
    ManualClock clock{0};
    RecordingMessageService messages;
    std::unique_ptr<ScopedMessageService> installed;
    int reloads = 0;
    // The sound settings as the options hold them now.
    NotificationSound sound;
    struct RecordingPlayer final : SoundPlayer {
        std::vector<std::string> played;
        void playFile(const std::string &path) override { played.push_back(path); }
    } player;

    // The dialog gets pointers to the fixture's clock and player and callbacks that capture the
    // fixture, so it must be destroyed before them; the tests keep it in a local for that reason.
    // The sound settings go in as a callback rather than a value, which lets a test change `sound`
    // while the window is open.
    std::unique_ptr<CNotificationDlg> makeDialog()
    {
        NotificationDlgServices s;
        s.userFolder = root->path();
        s.clock = &clock;
        s.sound = &player;
        s.postReload = [this] { ++reloads; };
        s.currentSound = [this] { return sound; };
        NotificationDlgSettings settings;
        settings.snoozeAmount = 10;
        return std::make_unique<CNotificationDlg>(s, settings);
    }
    // Emits the timer's signal by name, so the repeat runs at once instead of after a real minute.
    // A failing QVERIFY here returns from this helper only; the calling test carries on.
    static void tick(QTimer *timer) { QVERIFY(QMetaObject::invokeMethod(timer, "timeout")); }
    // Widgets are found by object name, which is the control id in decimal, and W must fit the
    // widget's class or the lookup gives null. Q_ASSERT catches that in debug builds only.
    template <typename W>
    static W *control(CNotificationDlg &dlg, int id)
    {
        auto *w = dlg.findChild<W *>(QString::number(id));
        Q_ASSERT(w);
        return w;
    }
    OccasionRecord record(const std::string &text, char category, DateFields date)
    {
        OccasionRecord r;
        r.date = makeDateValue(date);
        r.lastNotified = neverNotified();
        r.category = category;
        r.notify = 1;
        r.message = text;
        return r;
    }

private slots:
    void init()
    {
        root = std::make_unique<test::TempDataRoot>();
        tz = std::make_unique<test::ScopedTimeZone>(test::kNewYork);
        // The zone must be set before this line, because the local time is converted through it:
        // 10:00 in New York in December is 15:00 UTC.
        clock.set(*localToEpoch(LocalFields{2005, 12, 5, 10, 0, 0}));
        messages.clear();
        installed = std::make_unique<ScopedMessageService>(&messages);
        reloads = 0;
        sound = NotificationSound{};
        player.played.clear();
    }
    void cleanup()
    {
        // Taken down in the reverse order of init().
        installed.reset();
        tz.reset();
        root.reset();
    }

    void captionsAndPaging()
    {
        auto dlg = makeDialog();
        dlg->show();
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Notification Window"));
        // The stored year carries the birth year with 3000 added: 4975 stands for 1975, and 2005 -
        // 1975 gives the age of 30 in the caption.
        const auto birthday = record("Anna", 'B', {4975, 12, 5, 0, 0, 0});
        dlg->addEntry(occasionEntry(birthday, PairLocation::annual(root->path()), "Birthday",
                                    OccasionAnnouncement{false, true, true, {}}, clock.now()));
        QCOMPARE(control<QLabel>(*dlg, CNotificationDlg::IdCaption)->text(), QStringLiteral("Birthday (Age: 30) "));
        QCOMPARE(control<QPlainTextEdit>(*dlg, CNotificationDlg::IdText)->toPlainText(), QStringLiteral("Anna"));

        NotificationEntry back = textEntry("Call Bob", "Meeting", clock.now());
        back.kind = NotifyKind::Snoozed;
        // The caption shows one less than the count, so 3 reads as "2 x". The added entry also
        // becomes the one displayed, as the checks below rely on.
        back.count = 3;
        dlg->addEntry(back);
        QCOMPARE(control<QLabel>(*dlg, CNotificationDlg::IdCaption)->text(), QStringLiteral("Meeting  2 x (Snooze)"));
        QVERIFY(!control<QPushButton>(*dlg, CNotificationDlg::IdRemove)->isEnabled());
        QVERIFY(control<QPushButton>(*dlg, CNotificationDlg::IdPrevious)->isEnabled());
        QVERIFY(!control<QPushButton>(*dlg, CNotificationDlg::IdNext)->isEnabled());

        QTest::mouseClick(control<QPushButton>(*dlg, CNotificationDlg::IdPrevious), Qt::LeftButton);
        QCOMPARE(control<QPlainTextEdit>(*dlg, CNotificationDlg::IdText)->toPlainText(), QStringLiteral("Anna"));
        QVERIFY(control<QPushButton>(*dlg, CNotificationDlg::IdRemove)->isEnabled());
        QVERIFY(control<QPushButton>(*dlg, CNotificationDlg::IdNext)->isEnabled());

        // A shared folder's occasion can be neither snoozed nor removed.
        dlg->addEntry(textEntry("Shared", "Special", clock.now()));
        QVERIFY(!control<QPushButton>(*dlg, CNotificationDlg::IdSnooze)->isEnabled());
        QVERIFY(!control<QPushButton>(*dlg, CNotificationDlg::IdRemove)->isEnabled());
    }

    void snoozeKeepsOpenUntilNothingIsLeft()
    {
        auto dlg = makeDialog();
        dlg->show();
        QSignalSpy dismissed(dlg.get(), &CNotificationDlg::dismissed);
        QSignalSpy remembered(dlg.get(), &CNotificationDlg::snoozeSettingsChanged);
        dlg->addEntry(textEntry("one", "Special", clock.now()));
        // The kind is what makes this entry snoozable; the plain text entry before it keeps its
        // default kind and stays behind when this one is snoozed.
        NotificationEntry e = textEntry("two", "Birthday", clock.now());
        e.kind = NotifyKind::Occasion;
        dlg->addEntry(e);

        auto *amount = control<QLineEdit>(*dlg, CNotificationDlg::IdSnoozeAmount);
        // Two refusals with different messages: 0 is a number but out of range, while "x" is no
        // number at all. Neither may leave a stored snooze.
        amount->setText(QStringLiteral("0"));
        QTest::mouseClick(control<QPushButton>(*dlg, CNotificationDlg::IdSnooze), Qt::LeftButton);
        QCOMPARE(messages.texts(), (std::vector<std::string>{"The time specified is invalid"}));
        amount->setText(QStringLiteral("x"));
        QTest::mouseClick(control<QPushButton>(*dlg, CNotificationDlg::IdSnooze), Qt::LeftButton);
        QCOMPARE(messages.texts().back(), std::string("Please enter an integer."));
        QVERIFY(readSnoozes(root->path())->empty());

        amount->setText(QStringLiteral("2"));
        control<QRadioButton>(*dlg, CNotificationDlg::IdHours)->setChecked(true);
        QTest::mouseClick(control<QPushButton>(*dlg, CNotificationDlg::IdSnooze), Qt::LeftButton);
        const auto stored = *readSnoozes(root->path());
        QCOMPARE(stored.size(), std::size_t(1));
        QCOMPARE(stored[0].record.text, std::string("two"));
        // Two hours are 7200 seconds. The clock stands still during the test, so the due time can
        // be compared exactly.
        QCOMPARE(stored[0].record.due, dateValueFromEpoch(clock.now() + 7200));
        QCOMPARE(stored[0].record.count, std::int16_t(1));
        QCOMPARE(reloads, 1);
        QCOMPARE(remembered.last().at(0).toInt(), 2);
        QCOMPARE(remembered.last().at(1).toInt(), 1);
        // The text entry still has a count: the window stays, Snooze is off.
        QVERIFY(dlg->isVisible());
        QVERIFY(!control<QPushButton>(*dlg, CNotificationDlg::IdSnooze)->isEnabled());
        QCOMPARE(dismissed.count(), 0);
    }

    void snoozingTheOnlyEntryClosesTheWindow()
    {
        auto dlg = makeDialog();
        dlg->show();
        QSignalSpy dismissed(dlg.get(), &CNotificationDlg::dismissed);
        NotificationEntry e = textEntry("only", "Birthday", clock.now());
        e.kind = NotifyKind::Occasion;
        dlg->addEntry(e);
        // No amount is typed here, so the snooze runs on the preset of 10 from makeDialog().
        QTest::mouseClick(control<QPushButton>(*dlg, CNotificationDlg::IdSnooze), Qt::LeftButton);
        QCOMPARE(dismissed.count(), 1);
        QVERIFY(!dlg->isVisible());
        QVERIFY(dlg->entries().empty());
    }

    void removeDeletesOnlyTheFirstMatch()
    {
        const auto pair = PairLocation::ofYear(root->path(), 2005);
        const auto twin = record("Dentist", 'S', {2005, 12, 5, 9, 0, 1});
        auto first = twin;
        // The first record differs from the twin in its notify value alone, which shows afterwards
        // which of the two was deleted.
        first.notify = 7;
        QVERIFY(appendOccasion(pair, record("Other", 'S', {2005, 12, 5, 9, 0, 1})).ok);
        QVERIFY(appendOccasion(pair, first).ok);
        QVERIFY(appendOccasion(pair, twin).ok);

        auto dlg = makeDialog();
        dlg->show();
        dlg->addEntry(occasionEntry(twin, pair, "Special", OccasionAnnouncement{}, clock.now()));
        QTest::mouseClick(control<QPushButton>(*dlg, CNotificationDlg::IdRemove), Qt::LeftButton);
        const auto left = decodeAll<OccasionRecord>(test::readFile(pair.vdbPath()), decodeOccasionRecord);
        QCOMPARE(left.size(), std::size_t(2));
        // "Other" is left at index 0 and the twin, with notify 1, at index 1. The entry was built
        // from the twin, yet the record with notify 7 went: the match does not compare notify, and
        // the earlier record wins.
        QCOMPARE(left[1].notify, std::int16_t(1));
        QCOMPARE(reloads, 1);
        QVERIFY(!control<QPushButton>(*dlg, CNotificationDlg::IdRemove)->isEnabled());
        QVERIFY(!control<QPushButton>(*dlg, CNotificationDlg::IdSnooze)->isEnabled());
        QVERIFY(messages.texts().empty());

        // Nothing left to remove: said so, not pretended.
        dlg->addEntry(occasionEntry(record("Gone", 'S', {2005, 12, 5, 9, 0, 1}), pair, "Special",
                                    OccasionAnnouncement{}, clock.now()));
        QTest::mouseClick(control<QPushButton>(*dlg, CNotificationDlg::IdRemove), Qt::LeftButton);
        QCOMPARE(messages.texts(), (std::vector<std::string>{"The occasion could not be deleted."}));
        // After a failed removal the button stays enabled, unlike after the successful one above.
        QVERIFY(control<QPushButton>(*dlg, CNotificationDlg::IdRemove)->isEnabled());
    }

    void soundRepeatFollowsTheOptions()
    {
        sound = NotificationSound{1, true, "/sounds/alert.wav"};
        auto dlg = makeDialog();
        auto *timer = dlg->findChild<QTimer *>(QStringLiteral("repeatTimer"));
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 60000);
        tick(timer);
        QCOMPARE(player.played, (std::vector<std::string>{"/sounds/alert.wav"}));

        // "&Play a sound" turned off while the window is open: silent.
        sound.playSound = false;
        tick(timer);
        QCOMPARE(player.played.size(), std::size_t(1));

        // A longer period than an int of milliseconds holds is held at the
        // longest one, never a negative or tiny one.
        sound = NotificationSound{40000, true, "/sounds/other.wav"};
        // One tick both plays the newly chosen file and takes over the new period.
        tick(timer);
        QCOMPARE(player.played.back(), std::string("/sounds/other.wav"));
        // 35791 minutes are 2,147,460,000 ms, just under the int limit of 2,147,483,647; one
        // minute more would pass it.
        QCOMPARE(timer->interval(), 35791 * 60000);

        // A period of zero silences the repeat even with the sound switched on, so the count stays
        // at 2.
        sound.repeatMinutes = 0;
        tick(timer);
        QCOMPARE(player.played.size(), std::size_t(2));
    }

    void longestRepeatDoesNotOverflow()
    {
        // Checks the limit when the dialog is built, not on a tick: the largest period that fits,
        // then two beyond it. Unchecked, 40000 minutes would be 2,400,000,000 ms and wrap to a
        // negative int.
        for (const int minutes : {35791, 40000, 65535}) {
            sound = NotificationSound{minutes, true, "a.wav"};
            auto dlg = makeDialog();
            auto *timer = dlg->findChild<QTimer *>(QStringLiteral("repeatTimer"));
            QVERIFY(timer->isActive());
            QCOMPARE(timer->interval(), 35791 * 60000);
        }
        sound = NotificationSound{0, true, "a.wav"};
        // The timer exists even with no repeat, but is not started. The temporary dialog lives
        // until the end of the whole expression, so the timer is still valid when it is asked.
        QVERIFY(!makeDialog()->findChild<QTimer *>(QStringLiteral("repeatTimer"))->isActive());
    }
};

// Supplies main(), which runs the private slots as tests. The class is declared in a source file,
// so its moc output has to be included below.
QTEST_MAIN(NotificationDlgTest)
#include "notificationdlg_test.moc"
