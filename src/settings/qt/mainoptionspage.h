/*
 * Declares the settings page that edits the main options: load() shows a ConfigState, values()
 * gives what the controls hold now, and check() and apply() judge and store those values.
 */
#pragma once

#include "settings/mainoptions.h"
#include "settings/qt/settingspage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vt {

struct SettingsServices;

// "Main Options" (dialog 142): start-up, the calendar's first weekday and
// year, the tray tip, and how an occasion is announced.
class CCalendarSettings : public CSettingsPage {
    Q_OBJECT
public:
    // The numbers become object names through controlName(), so they must be unique within the
    // page; another page may use the same one, as 1013 is.
    enum ControlId {
        IdRunAtStartup = 1147,
        IdShowCalendarAtStart = 1105,
        IdViewCurrentMonth = 1050,
        IdAllowRecurring = 1107,
        IdShowTodoTab = 1109,
        IdMarkToday = 1139,
        IdHighlight = 1142,
        IdWeekStart = 1129,
        IdYear = 1090,
        IdYearSpin = 1180,
        IdViewCurrentYear = 1146,
        IdTrayTip = 1013,
        IdShowNotification = 1101,
        IdPlaySound = 1043,
        IdSoundFile = 1047,
        IdSoundButton = 1089,
        IdRepeatSound = 1108,
        IdRepeatMinutes = 2014,
        IdMinutesLabel = 1113,
    };

    explicit CCalendarSettings(const SettingsServices &services, QWidget *parent = nullptr);

    void load(const ConfigState &state) override;
    bool check(Problem &problem) const override;
    void apply(ConfigState &state) const override;
    QString helpTopic() const override;

    MainOptionsValues values() const;

private:
    // The first three run in this order, each calling the next, so a new dependent control belongs
    // at its place in the chain.
    void soundClicked();
    void notificationClicked();
    void repeatClicked();
    void highlightClicked();
    void pickSound();

    const SettingsServices &m_services;
    QCheckBox *m_runAtStartup;
    QCheckBox *m_showCalendar;
    QCheckBox *m_viewMonth;
    QCheckBox *m_allowRecurring;
    QCheckBox *m_showTodo;
    QCheckBox *m_markToday;
    QCheckBox *m_highlight;
    QComboBox *m_weekStart;
    QLineEdit *m_year;
    QSpinBox *m_yearSpin;
    QCheckBox *m_viewYear;
    QLineEdit *m_trayTip;
    QCheckBox *m_showNotification;
    QCheckBox *m_playSound;
    QLineEdit *m_soundFile;
    QPushButton *m_soundButton;
    QCheckBox *m_repeat;
    QLineEdit *m_minutes;
    QLabel *m_minutesLabel;
    // The minutes as last loaded, not as typed; repeatClicked() puts them back when repeating is
    // turned on again.
    int m_storedMinutes = 0;
};

} // namespace vt
