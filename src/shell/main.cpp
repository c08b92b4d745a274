#include <QApplication>
#include <QTimer>

#include "platform/clock.h"
#include "platform/dataroot.h"
#include "platform/registry.h"
#include "settings/configuration.h"
#include "shell/startup.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantorel Calendar"));
    QApplication::setQuitOnLastWindowClosed(false);
    const auto programFolder = vt::ensureDataRoot();

    vt::Registry registry(vt::Registry::defaultFile());
    const vt::SystemLook look; // the desktop's own colours and font come with the main frame
    const vt::ConfigEnvironment env{registry, vt::systemClock(), look, vt::InstallPaths::detect(), {}};
    vt::startUpConfiguration(vt::configuration(), env, programFolder);

    // The resident frame comes later; for now the program starts and ends cleanly.
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    const int code = app.exec();
    vt::shutDownConfiguration(vt::configuration(), env);
    return code;
}
