#include <QApplication>
#include <QTimer>

#include "platform/dataroot.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantorel Calendar"));
    QApplication::setQuitOnLastWindowClosed(false);
    vt::ensureDataRoot();
    // The resident frame comes later; for now the program starts and ends cleanly.
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
