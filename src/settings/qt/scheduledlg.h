#pragma once

#include <QDialog>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/clock.h"
#include "settings/scheduleform.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vt {

// What the schedule dialog needs from the program.
struct ScheduleDlgServices {
    const Clock &clock;
    // Where AutoRun.vdb is.
    std::filesystem::path programFolder;
    // Starts a program the way the scheduled runner does; false when it
    // could not be started.
    std::function<bool(const ScheduledProgramRecord &)> start;
    // A file-open dialog (title, filter); nullopt when cancelled.
    std::function<std::optional<QString>(const QString &title, const QString &filter)> pickFile;
    // The display language of the weekday names.
    int language = 0;
};

// "Schedule Settings" (dialog 254): adds a scheduled program (entry 0) or
// edits entry n, which was listed as `listed`. OK writes the record and
// closes; an entry that another program changed since it was listed is not
// written over (changedElsewhere()).
class CScheduleDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        Id = 254,
        IdFileButton = 1364,
        IdHour = 1013,
        IdMinute = 1085,
        IdAmPm = 1084,
        IdRunTime = 1353,
        IdDay = 1184,
        IdWindowState = 1087,
        IdTest = 1383,
    };
    // Sunday .. Saturday.
    static constexpr std::array<int, 7> kWeekdayIds{1361, 1050, 1356, 1357, 1358, 1359, 1360};

    CScheduleDlg(ScheduleDlgServices services, const ScheduleForm &form,
                 std::optional<ScheduledProgramRecord> listed = std::nullopt, QWidget *parent = nullptr);

    // The form as the controls hold it; false with a message for a number
    // field that holds no number.
    bool readForm(ScheduleForm &form, QString *badField = nullptr) const;
    bool changedElsewhere() const { return m_changedElsewhere; }

    void accept() override;

private:
    void applyEnabling();
    void browse();
    void test();
    void windowStateChanged(int index);

    ScheduleDlgServices m_services;
    ScheduleForm m_initial;
    std::optional<ScheduledProgramRecord> m_listed;
    bool m_warnWindowState = true;
    bool m_changedElsewhere = false;

    QLineEdit *m_path;
    QLineEdit *m_parameters;
    QComboBox *m_windowState;
    QRadioButton *m_atLoad;
    QRadioButton *m_atTime;
    QRadioButton *m_byDay;
    QRadioButton *m_byWeekdays;
    QLineEdit *m_day;
    QCheckBox *m_runTime;
    QLineEdit *m_hour;
    QLineEdit *m_minute;
    QComboBox *m_amPm;
    std::array<QCheckBox *, 7> m_weekdays{};
};

} // namespace vt
