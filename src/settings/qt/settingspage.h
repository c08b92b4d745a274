#pragma once

#include <QString>
#include <QWidget>

namespace vt {

struct ConfigState;

// One page of the settings sheet. The sheet fills every page from one copy
// of the shown user's state; Save asks every page to check itself first and
// only when all have passed asks each to apply, so that a refused value
// changes nothing anywhere.
class CSettingsPage : public QWidget {
public:
    using QWidget::QWidget;

    struct Problem {
        QString message;          // shown as it stands
        QWidget *focus = nullptr; // the control that gets the focus
    };

    // The controls from the state of the user shown.
    virtual void load(const ConfigState &state) = 0;
    // False with the first problem of this page.
    virtual bool check(Problem &problem) const = 0;
    // The controls into `state`; called only after every page passed check.
    virtual void apply(ConfigState &state) const = 0;
    // The help topic of this page.
    virtual QString helpTopic() const = 0;
};

} // namespace vt
