/*
 * Drives the time span dialog as a user would: the test finds the widgets by their numeric object
 * names, sets dates, picks units and types spans, then reads back the span text or date2(). Data
 * runs both ways, since a changed date or unit rewrites the span, while a typed span moves Date
 * #2. One dialog serves the whole test, so each step starts from the dates, unit and text that the
 * step before it left behind.
 */
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "editing/qt/timespandlg.h"
#include "support/testsupport.h"

using namespace vt;

class TimeSpanDlgTest : public QObject {
    Q_OBJECT

private slots:
    void spanFollowsTheDatesAndTypingMovesDate2()
    {
        // Summer time starts on 27 March 2005 in Berlin: the dialog counts
        // the clock's hours, so the day across it is still 24 hours.
        test::ScopedTimeZone zone(test::kBerlin);
        const QDateTime now(QDate(2005, 3, 1), QTime(0, 0));
        CTimeSpanDlg dialog(now);
        auto *span = dialog.findChild<QLineEdit *>(QStringLiteral("1085"));
        auto *unit = dialog.findChild<QComboBox *>(QStringLiteral("1087"));
        auto *date2 = dialog.findChild<QDateTimeEdit *>(QStringLiteral("1408"));
        QVERIFY(span && unit && date2);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Time Between Dates"));
        QCOMPARE(unit->currentText(), QStringLiteral("Days"));
        QCOMPARE(span->text(), QStringLiteral("0"));
        for (const char *id : {"1407", "1408", "1085", "1087", "1318", "1"})
            QVERIFY(!dialog.findChild<QWidget *>(QString::fromLatin1(id))->accessibleName().isEmpty());

        // From 1 March 0:00 to 2 March 12:00 is 36 hours: 36 / 24 = 1.5 days, and 36 * 60 = 2160
        // minutes further down.
        date2->setDateTime(QDateTime(QDate(2005, 3, 2), QTime(12, 0), Qt::UTC));
        QCOMPARE(span->text(), QStringLiteral("1.5"));
        unit->setCurrentIndex(2);
        QCOMPARE(span->text(), QStringLiteral("36"));
        unit->setCurrentIndex(1);
        QCOMPARE(span->text(), QStringLiteral("2160"));

        // Typing 90 minutes moves Date #2 to 1:30 and leaves the text alone.
        span->clear();
        // keyClicks sends one key at a time, so the dialog also sees "9" on the way to "90".
        // Minutes are still selected from the step above.
        QTest::keyClicks(span, QStringLiteral("90"));
        QCOMPARE(span->text(), QStringLiteral("90"));
        QCOMPARE(dialog.date2(), QDateTime(QDate(2005, 3, 1), QTime(1, 30), Qt::UTC));
        // A lone "-" moves nothing; "-30" goes back from Date #1.
        span->clear();
        QTest::keyClicks(span, QStringLiteral("-"));
        QCOMPARE(dialog.date2(), QDateTime(QDate(2005, 3, 1), QTime(1, 30), Qt::UTC));
        QTest::keyClicks(span, QStringLiteral("30"));
        QCOMPARE(dialog.date2(), QDateTime(QDate(2005, 2, 28), QTime(23, 30), Qt::UTC));
        // Neither "-30." nor "-30.5" is a whole number, so Date #2 stays where "-30" put it and
        // the typed text is not rewritten.
        QTest::keyClicks(span, QStringLiteral(".5"));
        QCOMPARE(span->text(), QStringLiteral("-30.5"));
        QCOMPARE(dialog.date2(), QDateTime(QDate(2005, 2, 28), QTime(23, 30), Qt::UTC));

        // Backwards and across the change of summer time.
        dialog.setDates(QDateTime(QDate(2005, 3, 28), QTime(6, 0)), QDateTime(QDate(2005, 3, 26), QTime(18, 0)));
        // From 28 March 6:00 back to 26 March 18:00 the clock shows 36 hours. Real elapsed time
        // would be 35, because the night to 27 March loses an hour.
        unit->setCurrentIndex(2);
        QCOMPARE(span->text(), QStringLiteral("-36"));
        unit->setCurrentIndex(3);
        QCOMPARE(span->text(), QStringLiteral("-1.5"));
        dialog.findChild<QPushButton *>(QStringLiteral("1318"))->click();
        QCOMPARE(span->text(), QStringLiteral("-1.5"));
        // The dialog has to be visible first, or the check after the click on "1" would pass
        // without the click closing anything.
        dialog.show();
        dialog.findChild<QPushButton *>(QStringLiteral("1"))->click();
        QVERIFY(!dialog.isVisible());
    }
};

// Supplies main() and creates the application object before the test runs; the dialog's widgets
// cannot be built without one.
QTEST_MAIN(TimeSpanDlgTest)
#include "timespandlg_test.moc"
