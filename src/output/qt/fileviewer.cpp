/*
 * Starts a program on a file without waiting for it, so true tells only that the start succeeded.
 */
#include "output/qt/fileviewer.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace vt {

bool openOutputFile(const QString &file, const QString &viewer, const QString &folder)
{
    if (viewer.trimmed().isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    return QProcess::startDetached(viewer, {file}, folder);
}

} // namespace vt
