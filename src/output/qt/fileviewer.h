#pragma once

#include <QString>

namespace vt {

// Opens a written output file: with an empty viewer path in the desktop's
// default program for it, else by starting the viewer program with the
// file as its one argument (never through a shell), in `folder`. False when
// neither could be started.
bool openOutputFile(const QString &file, const QString &viewer, const QString &folder);

inline constexpr const char *kViewerNotUsable =
    "The program chosen for files was not useable, please check the settings.";

} // namespace vt
