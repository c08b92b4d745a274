/*
 * Drives the page through its buttons over real files in a temporary root: a daily event and a
 * two-week recurrence in the user folder, and a weekly event in a shared folder that may not be
 * saved to. Refusals are read from a recording message service, requests and changes from signal
 * spies, and deletions from file sizes. It is one long sequence in which later steps rely on what
 * earlier ones left on disk and in the list, so their order matters.
 */
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include "pages/qt/recurringdlg.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/registry.h"
#include "settings/configuration.h"
#include "settings/sharedfolders.h"
#include "store/events.h"
#include "store/recurring.h"
#include "support/testsupport.h"

using namespace vt;

namespace {

// The start doubles as the time of day, so the occasion falls at 8:00 on every second Wednesday
// from 4 March 2026. fillWeekFields gets the record once its rule and start are set.
RecurringRecord everyTwoWeeks(std::int32_t id, const char *text)
{
    RecurringRecord r;
    r.id = id;
    r.ruleType = RecurRule::Every;
    r.unit = RecurUnit::Weeks;
    r.every = 2;
    r.start = *makeTimeStamp32(2026, 3, 4, 8, 0);
    r.timeOfDay = r.start;
    r.hasTime = 1;
    r.category = 'S';
    r.message = text;
    fillWeekFields(r);
    return r;
}

} // namespace

class RecurringDlgTest : public QObject {
    Q_OBJECT

private slots:
    void listsEditsAndDeletes()
    {
        // Set before any local time becomes an epoch value, so that 10:00 on the clock below means
        // 10:00 in New York whatever machine runs the test.
        test::ScopedTimeZone zone(test::kNewYork);
        test::TempDataRoot root;
        const auto user = root.path() / "user";
        const auto shared = root.path() / "shared";
        std::filesystem::create_directories(user);
        std::filesystem::create_directories(shared);
        test::writeFile(eventFilePath(user, EventFile::Daily), encodeToBytes(makeDailyEvent(7, 30, "wake up")));
        test::writeFile(user / kRecurFileName, encodeToBytes(everyTwoWeeks(4, "bins")));
        test::writeFile(eventFilePath(shared, EventFile::Weekly), encodeToBytes(makeWeeklyEvent(2, 9, 0, "shared")));
        SharedFolderRecord share;
        share.id = 1;
        share.title = "Office";
        share.path = shared.string() + "/";
        share.notify = true;
        share.canSave = false;
        // encodeRecord writes through a bare pointer, so the buffer needs its full record size
        // beforehand.
        std::string shares(SharedFolderRecord::kSize, '\0');
        encodeRecord(share, shares.data());
        test::writeFile(user / SharedFolderList::kFileName, shares);

        ConfigState config;
        config.userFolder = user.string() + "/";
        config.programFolder = root.path();
        config.DisplayedYear = 2026;
        // Reads the share back from the file just written, so it has to come after that write. The
        // user folder is then folder 0 and the share folder 1.
        config.sharedFolders.load(user);
        QCOMPARE(config.sharedFolders.count(), 1);
        ManualClock clock(*localToEpoch(LocalFields{2026, 4, 15, 10, 0, 0, 0}));
        Registry registry(root.path() / "registry.db");
        RecordingMessageService messages;
        ScopedMessageService scoped(&messages);

        CRecurringDlg page(config, clock, registry);
        page.resize(600, 400);
        QSignalSpy changed(&page, &CRecurringDlg::occasionsChanged);
        QSignalSpy editRecurring(&page, &CRecurringDlg::editRecurringRequested);
        page.show();
        QTreeWidget *list = page.list();
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("Next Date"));
        QVERIFY(!page.findChild<QPushButton *>(QStringLiteral("1432"))->isEnabled()); // nobody adds yet
        for (const char *id : {"1432", "1433", "1434"})
            QVERIFY(!page.findChild<QPushButton *>(QString::fromLatin1(id))->accessibleName().isEmpty());
        const QTreeWidgetItem *first = list->topLevelItem(0);
        QCOMPARE(first->text(0), QStringLiteral("Daily"));
        QCOMPARE(first->child(0)->text(0), QStringLiteral("wake up"));

