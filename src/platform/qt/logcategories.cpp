#include "platform/qt/logcategories.h"

#include <cstdlib>

// Critical is the lowest level shown by default, and nothing here logs at
// it: a person using the program sees only its own messages.
Q_LOGGING_CATEGORY(lcFrame, "vantorel.frame", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcPrograms, "vantorel.programs", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcSound, "vantorel.sound", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcDesktop, "vantorel.desktop", QtCriticalMsg)

namespace vt {

void enableDiagnosticsFromEnvironment()
{
    const char *debug = std::getenv("VT_DEBUG");
    if (debug && *debug)
        QLoggingCategory::setFilterRules(QStringLiteral("vantorel.*=true"));
}

} // namespace vt
