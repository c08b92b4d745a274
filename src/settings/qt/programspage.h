#pragma once

#include <QString>
#include <QUrl>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "settings/qt/settingspage.h"
#include "settings/scheduledprograms.h"

class QDialog;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vt {

// What the Programs page needs from the program.
struct ProgramsPageServices {
    const Clock &clock;
    // Where AutoRun.vdb is (the data root).
    std::filesystem::path programFolder;
    // Starts a scheduled program for "Test" and "start now"; false when it
    // could not be started. Empty: startScheduledProgram.
    std::function<bool(const ScheduledProgramRecord &)> start;
    // A file-open dialog (title, filter); nullopt when cancelled. Empty: a
    // QFileDialog for an existing file.
    std::function<std::optional<QString>(const QString &title, const QString &filter)> pickFile;
    // Runs the schedule dialog. Empty: QDialog::exec.
    std::function<int(QDialog &)> exec;
    // Opens the plug-in page. Empty: QDesktopServices::openUrl.
    std::function<void(const QUrl &)> openUrl;
};

// The address "Download plug-ins" opens.
inline constexpr const char *kPluginPageUrl = "https://www.vantorel.org/calendar/plug-ins";

// The "Programs" page of the settings sheet (dialog 209): the four external
// programs of the tray's "Programs" menu, and the scheduled programs of
// AutoRun.vdb. The schedule list is changed at once (the file belongs to the
// installation, not to the user shown); the external programs with Save.
class CProgramsPage : public CSettingsPage {
    Q_OBJECT
public:
    enum {
        Id = 209,
        IdTodoPath = 1013,
        IdDiaryPath = 1015,
        IdAddressPath = 1016,
        IdCustomPath = 1086,
        IdCustomCaption = 1085,
        IdPlugins = 1446,
        IdSchedule = 1349,
        IdScheduleAdd = 1348,
        IdScheduleEdit = 1351,
        IdScheduleDelete = 1350,
    };
    // Per row (To-Do List, Diary, Address Book, Custom): path edit, browse, clear.
    static constexpr std::array<std::array<int, 3>, 4> kRows{
        {{1013, 1225, 1230}, {1015, 1227, 1231}, {1016, 1228, 1232}, {1086, 1229, 1233}}};

    explicit CProgramsPage(ProgramsPageServices services, QWidget *parent = nullptr);

    void load(const ConfigState &state) override;
    bool check(Problem &problem) const override;
    void apply(ConfigState &state) const override;
    QString helpTopic() const override;

    // The list's commands, as the buttons run them.
    void addSchedule();
    void editSchedule();
    void deleteSchedule();
    // Reads AutoRun.vdb into the list again.
    void fillSchedule();
    const std::vector<ScheduledProgramRecord> &listedSchedule() const { return m_listed; }

private slots:
    void openPluginPage();

private:
    void browseRow(std::size_t row);
    bool listedStillThere(int index);
    int run(QDialog &dialog);

    ProgramsPageServices m_services;
    bool m_use24Hour = false;
    int m_language = 0;
    std::array<QLineEdit *, 4> m_paths{};
    QLineEdit *m_caption;
    QListWidget *m_schedule;
    QPushButton *m_edit;
    QPushButton *m_delete;
    std::vector<ScheduledProgramRecord> m_listed;
};

} // namespace vt
