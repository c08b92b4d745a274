/*
 * Puts the account dialog and the sync into a sheet's File menu. Both handlers read the
 * configuration when the item is chosen, not when it is wired, so they work for the user current
 * at that moment. They hold config, registry and clock by reference, so these must outlive the
 * sheet.
 */
#include "shell/caldavwiring.h"

#include <QAction>
#include <QMenu>

#include "display/qt/calendarsheet.h"
#include "settings/configuration.h"
#include "shell/caldavaccountdlg.h"
#include "shell/caldavsyncrun.h"

namespace vt {

void wireCalDav(CCalendarSheet &sheet, ConfigState &config, Registry &registry, const Clock &clock)
{
    QMenu *file = sheet.fileMenu();
    if (!file)
        return;
    QAction *close = sheet.menuAction(CCalendarSheet::MenuCloseWindow);
    auto *account = new QAction(QObject::tr("Calendar Ser&ver..."), file);
    account->setObjectName(QString::fromLatin1(kCalDavAccountAction));
    auto *syncNow = new QAction(QObject::tr("S&ync Now"), file);
    syncNow->setObjectName(QString::fromLatin1(kSyncNowAction));
    // Each insert lands directly before the close item, so the order of the calls is the order in
    // the menu.
    file->insertAction(close, account);
    file->insertAction(close, syncNow);
    file->insertSeparator(close);

    QObject::connect(account, &QAction::triggered, &sheet, [&sheet, &config, &registry] {
        CalDavAccountDialog dialog(registry, config.currentUser, &sheet);
        dialog.exec();
    });
    QObject::connect(syncNow, &QAction::triggered, &sheet, [&sheet, &config, &registry, &clock, syncNow] {
        const std::filesystem::path folder = config.userFolder.empty() ? config.programFolder
                                                                       : std::filesystem::path(config.userFolder);
        auto *run = new CalDavSyncRun(sheet, registry, config.currentUser, folder, clock);
        // One sync at a time from this window.
        syncNow->setEnabled(false);
        // Hangs on the run's destruction rather than on its finished signal, so the item stays
        // disabled until the run object itself is gone.
        QObject::connect(run, &QObject::destroyed, syncNow, [syncNow] { syncNow->setEnabled(true); });
        run->start();
    });
}

} // namespace vt
