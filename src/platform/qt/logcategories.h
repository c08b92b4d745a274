#pragma once

#include <QLoggingCategory>

// Diagnostics of the Qt side, one category per area. They are silent unless
// asked for: VT_DEBUG (as for the core's logDiagnostic) turns them all on,
// and QT_LOGGING_RULES can pick single ones ("vantorel.sound.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcFrame)
Q_DECLARE_LOGGING_CATEGORY(lcPrograms)
Q_DECLARE_LOGGING_CATEGORY(lcSound)
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)

namespace vt {

// Turns every category above on when VT_DEBUG is set; called once at start.
void enableDiagnosticsFromEnvironment();

} // namespace vt
