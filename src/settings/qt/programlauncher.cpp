#include "settings/qt/programlauncher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "platform/commandline.h"
#include "platform/qt/logcategories.h"
#include "platform/qt/qtstrings.h"

namespace vt {
namespace {

StartResult start(const ProgramInvocation &inv, const QString &workingDirectory)
{
    const QString program = fromCp1252(inv.program);
    const QFileInfo info(program);
    if (info.exists() && !info.isExecutable()) {
        // A document: the desktop decides what opens it.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? StartResult::Started
                                                                                       : StartResult::Failed;
    }
    const auto found = findProgram(inv.program);
    if (!found) {
        qCDebug(lcPrograms) << "program not found:" << program;
        return StartResult::NotFound;
    }
    QStringList args;
    for (const auto &a : inv.arguments)
        args << fromCp1252(a);
    if (QProcess::startDetached(QString::fromStdString(found->string()), args, workingDirectory))
        return StartResult::Started;
    qCDebug(lcPrograms) << "could not start" << program;
    return StartResult::Failed;
}

} // namespace

StartResult startCommand(const std::string &command, const std::string &workingDirectory)
{
    const auto inv = parseCommand(command);
    // An empty command or one with an unclosed quote names no program that
    // could be missing: the start failed, the registration may stay.
    if (!inv)
        return StartResult::Failed;
    return start(*inv, fromCp1252(workingDirectory));
}

StartResult startScheduledProgram(const ScheduledProgramRecord &record)
{
    // The path is taken whole: a scheduled entry names one file.
    const auto args = splitCommandLine(record.parameters);
    if (!args)
        return StartResult::Failed;
    const ProgramInvocation whole{record.programPath, *args};
    const QString dir = QFileInfo(fromCp1252(record.programPath)).absolutePath();
    return start(whole, dir);
}

} // namespace vt
