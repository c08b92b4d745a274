// The calendar window's File > Import iCalendar... item: the chosen file is
// imported into the user folder, with a question for rules no kind holds
// and the report shown.
#include <QAction>
#include <QMenu>
#include <QTest>

#include "display/qt/calendarsheet.h"
#include "display/qt/calendartemplate.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "platform/messagebox.h"
#include "platform/registry.h"
#include "settings/configuration.h"
#include "shell/icalendarwiring.h"
#include "store/occasionpair.h"
#include "support/testsupport.h"

using namespace vt;

// Drives the menu item three times on one sheet: with a good file, a damaged one and no file at
// all. The file picker is replaced by a function that returns a string held by the test, so no
// dialog opens.
class ICalendarWiringTest : public QObject {
    Q_OBJECT

private slots:
    void importsTheChosenFileAndShowsTheReport()
    {
        test::TempDataRoot root;
        test::ScopedTimeZone tz(test::kNewYork);
        ManualClock clock(*localToEpoch(LocalFields{2026, 3, 16, 10, 0, 0}));
        Registry registry(Registry::defaultFile());
        ConfigState config;
        config.programFolder = root.path();
        config.sharedFolders.load(root.path());
        config.DisplayedYear = 2026;
        RecordingMessageService messages;
        ScopedMessageService installed(&messages);

        const auto file = root.path() / "phone.ics";
        // The first event happens once and can be kept as it is. The second is an all-day event
        // repeated daily for three days from 1 April, which raises the question about its first
        // occurrence.
        test::writeFile(file, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"
                              "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20260320T090000\r\nSUMMARY:Dentist\r\nEND:VEVENT\r\n"
                              "BEGIN:VEVENT\r\nUID:b\r\nDTSTART;VALUE=DATE:20260401\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
                              "SUMMARY:Course\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        QString answer = QString::fromStdString(file.string());
        CCalendarSheet sheet(CalendarSheetServices{config, clock, registry, std::filesystem::path(ARTWORK_FOLDER)});
        // The picker captures the answer by reference, so changing the string later changes what
        // the next trigger() gets.
        wireICalendarImport(sheet, config, registry, clock, [&answer](QWidget *) { return answer; });
        sheet.show();

        auto *action = sheet.findChild<QAction *>(QString::fromLatin1(kImportICalendarAction));
        QVERIFY(action);
        QCOMPARE(action->text(), QStringLiteral("&Import iCalendar..."));
        const auto items = sheet.fileMenu()->actions();
        QCOMPARE(items.indexOf(action) + 1, items.indexOf(sheet.menuAction(CCalendarSheet::MenuCloseWindow)));

        // The answer must be queued before trigger(), because the question is asked and answered
        // inside that call.
        messages.script({MsgResult::Yes});
        action->trigger();
        const auto texts = messages.texts();
        // The question comes first and the report second. With Yes, the dentist and the first day
        // of the course make the "2 imported" of the report.
        QCOMPARE(static_cast<int>(texts.size()), 2);
        QCOMPARE(texts[0],
                 std::string("1 event repeats in a way the calendar cannot keep. Import its first occurrence?"));
        QVERIFY2(texts[1].find("2 imported, 0 already there, 0 not imported") != std::string::npos, texts[1].c_str());
        const auto year = readPair(PairLocation::ofYear(root.path(), 2026));
        QVERIFY(year);
        // Each occasion takes 188 here, so two give 376. Had the course been stored as three
        // separate days, there would be four occasions and 752.
        QCOMPARE(static_cast<int>(year->records.size()), 2 * 188);

        // A file cut short is refused whole.
        test::writeFile(file, "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:c\r\n");
        // Drops the two earlier texts, so that at(0) is the message about the damaged file.
        messages.clear();
        action->trigger();
        QVERIFY(messages.texts().at(0).find("nothing was imported") != std::string::npos);

        // No file chosen: nothing happens.
        answer.clear();
        messages.clear();
        action->trigger();
        QVERIFY(messages.texts().empty());
    }
};

QTEST_MAIN(ICalendarWiringTest)
#include "icalendarwiring_test.moc"
