// The To-do page over a user folder.
#include <QComboBox>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include "pages/qt/todolistdlg.h"
#include "settings/configuration.h"
#include "support/testsupport.h"

using namespace vt;

class TodoPageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDataRoot> root;
    std::unique_ptr<ConfigState> config;

    static QStringList rows(QTreeWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0);
        return out;
    }

    static void type(CTodoListDlg &page, const QString &text)
    {
        page.placeholder()->setText(0, text); // what the end of an edit does
    }

private slots:
    void init()
    {
        root = std::make_unique<test::TempDataRoot>();
        config = std::make_unique<ConfigState>();
        config->programFolder = root->path();
        config->record.TileFont.height = -11;
    }

    void cleanup()
    {
        config.reset();
        root.reset();
    }

    void addTickSortAndSave()
    {
        auto page = std::make_unique<CTodoListDlg>(*config);
        page->show();
        QTreeWidget *list = page->list();
        QCOMPARE(rows(list), QStringList{kTodoPlaceholderText});

        type(*page, QStringLiteral("water plants"));
        type(*page, QStringLiteral("Buy milk"));
        type(*page, QStringLiteral("call Anna"));
        QCOMPARE(rows(list), (QStringList{"water plants", "Buy milk", "call Anna", kTodoPlaceholderText}));
        // A row that reads like the placeholder is still a task: the role decides.
        QVERIFY(!CTodoListDlg::isPlaceholder(list->topLevelItem(0)));

        page->sortByColumn(0);
        QCOMPARE(rows(list), (QStringList{"Buy milk", "call Anna", "water plants", kTodoPlaceholderText}));
        page->sortByColumn(0);
        QCOMPARE(rows(list), (QStringList{"water plants", "call Anna", "Buy milk", kTodoPlaceholderText}));

        // The priority box over the "!" cell.
        page->choosePriority(list->topLevelItem(1));
        QVERIFY(page->priorityBox()->isVisible());
        emit page->priorityBox()->activated(TodoPriority::High);
        QVERIFY(!page->priorityBox()->isVisible());
        page->sortByColumn(1);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("call Anna"));

        // Ticked tasks go when the page is hidden; showing again reads the file.
        list->topLevelItem(1)->setCheckState(0, Qt::Checked);
        const QString ticked = list->topLevelItem(1)->text(0);
        page->hide();
        const TodoLoad saved = loadTodoList(root->path());
        QCOMPARE(saved.tasks.size(), std::size_t(2));
        QCOMPARE(saved.tasks[0].text, std::string("call Anna"));
        QCOMPARE(saved.tasks[0].priority, TodoPriority::High);
        page->show();
        QVERIFY(!rows(list).contains(ticked));
        QCOMPARE(rows(list).size(), 3);

        // Delete removes the selected tasks, never the placeholder.
        list->clearSelection();
        list->topLevelItem(0)->setSelected(true);
        page->placeholder()->setSelected(true);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(rows(list).size(), 2);
        QVERIFY(page->placeholder());
    }

    void writesToTheFileItWasReadFrom()
    {
        const auto anna = root->path() / "anna";
        const auto bob = root->path() / "bob";
        std::filesystem::create_directories(anna);
        std::filesystem::create_directories(bob);
        config->userFolder = anna.string() + "/";
        auto page = std::make_unique<CTodoListDlg>(*config);
        page->show();
        // Text is cut to 199 bytes of the file's code page, not of UTF-8.
        type(*page, QString(150, QChar(0xe9)));
        config->userFolder = bob.string() + "/"; // another user while the page is open
        page->hide();
        const TodoLoad annas = loadTodoList(anna);
        QCOMPARE(annas.tasks.size(), std::size_t(1));
        QCOMPARE(annas.tasks[0].text, std::string(150, '\xe9'));
        QVERIFY(!std::filesystem::exists(bob / kTodoFileName));

        type(*page, QString()); // nothing: the page was hidden, no placeholder edit
        page->show();           // now Bob's list
        type(*page, QString(250, QLatin1Char('y')));
        page.reset(); // going away saves as hiding does
        QCOMPARE(loadTodoList(bob).tasks.at(0).text, std::string(199, 'y'));
    }
};

QTEST_MAIN(TodoPageTest)
#include "todolistdlg_test.moc"
