/*
 * Runs the caller's hook when one is set and otherwise falls back on the desktop or on a message
 * to the main window; a fallback that fails is only logged.
 */
#include "settings/qt/settingsservices.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/log.h"
#include "platform/mailbox.h"

namespace vt {

void openTarget(const SettingsServices &services, const QString &target)
{
    if (services.open) {
        services.open(target);
        return;
    }
    // Without "://" the target counts as a local path, so /tmp/a.jpg becomes a file URL.
    const QUrl url = target.contains(QLatin1String("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    if (!QDesktopServices::openUrl(url))
        logDiagnostic("the desktop could not open " + target.toStdString());
}

void tellOccasionsChanged(const SettingsServices &services)
{
    if (services.occasionsChanged) {
        services.occasionsChanged();
        return;
    }
    if (!postMessage(kMainWindowTitle, {Msg::Reload, 0, 0}))
        logDiagnostic("the running program could not be told that occasions changed");
}

} // namespace vt
