/*
 * Shows dialog messages under the program's title, and labels controls for lookup by id and for
 * screen readers.
 */
#include "editing/qt/dialogtext.h"

#include <QWidget>

namespace vt {

void tellUser(std::string_view text, MsgIcon icon)
{
    messageService().show(text, "Vantorel Calendar", MsgButtons::Ok, icon);
}

void nameControl(QWidget *control, int id, const QString &accessibleName)
{
    control->setObjectName(QString::number(id));
    control->setAccessibleName(accessibleName);
}

} // namespace vt
