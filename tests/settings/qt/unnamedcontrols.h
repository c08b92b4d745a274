#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

namespace vt::test {

// The controls under `root` (itself included) that a screen reader could not
// name: those for which the accessibility layer, and so AT-SPI, reports an
// empty name. Parts that Qt builds inside a control (a combo box's list, a
// spin box's edit field, scroll bars, a tab bar's arrows) are the control's
// own and are not counted.
inline QStringList unnamedControls(QWidget *root)
{
    const auto isControl = [](QWidget *w) {
        return (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QAbstractItemView *>(w) ||
                qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w) ||
                qobject_cast<QAbstractSlider *>(w)) &&
               !qobject_cast<QScrollBar *>(w);
    };
    const auto isInnerPart = [](QWidget *w) {
        if (w->objectName().startsWith(QLatin1String("qt_")))
            return true;
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
            if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QTabBar *>(p))
                return true;
            if (p->isWindow())
                break;
        }
        return false;
    };
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    QStringList unnamed;
    for (QWidget *w : widgets) {
        if (!isControl(w) || isInnerPart(w))
            continue;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w);
        // On Linux a combo box's name is its current text; what it is for
        // comes from the label it is labelled by.
        const bool named = face && (qobject_cast<QComboBox *>(w) ? !face->relations(QAccessible::Label).isEmpty()
                                                                 : !face->text(QAccessible::Name).trimmed().isEmpty());
        if (!named)
            unnamed << QStringLiteral("%1 %2 in %3")
                           .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                                w->window()->objectName());
    }
    return unnamed;
}

} // namespace vt::test
