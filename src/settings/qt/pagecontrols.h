#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vt {

// Controls of the settings pages and dialogs, named by their control ids (as
// tests and the accessibility tree find them) and given accessible names:
// the caption without its '&', or the label's text for an edit.
QString controlName(int id);
QString plainCaption(const QString &caption);

QCheckBox *makeCheckBox(QWidget *parent, int id, const QString &caption);
QRadioButton *makeRadio(QWidget *parent, int id, const QString &caption);
QPushButton *makeButton(QWidget *parent, int id, const QString &caption, const QString &accessibleName = {});
QLineEdit *makeEdit(QWidget *parent, int id, const QString &accessibleName, int maxLength = 0);
QComboBox *makeCombo(QWidget *parent, int id, const QString &accessibleName);
QLabel *makeLabel(QWidget *parent, const QString &text, QWidget *buddy = nullptr);

// The child with that control id, or nullptr.
template <typename T>
T *findControl(QWidget *parent, int id);

} // namespace vt

#include <QWidget>

template <typename T>
T *vt::findControl(QWidget *parent, int id)
{
    return parent->findChild<T *>(controlName(id));
}
