#pragma once

#include <QString>
#include <string_view>

#include "platform/messagebox.h"

class QWidget;

namespace vt {

// A dialog's message in the program's words, through the program's message
// service (a message box; the tests record it).
void tellUser(std::string_view text, MsgIcon icon = MsgIcon::Warning);

// Gives a control its control id as object name and its caption as
// accessible name, the way every dialog of the program names its controls.
void nameControl(QWidget *control, int id, const QString &accessibleName);

// nameControl for a control being built, handing it back.
template <typename W>
W *named(W *control, int id, const QString &accessibleName)
{
    nameControl(control, id, accessibleName);
    return control;
}

} // namespace vt
