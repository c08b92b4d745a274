/*
 * Runs the custom holiday dialog through its controls and compares the stored records with what
 * was typed. One test walks a new holiday through each refusal before a save succeeds; the other
 * edits an existing holiday and then opens one that cannot be read. Messages are recorded instead
 * of displayed, so the tests can check the wording, the control that gets the focus, and that a
 * refused save leaves the store as it was.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "editing/qt/customholidaydlg.h"
#include "platform/messagebox.h"
#include "store/customholidays.h"
#include "support/testsupport.h"

using namespace vt;

class CustomHolidayDlgTest : public QObject {
    Q_OBJECT

    template <typename T>
    static T *control(QWidget &dialog, int id)
    {
        // Controls carry their id in decimal as object name. The result is null when no child has
        // that name or when it is of another type, which is why the first test checks the pointers
        // before using them.
        return dialog.findChild<T *>(QString::number(id));
    }

private slots:
    void savesWithTheExactMessagesOnTheWay()
    {
        test::TempDataRoot root;
        RecordingMessageService messages;
        ScopedMessageService scoped(&messages);
        // -1 asks for a new holiday, and 2 and 29 prefill month and day. 29 February is chosen
        // because it can be prefilled but not saved.
        CCustomHolidayDlg dialog(root.path(), -1, 2, 29, 0);
        auto *name = control<QLineEdit>(dialog, CCustomHolidayDlg::IdName);
        auto *month = control<QComboBox>(dialog, CCustomHolidayDlg::IdMonth);
        auto *day = control<QLineEdit>(dialog, CCustomHolidayDlg::IdDay);
        auto *image = control<QLineEdit>(dialog, CCustomHolidayDlg::IdImage);
        QVERIFY(name && month && day && image);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add Custom Holiday"));
        QCOMPARE(month->count(), 12);
        QCOMPARE(month->currentText(), QStringLiteral("February"));
        QCOMPARE(day->text(), QStringLiteral("29"));
        QCOMPARE(name->maxLength(), 40);
        for (QWidget *w : dialog.findChildren<QWidget *>()) {
            // toInt() gives 0 for a name that is not a number, so unnamed widgets and the inner
            // ones Qt creates are skipped.
            if (w->objectName().toInt() > 0)
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
        dialog.show();
        auto *save = control<QPushButton>(dialog, 1);

        // Name and date are both unacceptable at this point, and the message is about the name:
        // that check comes before the one on the date.
        save->click();
        QCOMPARE(QString::fromStdString(messages.texts().back()), QString(HolidayMessage::EmptyName));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.focusWidget(), name);

        name->setText(QStringLiteral("Leap"));
        save->click();
        QCOMPARE(QString::fromStdString(messages.texts().back()), QString(HolidayMessage::InvalidDate));
        QCOMPARE(dialog.focusWidget(), day);

        day->setText(QStringLiteral("28"));
        // No file of this name was created, so the path leads nowhere.
        image->setText(QString::fromStdString((root.path() / "gone.bmp").string()));
        save->click();
        QCOMPARE(QString::fromStdString(messages.texts().back()), QString(HolidayFormMessage::NoPicture));
        QCOMPARE(dialog.focusWidget(), image);
        // Three refused saves must not have created even an empty file.
        QVERIFY(!std::filesystem::exists(root.path() / kCustomHolidayFileName));

        // The picture button fills the path with what the chooser gives.
        const auto picture = root.path() / "leap.bmp";
        // Two bytes are enough: saving wants the picture file to be there and does not need a
        // complete bitmap.
        test::writeFile(picture, "BM");
        dialog.choosePicture = [&](QWidget *) { return QString::fromStdString(picture.string()); };
        control<QToolButton>(dialog, CCustomHolidayDlg::IdBrowse)->click();
        QCOMPARE(image->text(), QString::fromStdString(picture.string()));
        name->setText(QStringLiteral("Leap \u00E9t\u00E9"));
        save->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const auto saved = readCustomHolidays(root.path());
        QCOMPARE(saved.size(), std::size_t(1));
        // Each é is stored as the single Windows-1252 byte E9, not as the two bytes of UTF-8. The
        // escape ends before the t, since t is not a hexadecimal digit.
        QCOMPARE(saved[0].name, std::string("Leap \xE9t\xE9"));
        QCOMPARE(saved[0].imagePath, picture.string());
        QCOMPARE(int(saved[0].month), 2);
        QCOMPARE(int(saved[0].day), 28);
    }

    void editsARecordAndRefusesText1252CannotHold()
    {
        test::TempDataRoot root;
        RecordingMessageService messages;
        ScopedMessageService scoped(&messages);
        QVERIFY(saveCustomHoliday(root.path(), -1, "Company Day", "", 6, 15).ok);
        // The 1 and 1 passed as month and day give way to those of the stored record: 15 June,
        // with June at index 5 because the list counts from 0.
        CCustomHolidayDlg dialog(root.path(), 0, 1, 1, 0);
        auto *name = control<QLineEdit>(dialog, CCustomHolidayDlg::IdName);
        QCOMPARE(name->text(), QStringLiteral("Company Day"));
        QCOMPARE(control<QComboBox>(dialog, CCustomHolidayDlg::IdMonth)->currentIndex(), 5);
        QCOMPARE(control<QLineEdit>(dialog, CCustomHolidayDlg::IdDay)->text(), QStringLiteral("15"));
        dialog.show();
        // The character U+65E5 has no place in Windows-1252, so the whole name is refused rather
        // than saved with a substitute.
        name->setText(QStringLiteral("Day \u65E5"));
        control<QPushButton>(dialog, 1)->click();
        QVERIFY(dialog.isVisible());
        QVERIFY(QString::fromStdString(messages.texts().back()).contains(QStringLiteral("cannot be saved")));
        QCOMPARE(readCustomHolidays(root.path())[0].name, std::string("Company Day"));
        name->setText(QStringLiteral("Company Day!"));
        control<QPushButton>(dialog, 1)->click();
        // Still one record: the edit replaced the old one and did not append.
        QCOMPARE(readCustomHolidays(root.path()).size(), std::size_t(1));
        QCOMPARE(readCustomHolidays(root.path())[0].name, std::string("Company Day!"));

        // A record that cannot be read: the message, and an empty new holiday.
        messages.clear();
        // The constructor itself reports the failure, before anything is shown. The form then
        // falls back to offset -1, the same state as for a new holiday.
        CCustomHolidayDlg missing(root.path() / "nowhere", 0, 1, 1, 0);
        QCOMPARE(QString::fromStdString(messages.texts().at(0)), QString(HolidayMessage::CouldNotEdit));
        QVERIFY(control<QLineEdit>(missing, CCustomHolidayDlg::IdName)->text().isEmpty());
        QCOMPARE(missing.form().offset, std::int64_t(-1));
    }
};

QTEST_MAIN(CustomHolidayDlgTest)
#include "customholidaydlg_test.moc"
