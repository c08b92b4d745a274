#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "settings/configuration.h"
#include "settings/qt/settingspage.h"

class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace vt {

// What the Users page needs from the program. The page changes the running
// configuration only where the user asks for it at once: deleting the
// current user makes "(default user)" current in `running`. Choosing a user
// only shows that user's settings.
struct UsersPageServices {
    // The program's configuration (configuration()).
    ConfigState &running;
    const ConfigEnvironment &env;
    // Message 1125 to the main frame: occasions changed (after a restore or
    // an append, and when deleting the current user switched users).
    std::function<void()> postReload;
    // The notification scan's suspend state, held while records are appended.
    std::function<bool()> isScanSuspended;
    std::function<void(bool)> setScanSuspended;
    // A folder browser (its title); nullopt when cancelled. Empty: a
    // QFileDialog for folders.
    std::function<std::optional<QString>(const QString &title)> browseFolder;
    // Runs a modal dialog of the page (Add a User, Confirm File, Shared
    // folder). Empty: QDialog::exec.
    std::function<int(QDialog &)> exec;
    // Proposed by "Add a User". Empty: the login name ($USER).
    QString loginName;
};

// The "Users" page of the settings sheet (dialog 215): the user shown, its
// folder and its shared folders, adding and deleting users, backup and
// restore. Choosing a user reads that user's settings without writing
// anything and emits userShown; the sheet then fills its other pages from
// shownUserState(). Save makes the shown user current (apply).
class CUsersPage : public CSettingsPage {
    Q_OBJECT
public:
    enum {
        Id = 215,
        IdUser = 1087,
        IdFolder = 1086,
        IdBrowse = 1316,
        IdAdd = 1263,
        IdDelete = 1264,
        IdBackup = 1295,
        IdRestore = 1296,
        IdStatus = 1286,
        IdShares = 1447,
        IdShareAdd = 1299,
        IdShareEdit = 1298,
        IdShareRemove = 1297,
    };
    static constexpr int kStatusClearMs = 25000;
    // A backup or restore still running after this long shows its progress.
    static constexpr int kProgressDelayMs = 400;

    explicit CUsersPage(UsersPageServices services, QWidget *parent = nullptr);

    // Shows the user of `state` with its folder and shared folders.
    void load(const ConfigState &state) override;
    // Refuses a folder that its field cannot hold.
    bool check(Problem &problem) const override;
    // The shown user becomes current in `state`: its "Path" is written from
    // "User folder:" and its folder and shared folders are read again.
    void apply(ConfigState &state) const override;
    QString helpTopic() const override;

    // The settings of the user shown, as read for the preview.
    ConfigState shownUserState() const { return m_shown; }
    QString shownUser() const;
    QString statusText() const;

    // The page's commands, as its buttons run them.
    void chooseUser(const QString &name);
    void addUser();
    void deleteUser();
    void backup();
    void restore();

signals:
    // A user was chosen (or shown again after a change): its settings are in
    // shownUserState().
    void userShown(const QString &name);

private:
    void fillUsers(const std::string &select);
    void showUser(const std::string &name);
    void fillShares();
    void setStatus(const std::string &text);
    void setUserButtonsEnabled(bool enabled);
    void transfer(bool isBackup);
    void editShare(int id);
    void removeShare();
    int run(QDialog &dialog);
    std::optional<QString> browse(const QString &title);

    UsersPageServices m_services;
    ConfigState m_shown;

    QComboBox *m_user;
    QLineEdit *m_folder;
    QPushButton *m_browse;
    QPushButton *m_add;
    QPushButton *m_delete;
    QPushButton *m_backup;
    QPushButton *m_restore;
    QLabel *m_status;
    QListWidget *m_shares;
    QPushButton *m_shareAdd;
    QPushButton *m_shareEdit;
    QPushButton *m_shareRemove;
    QTimer *m_statusTimer;
};

} // namespace vt
