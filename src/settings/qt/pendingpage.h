#pragma once

#include "settings/qt/settingspage.h"

namespace vt {

// A page of the sheet whose window is not part of this build: it says so,
// holds nothing and changes nothing at Save.
class CPendingPage : public CSettingsPage {
    Q_OBJECT
public:
    CPendingPage(const QString &caption, const QString &helpTopic, QWidget *parent = nullptr);

    void load(const ConfigState &) override {}
    bool check(Problem &) const override { return true; }
    void apply(ConfigState &) const override {}
    QString helpTopic() const override { return m_helpTopic; }

private:
    QString m_helpTopic;
};

} // namespace vt
