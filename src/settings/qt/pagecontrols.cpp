/*
 * Creates the widgets that pages and dialogs lay out and connect themselves, with the passed
 * parent taking ownership. The id becomes the object name as decimal text, 1410 giving "1410", and
 * findControl searches by that same text. Labels take no id, so they can't be looked up that way.
 */
#include "settings/qt/pagecontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vt {

QString controlName(int id)
{
    return QString::number(id);
}

QString plainCaption(const QString &caption)
{
    QString text = caption;
    // The mnemonic marker would otherwise end up in the spoken name: "&Add" becomes "Add".
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

QCheckBox *makeCheckBox(QWidget *parent, int id, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(controlName(id));
    box->setAccessibleName(plainCaption(caption));
    return box;
}

QRadioButton *makeRadio(QWidget *parent, int id, const QString &caption)
{
    auto *radio = new QRadioButton(caption, parent);
    radio->setObjectName(controlName(id));
    radio->setAccessibleName(plainCaption(caption));
    return radio;
}

QPushButton *makeButton(QWidget *parent, int id, const QString &caption, const QString &accessibleName)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(controlName(id));
    button->setAccessibleName(accessibleName.isEmpty() ? plainCaption(caption) : accessibleName);
    // Buttons in a QDialog are auto-default unless told otherwise, so Enter in another field could
    // press this one.
    button->setAutoDefault(false);
    return button;
}

QLineEdit *makeEdit(QWidget *parent, int id, const QString &accessibleName, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(controlName(id));
    edit->setAccessibleName(plainCaption(accessibleName));
    // Zero, the default, keeps QLineEdit's own limit; passing it on would allow no text.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

QComboBox *makeCombo(QWidget *parent, int id, const QString &accessibleName)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(controlName(id));
    combo->setAccessibleName(plainCaption(accessibleName));
    return combo;
}

QLabel *makeLabel(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

} // namespace vt