        auto *edit = page.findChild<QPushButton *>(QStringLiteral("1434"));
        auto *remove = page.findChild<QPushButton *>(QStringLiteral("1433"));
        edit->click();
        QCOMPARE(QString::fromStdString(messages.texts().back()),
                 QStringLiteral("You must select an occasion to edit"));

        // Looks the row up afresh on each call, since a deletion shifts the indices. The result
        // counts entries of page.rows(), not top-level items of the tree, which are groups such as
        // Daily.
        const auto rowOf = [&](const char *text) {
            for (std::size_t i = 0; i < page.rows().size(); ++i)
                if (page.rows()[i].text == text)
                    return static_cast<int>(i);
            return -1;
        };
        // A daily event cannot be edited here.
        page.selectRow(rowOf("wake up"));
        edit->click();
        QCOMPARE(QString::fromStdString(messages.texts().back()), QString(RecurringPageMessage::NotCompatible));
        // A recurring occasion is asked for by folder and id.
        page.selectRow(rowOf("bins"));
        edit->click();
        QCOMPARE(editRecurring.count(), 1);
        QCOMPARE(editRecurring.at(0).at(0).toInt(), 0);
        QCOMPARE(editRecurring.at(0).at(2).value<std::int32_t>(), 4);
        // The read-only shared folder: neither Edit nor Delete, a double
        // click neither.
        page.selectRow(rowOf("shared"));
        edit->click();
        QCOMPARE(QString::fromStdString(messages.texts().back()), QString(RecurringPageMessage::NoSharedAccess));
        // Edit has just left this same text as the last message, so without clearing, the check
        // after Delete could pass on the old one.
        messages.clear();
        remove->click();
        QCOMPARE(QString::fromStdString(messages.texts().back()), QString(RecurringPageMessage::NoSharedAccess));
        QVERIFY(std::filesystem::file_size(eventFilePath(shared, EventFile::Weekly)) == 188);
        QCOMPARE(changed.count(), 0);

        // Delete removes the daily event at once and says occasions changed.
        page.selectRow(rowOf("wake up"));
        remove->click();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(list->topLevelItemCount(), 2);
        // file_size throws for a path that does not exist, so this also requires the file to
        // remain, emptied, once its last record is gone.
        QCOMPARE(std::filesystem::file_size(eventFilePath(user, EventFile::Daily)), std::uintmax_t(0));

        // Once a window listens, Add is offered and asks for the LastSaveTo folder.
        QSignalSpy add(&page, &CRecurringDlg::addRecurringRequested);
        // Connected only now because the check near the top expects Add to be disabled while
        // nobody listens. The refill must follow, before the button is checked again.
        connect(&page, &CRecurringDlg::addRecurringRequested, this, [] {});
        page.refill();
        auto *addButton = page.findChild<QPushButton *>(QStringLiteral("1432"));
        QVERIFY(addButton->isEnabled());
        config.record.LastSaveTo = 1; // read-only: saved to the user folder instead
        addButton->click();
        QCOMPARE(add.count(), 1);
        QCOMPARE(add.at(0).at(0).toInt(), 0);
        page.entrySaved();
        QCOMPARE(changed.count(), 2);

        // Nothing left but the shared row and "bins": deleting "bins" empties
        // the user folder's list.
        page.selectRow(rowOf("bins"));
        remove->click();
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(std::filesystem::file_size(user / kRecurFileName), std::uintmax_t(0));

        // The column order the person chose is there when the page is made again.
        list->header()->moveSection(2, 0);
        list->setColumnWidth(1, 222);
        // The second page shares no widget with the first, so the layout has to travel through
        // what both are given, and the first is hidden before the second is built. Columns are
        // checked by logical number: column 2 now stands at visual position 0, while the width 222
        // still belongs to column 1.
        page.hide();
        CRecurringDlg again(config, clock, registry);
        again.show();
        QCOMPARE(again.list()->header()->logicalIndex(0), 2);
        QCOMPARE(again.list()->columnWidth(1), 222);
    }
};

QTEST_MAIN(RecurringDlgTest)
#include "recurringdlg_test.moc"
