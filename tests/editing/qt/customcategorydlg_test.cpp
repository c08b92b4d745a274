/*
 * Drives the custom category dialog through its own widgets, found by their numeric object names,
 * and then reads the category store back to see what was written. A recording message service
 * stands in for message boxes, so a refused save can be checked by its text without blocking. The
 * steps build on one another in one temporary folder: the category added first is the one edited
 * next, and it counts towards the limit tested last.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "editing/qt/customcategorydlg.h"
#include "platform/messagebox.h"
#include "store/categories.h"
#include "support/testsupport.h"
#include "widgets/colourswatch.h"

using namespace vt;

class CustomCategoryDlgTest : public QObject {
    Q_OBJECT

private slots:
    void saveFollowsTheNameAndKeepsTheColour()
    {
        test::TempDataRoot root;
        RecordingMessageService messages;
        ScopedMessageService scoped(&messages);
        // -1 opens the dialog for a new category; the 0 used further down opens the first one
        // stored.
        CCustomCategoryDlg dialog(root.path(), -1);
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("1013"));
        auto *save = dialog.findChild<QPushButton *>(QStringLiteral("1"));
        auto *swatch = dialog.findChild<ColourSwatch *>(QStringLiteral("1406"));
        QVERIFY(name && save && swatch);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Custom Category"));
        QVERIFY(!save->isEnabled());
        QVERIFY(!name->accessibleName().isEmpty());
        QVERIFY(!dialog.findChild<QToolButton *>(QStringLiteral("1405"))->accessibleName().isEmpty());
        QTest::keyClicks(name, QStringLiteral("Sport"));
        QVERIFY(save->isEnabled());
        name->clear();
        QVERIFY(!save->isEnabled());
        name->setText(QStringLiteral("Sport"));

        QColor offered;
        // Replaces the colour chooser, which would otherwise wait for a person. It also keeps the
        // colour it was offered, to show that a new category starts from black.
        dialog.chooseColour = [&](const QColor &initial, QWidget *) {
            offered = initial;
            return QColor(0x11, 0x22, 0x33);
        };
        dialog.findChild<QToolButton *>(QStringLiteral("1405"))->click();
        QCOMPARE(offered, QColor(0, 0, 0));
        // Red sits in the lowest byte of a ColorRef: 0x11, 0x22, 0x33 becomes 0x00332211.
        QCOMPARE(swatch->colour(), ColorRef(0x00332211));
        dialog.show();
        save->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.savedCode(), '{');
        const auto list = listCustomCategories(root.path());
        QCOMPARE(list.size(), std::size_t(1));
        QCOMPARE(list[0].record.name, std::string("Sport"));
        QCOMPARE(list[0].record.color, std::uint32_t(0x00332211));
        QVERIFY(messages.texts().empty());

        // Edited: the name and colour load, the code stays.
        CCustomCategoryDlg edit(root.path(), 0);
        QCOMPARE(edit.findChild<QLineEdit *>(QStringLiteral("1013"))->text(), QStringLiteral("Sport"));
        QCOMPARE(edit.findChild<ColourSwatch *>(QStringLiteral("1406"))->colour(), ColorRef(0x00332211));
        QVERIFY(edit.findChild<QPushButton *>(QStringLiteral("1"))->isEnabled());
        // The new name is in Cyrillic letters, which Windows-1252 does not have, so saving has to
        // be refused and "Sport" must stay in the store.
        edit.findChild<QLineEdit *>(QStringLiteral("1013"))->setText(QStringLiteral("\u0421\u043F\u043E\u0440\u0442"));
        // The dialog must be shown first, or the check that it is still visible after the refusal
        // would fail whatever the save did.
        edit.show();
        edit.findChild<QPushButton *>(QStringLiteral("1"))->click();
        QVERIFY(edit.isVisible());
        QVERIFY(QString::fromStdString(messages.texts().back()).contains(QStringLiteral("cannot be saved")));
        QCOMPARE(listCustomCategories(root.path())[0].record.name, std::string("Sport"));

        // The twenty-first category is refused with the store's words.
        for (int i = 1; i < 20; ++i)
            QVERIFY(saveCustomCategory(root.path(), -1, "c" + std::to_string(i), 0).ok);
        CCustomCategoryDlg more(root.path(), -1);
        more.findChild<QLineEdit *>(QStringLiteral("1013"))->setText(QStringLiteral("one more"));
        more.show();
        more.findChild<QPushButton *>(QStringLiteral("1"))->click();
        QVERIFY(more.isVisible());
        QCOMPARE(QString::fromStdString(messages.texts().back()), QString(CategoryMessage::TooMany));
    }
};

QTEST_MAIN(CustomCategoryDlgTest)
#include "customcategorydlg_test.moc"
