/*
 * Runs the settings sheet and the Quick Start dialog on a SettingsContext that lives on the stack
 * for as long as the window is open. The context bundles the environment, the pictures and the
 * callbacks through which the pages open their smaller dialogs. After an accepted settings sheet,
 * control goes on through messages posted to the main window: first the reload, then, once the old
 * calendar is closed, the request to open a new one. The Quick Start posts nothing, and its result
 * is not looked at.
 */
#include "shell/settingswiring.h"

#include <QPointer>
#include <algorithm>
#include <memory>

#include "display/qt/calendarsheet.h"
#include "display/qt/tilepictures.h"
#include "editing/qt/customcategorydlg.h"
#include "editing/qt/customholidaydlg.h"
#include "notify/framemessages.h"
#include "notify/qt/mainframe.h"
#include "platform/localtime.h"
#include "platform/log.h"
#include "platform/mailbox.h"
#include "platform/messagebox.h"
#include "platform/qt/qtstrings.h"
#include "settings/configuration.h"
#include "settings/qt/qtsystemlook.h"
#include "settings/qt/quickstartdlg.h"
#include "settings/qt/settingsservices.h"
#include "settings/qt/settingssheet.h"
#include "shell/helpwindow.h"
#include "shell/sampledaytile.h"

namespace vt {
namespace {

ReachAnswer askReach(const std::string &message)
{
    // Any answer other than Retry counts as Cancel, so an unexpected result cannot keep the caller
    // trying.
    return askQuestion(message, "Vantorel Calendar", MsgButtons::RetryCancel) == MsgResult::Retry ? ReachAnswer::Retry
                                                                                                  : ReachAnswer::Cancel;
}

// What the settings windows work with while one is open.
struct SettingsContext {
    SettingsContext(ConfigState &config, const Clock &clock, Registry &registry,
                    const std::filesystem::path &pictureFolder)
        : env{registry, clock, look, InstallPaths::detect(), askReach},
          pictures(pictureFolder), services{config, env, pictureFolder, {}, {}, {}, {}, {}}
    {
        // The callback holds `this` and the tiles refer to `pictures`, so the context must stay
        // where it was built and outlive the windows that use it.
        services.makeSampleTile = [this](QWidget *parent) { return new SampleDayTile(pictures, parent); };
        services.editCustomCategory = [](QWidget *parent, const std::filesystem::path &folder, std::int64_t offset) {
            CCustomCategoryDlg dialog(folder, offset, parent);
            return dialog.exec() == QDialog::Accepted;
        };
        services.editCustomHoliday = [&clock](QWidget *parent, const std::filesystem::path &folder, std::int64_t offset,
                                              int language) {
            // A new holiday starts on today's date.
            const auto today = epochToLocal(clock.now());
            // If the clock's time cannot be converted to local time, the dialog starts on January
            // 1.
            CCustomHolidayDlg dialog(folder, offset, today ? today->month : 1, today ? today->day : 1, language,
                                     parent);
            return dialog.exec() == QDialog::Accepted;
        };
    }

    // The order of these members matters: they are initialised as declared, `env` is built from
    // `look`, and `services` from `env`.
    QtSystemLook look;
    ConfigEnvironment env;
    TilePictures pictures;
    SettingsServices services;
};

void openSettings(CCalendarSheet &sheet, CMainFrame &frame, ConfigState &config, const Clock &clock, Registry &registry,
                  const std::filesystem::path &pictureFolder)
{
    // Declared before the sheet, so it is destroyed after it.
    SettingsContext context(config, clock, registry, pictureFolder);
    context.services.isScanSuspended = [&frame] { return frame.isSuspended(); };
    context.services.setScanSuspended = [&frame](bool suspended) { frame.scan().SuspendFlag = suspended; };
    CSettingsSheet settings(context.services, standardSettingsPages(context.services), &sheet);
    frame.registerOpenWindow(&settings, OpenWindowKind::SettingsSheet);
    QObject::connect(&settings, &CSettingsSheet::helpRequested,
                     [](const QString &topic) { ShowHelpTopic(toCp1252(topic)); });
    // A cancelled sheet ends here: nothing is posted and the calendar stays open as it is.
    if (settings.exec() != QDialog::Accepted)
        return;

    // The calendar is made again from the saved settings (to-do page, week
    // start, language, wallpaper), on the page it showed; the scan reads
    // the new settings and folder.
    const int page = std::min(sheet.activePage() + 1, CCalendarSheet::kRecurringPage + 1);
    // Guards the close below: the pointer turns null if the sheet is destroyed in the meantime.
    QPointer<CCalendarSheet> old(&sheet);
    if (!postMessage(kMainWindowTitle, {Msg::Reload, 0, 0}))
        logDiagnostic("the scan could not be started after the settings were saved");
    if (old)
        old->close();
    // The page number sent counts from 1: active page 2 is sent as 3. A page after the recurring
    // one is sent as the recurring page.
    if (!postMessage(kMainWindowTitle, {FrameMsg::OpenCalendar, page, 0}))
        logDiagnostic("the calendar could not be opened again after the settings were saved");
}

} // namespace

void wireSettings(CCalendarSheet &sheet, CMainFrame &frame, ConfigState &config, const Clock &clock, Registry &registry,
                  const std::filesystem::path &pictureFolder)
{
    // The handler checks this pointer before it uses the sheet. The frame, configuration, clock
    // and registry are held by reference and must outlive the handler; the folder is copied.
    QPointer<CCalendarSheet> target(&sheet);
    sheet.setCommandHandler(CCalendarSheet::MenuSettings, [target, &frame, &config, &clock, &registry, pictureFolder] {
        if (target)
            openSettings(*target, frame, config, clock, registry, pictureFolder);
    });
}

void showQuickStartAtFirstStart(ConfigState &config, const Clock &clock, Registry &registry,
                                const std::filesystem::path &pictureFolder, CMainFrame &frame)
{
    if (!quickStartDue(config.record))
        return;
    // The two scan callbacks are filled in by openSettings only and stay empty here.
    SettingsContext context(config, clock, registry, pictureFolder);
    CQuickStartDlg dialog(context.services);
    QObject::connect(&dialog, &CQuickStartDlg::helpRequested,
                     [](const QString &topic) { ShowHelpTopic(toCp1252(topic)); });
    // The program ending (the session, another start's uninstall) closes
    // the dialog as Cancel does.
    QObject::connect(&frame, &CMainFrame::closed, &dialog, &QDialog::reject);
    dialog.exec();
}

} // namespace vt
