/*
 * Shows one user's folder and shared folders, and carries out adding, deleting, backup, restore
 * and share edits at once, without waiting for Save. m_shown is the page's own copy of the shown
 * user's state, and load() fills the controls from it. showUser() replaces it with another user's
 * state and emits userShown, upon which the sheet fetches that state for its other pages. The
 * typed folder waits for Save and leaves through check() and apply(). When the shown user is also
 * the running one, the running list of shared folders is reloaded after share changes and
 * restores.
 */
#include "settings/qt/userspage.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/messagebox.h"
#include "platform/qt/qtstrings.h"
#include "settings/backupset.h"
#include "settings/pathfield.h"
#include "settings/qt/adduserdlg.h"
#include "settings/qt/confirmfiledlg.h"
#include "settings/qt/sharedfolderdlg.h"
#include "settings/username.h"
#include "settings/users.h"

namespace vt {
namespace {

// Limit of the folder field, and the width given to pathForField for typed and browsed folders
// alike.
constexpr int kFolderWidth = 255;

// The item data holds the name's own bytes, so the displayed text need not be converted back.
std::string bytesOf(const QComboBox *combo, int index)
{
    return combo->itemData(index).toByteArray().toStdString();
}

// "User folder:" shows the folder without its final separator, and nothing
// for the program folder.
QString folderText(const std::string &userFolder)
{
    std::string text = userFolder;
    // The size test keeps a lone separator and guards back() against an empty string: /data/cal/
    // becomes /data/cal, while / stays /.
    if (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return fromCp1252(text);
}

} // namespace

// Only builds and wires the controls; the user box, folder and shares stay empty until load().
CUsersPage::CUsersPage(UsersPageServices services, QWidget *parent)
    : CSettingsPage(parent), m_services(std::move(services))
{
    setObjectName(QString::number(Id));
    setAccessibleName(tr("Users"));
    auto button = [this](int id, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        return b;
    };

    m_user = new QComboBox(this);
    m_user->setObjectName(QString::number(IdUser));
    m_user->setAccessibleName(tr("Current user:"));
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QString::number(IdFolder));
    m_folder->setMaxLength(kFolderWidth);
    m_folder->setAccessibleName(tr("User folder:"));
    m_browse = button(IdBrowse, QStringLiteral("..."));
    m_browse->setAccessibleName(tr("Browse for the user folder"));
    m_browse->setMaximumWidth(m_browse->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    m_folder->setMinimumWidth(m_folder->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 36);
    m_add = button(IdAdd, tr("&Add User"));
    m_delete = button(IdDelete, tr("Delete User"));
    m_backup = button(IdBackup, tr("&Backup"));
    m_restore = button(IdRestore, tr("&Restore"));
    m_status = new QLabel(this);
    m_status->setObjectName(QString::number(IdStatus));
    m_status->setAccessibleName(tr("Status"));
    m_status->setWordWrap(true);
    // Room for two lines, so that a short or empty status does not shrink the label.
    m_status->setMinimumHeight(fontMetrics().height() * 2);

    m_shares = new QListWidget(this);
    m_shares->setObjectName(QString::number(IdShares));
    m_shares->setAccessibleName(tr("Shared folders"));
    m_shareAdd = button(IdShareAdd, tr("Add"));
    m_shareAdd->setAccessibleName(tr("Add a shared folder"));
    m_shareEdit = button(IdShareEdit, tr("Edit"));
    m_shareEdit->setAccessibleName(tr("Edit the shared folder"));
    m_shareRemove = button(IdShareRemove, tr("Remove"));
    m_shareRemove->setAccessibleName(tr("Remove the shared folder"));

    auto *userGroup = new QGroupBox(tr("User information"), this);
    auto *grid = new QGridLayout(userGroup);
    auto *userLabel = new QLabel(tr("Current user:"), this);
    userLabel->setBuddy(m_user);
    grid->addWidget(userLabel, 0, 0);
    grid->addWidget(m_user, 0, 1, 1, 2);
    auto *folderLabel = new QLabel(tr("User folder:"), this);
    folderLabel->setBuddy(m_folder);
    grid->addWidget(folderLabel, 1, 0);
    grid->addWidget(m_folder, 1, 1);
    grid->addWidget(m_browse, 1, 2);
    auto *userButtons = new QHBoxLayout;
    for (auto *b : {m_add, m_delete, m_backup, m_restore})
        userButtons->addWidget(b);
    grid->addLayout(userButtons, 2, 0, 1, 3);
    grid->addWidget(m_status, 3, 0, 1, 3);

    auto *shareGroup = new QGroupBox(tr("Shared folders"), this);
    auto *shareLayout = new QGridLayout(shareGroup);
    auto *shareText = new QLabel(tr("Share occasions between multiple computers using shared folders."), this);
    shareText->setWordWrap(true);
    shareLayout->addWidget(shareText, 0, 0, 1, 2);
    shareLayout->addWidget(m_shares, 1, 0, 3, 1);
    shareLayout->addWidget(m_shareAdd, 1, 1);
    shareLayout->addWidget(m_shareEdit, 2, 1);
    shareLayout->addWidget(m_shareRemove, 3, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(userGroup);
    layout->addWidget(shareGroup, 1);

    // The timer repeats from here on and setStatus() does not restart it, so a text may vanish
    // sooner than kStatusClearMs after it was set.
    m_statusTimer = new QTimer(this);
    m_statusTimer->setObjectName(QStringLiteral("statusTimer"));
    m_statusTimer->setInterval(kStatusClearMs);
    connect(m_statusTimer, &QTimer::timeout, this, [this] { m_status->clear(); });
    m_statusTimer->start();

    // activated comes from a choice made by the user, not from setCurrentIndex, so filling the box
    // cannot lead back into chooseUser().
    connect(m_user, &QComboBox::activated, this, [this](int index) { chooseUser(m_user->itemText(index)); });
    connect(m_browse, &QPushButton::clicked, this, [this] {
        if (const auto chosen = browse(tr("Selected user path:"))) {
            if (pathForField(chosen->toStdString(), kFolderWidth))
                m_folder->setText(*chosen);
            else
                showMessage(kPathRefused);
        }
    });
    connect(m_add, &QPushButton::clicked, this, &CUsersPage::addUser);
    connect(m_delete, &QPushButton::clicked, this, &CUsersPage::deleteUser);
    connect(m_backup, &QPushButton::clicked, this, &CUsersPage::backup);
    connect(m_restore, &QPushButton::clicked, this, &CUsersPage::restore);
    // A row can stay current after its selection is gone, so both are tested before Edit and
    // Remove are enabled.
    connect(m_shares, &QListWidget::itemSelectionChanged, this, [this] {
        const bool any = m_shares->currentRow() >= 0 && !m_shares->selectedItems().isEmpty();
        m_shareEdit->setEnabled(any);
        m_shareRemove->setEnabled(any);
    });
    connect(m_shares, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { editShare(item->data(Qt::UserRole).toInt()); });
    // Id 0 asks the dialog for a new entry; the other two ways in pass the id stored with the
    // item.
    connect(m_shareAdd, &QPushButton::clicked, this, [this] { editShare(0); });
    connect(m_shareEdit, &QPushButton::clicked, this, [this] {
        if (auto *item = m_shares->currentItem())
            editShare(item->data(Qt::UserRole).toInt());
    });
    connect(m_shareRemove, &QPushButton::clicked, this, &CUsersPage::removeShare);
}

void CUsersPage::load(const ConfigState &state)
{
    // When showUser() calls, `state` is m_shown itself, so m_shown must not be cleared or altered
    // before `state` has been read.
    m_shown = state;
    fillUsers(state.currentUser);
    m_folder->setText(folderText(state.userFolder));
    m_delete->setEnabled(state.currentUser != kDefaultUserName);
    fillShares();
}

bool CUsersPage::check(Problem &problem) const
{
    if (!pathForField(m_folder->text().toStdString(), kFolderWidth)) {
        problem.message = QString::fromLatin1(kPathRefused);
        problem.focus = m_folder;
        return false;
    }
    return true;
}

void CUsersPage::apply(ConfigState &state) const
{
    // The name comes from m_shown, the user chosen on this page, and not from `state`.
    applyShownUser(state, m_shown.currentUser, toCp1252(m_folder->text()));
}

QString CUsersPage::helpTopic() const
{
    return QStringLiteral("calendar.chm::/html/UserOptions.htm");
}

QString CUsersPage::shownUser() const
{
    return fromCp1252(m_shown.currentUser);
}

QString CUsersPage::statusText() const
{
    return m_status->text();
}

void CUsersPage::fillUsers(const std::string &select)
{
    // Blocks the box's signals until return, so that refilling it goes unnoticed outside.
    const QSignalBlocker block(m_user);
    m_user->clear();
    for (const auto &name : listUsers(m_services.env.registry)) {
        m_user->addItem(fromCp1252(name), QByteArray::fromStdString(name));
        // The item just added is the last one, hence count() - 1. If no name matches, the first
        // item stays current, as Qt selects it when an empty box gets its first entry.
        if (sameUserName(name, select))
            m_user->setCurrentIndex(m_user->count() - 1);
    }
}

void CUsersPage::chooseUser(const QString &name)
{
    // Compares displayed texts and passes on the stored bytes; the first match wins and an unknown
    // name changes nothing.
    for (int i = 0; i < m_user->count(); ++i) {
        if (m_user->itemText(i) == name) {
            showUser(bytesOf(m_user, i));
            return;
        }
    }
}

void CUsersPage::showUser(const std::string &name)
{
    // Callers that want to leave a status must therefore set it after this call, as deleteUser()
    // and transfer() do.
    m_status->clear();
    // Only read: the running configuration, the registry and every file stay
    // as they are until Save.
    m_shown = loadUserForPreview(m_services.running, m_services.env, name);
    // This page loads itself because the sheet leaves out the sender when it reloads the others.
    // m_shown has to be complete before the signal, since the sheet reads it through
    // shownUserState.
    load(m_shown);
    emit userShown(fromCp1252(m_shown.currentUser));
}

void CUsersPage::fillShares()
{
    m_shares->clear();
    const auto &list = m_shown.sharedFolders;
    for (int i = 0; i < list.count(); ++i) {
        // Giving the list widget as parent both appends the item and hands over its ownership.
        auto *item = new QListWidgetItem(fromCp1252(list.displayNameOf(i)), m_shares);
        // The entry's id is stored, not its row, because editing and removing address entries by
        // id.
        item->setData(Qt::UserRole, list.item(i)->id);
    }
    // clear() has dropped the selection, so both buttons wait for a new one.
    m_shareEdit->setEnabled(false);
    m_shareRemove->setEnabled(false);
}

void CUsersPage::setStatus(const std::string &text)
{
    m_status->setText(fromCp1252(text));
}

void CUsersPage::setUserButtonsEnabled(bool enabled)
{
    for (auto *b : {m_add, m_delete, m_backup, m_restore})
        b->setEnabled(enabled);
}

int CUsersPage::run(QDialog &dialog)
{
    // The add-user, conflict and shared-folder dialogs pass through here, so a hook in the
    // services can stand in for the modal loop.
    return m_services.exec ? m_services.exec(dialog) : dialog.exec();
}

std::optional<QString> CUsersPage::browse(const QString &title)
{
    if (m_services.browseFolder)
        return m_services.browseFolder(title);
    const QString chosen = QFileDialog::getExistingDirectory(this, title);
    // Qt returns a null string for a cancelled dialog; callers see nullopt, just as from the hook.
    if (chosen.isNull())
        return std::nullopt;
    return chosen;
}

void CUsersPage::addUser()
{
    QString proposed = m_services.loginName;
    // With no login name in the services the USER variable is proposed, and an empty text if that
    // is unset too.
    if (proposed.isEmpty())
        proposed = qEnvironmentVariable("USER");
    CAddUserDlg dlg(proposed, this);
    if (run(dlg) != QDialog::Accepted)
        return;
    // The vt:: is needed, since plain addUser would name the member function, which takes no
    // arguments.
    const auto added = vt::addUser(m_services.running.programFolder, m_services.env, dlg.name());
    if (!added.ok) {
        // Nothing was added, so nothing is selected.
        showMessage(added.message);
        return;
    }
    fillUsers(added.name);
    // The new user is only shown, as if picked in the box; the running configuration keeps its
    // user.
    showUser(added.name);
}

void CUsersPage::deleteUser()
{
    // Keeps the four buttons from starting another action while a box waits for an answer.
    setUserButtonsEnabled(false);
    // A copy, because showUser() below replaces m_shown.
    const std::string name = m_shown.currentUser;
    std::string status;
    // load() disables Delete for the default user; the name is tested here again before anything
    // is touched.
    if (name == kDefaultUserName) {
        showMessage(UserMessage::CannotDeleteDefault);
        status = UserMessage::DeletionUnsuccessful;
    } else if (askQuestion(formatWith(UserMessage::DeleteQuestion, name), UserMessage::DeleteCaption,
                           MsgButtons::YesNo) != MsgResult::Yes) {
        status = UserMessage::DeletionCanceled;
    } else {
        setStatus(UserMessage::DeletingKeys);
        const auto result = vt::deleteUser(m_services.running, m_services.env, name);
        if (!result.message.empty())
            showMessage(result.message);
        status = result.status;
        if (result.switchedToDefault && m_services.postReload)
            m_services.postReload();
    }
    // This enables Delete too; load(), reached through showUser() below, disables it again for the
    // default user.
    setUserButtonsEnabled(true);
    // Shown again: the current user when the shown one is gone.
    const auto still = registeredUserName(m_services.env.registry, name);
    fillUsers(still ? *still : m_services.running.currentUser);
    showUser(still ? *still : m_services.running.currentUser);
    // Comes last because showUser() clears the status line.
    setStatus(status);
}

void CUsersPage::backup()
{
    transfer(true);
}

void CUsersPage::restore()
{
    transfer(false);
}

// Backup and restore share the folder choice, conflict questions and progress display; they differ
// in direction, titles and in what is refreshed afterwards.
void CUsersPage::transfer(bool isBackup)
{
    const std::string user = m_shown.currentUser;
    if (user.empty()) {
        showMessage(BackupMessage::NoUser);
        return;
    }
    const auto chosen = browse(
        QString::fromLatin1(isBackup ? BackupMessage::BackupTitle : BackupMessage::RestoreTitle));
    // Stays empty when the choice was cancelled. The call below is made even so, and its result
    // supplies the message and status.
    std::optional<std::string> target;
    if (chosen) {
        if (!pathForField(chosen->toStdString(), kFolderWidth)) {
            showMessage(kPathRefused);
            return;
        }
        target = chosen->toStdString();
    }
    const int language = m_shown.record.Language;
    CopyServices copy;
    // Called back during the transfer for a file conflict; a dialog closed without being accepted
    // counts as Cancel.
    copy.ask = [this, language](const FileConflict &conflict) {
        // No lock is held while the question waits.
        CConfirmFileDlg dlg(conflict, language, this);
        return run(dlg) == QDialog::Accepted ? dlg.choice() : ConflictChoice::Cancel;
    };
    // The status line is painted at once for each file, without running
    // other events in between. A copy that takes long also shows its progress
    // in a window of its own (modal to the sheet, so nothing else of the
    // sheet runs meanwhile) whose Cancel stops it between two files.
    QProgressDialog progress(this);
    progress.setObjectName(QStringLiteral("backupProgress"));
    progress.setWindowTitle(isBackup ? tr("Backup") : tr("Restore"));
    progress.setAccessibleName(tr("Copying files"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kProgressDelayMs);
    // With both off, reaching the maximum neither resets nor hides the window; close() below ends
    // it.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    int started = 0;
    // A range of 0 to 0 would make Qt show a busy indicator, so an empty set gets the range 0 to
    // 1.
    copy.starting = [&progress](int count) { progress.setRange(0, std::max(1, count)); };
    copy.copying = [this, &progress, &started](const std::string &file) {
        const std::string text = formatWith(BackupMessage::Copying, file);
        setStatus(text);
        m_status->repaint();
        progress.setLabelText(fromCp1252(text));
        // The value is the number of files begun before this one: three files give 0, 1 and 2, so
        // the bar is not full while the last is copied. Once the modal window is visible, setValue
        // also handles pending events, which lets a click on Cancel arrive.
        progress.setValue(started++);
    };
    copy.cancelRequested = [&progress] { return progress.wasCanceled(); };
    copy.isScanSuspended = m_services.isScanSuspended;
    copy.setScanSuspended = m_services.setScanSuspended;

    setUserButtonsEnabled(false);
    const auto out = transferUserFiles(isBackup ? Transfer::Backup : Transfer::Restore, user,
                                       toCp1252(m_folder->text()), m_services.running.programFolder, target, copy);
    // Closing a QProgressDialog counts as cancelling it, so this must not come before the transfer
    // has returned.
    progress.close();
    setUserButtonsEnabled(true);
    // setUserButtonsEnabled() has just enabled Delete for any user, and after a backup no load()
    // follows to correct that.
    m_delete->setEnabled(user != kDefaultUserName);
    if (!out.message.empty())
        showMessage(out.message);
    if (out.ran && !isBackup) {
        // The restored files: the shown user's pages and, for the current
        // user, the program's own list of shared folders and the calendar.
        if (sameUserName(user, m_services.running.currentUser))
            m_services.running.sharedFolders.reload();
        // showUser() refills the folder field from the loaded state, so text typed but not yet
        // saved is kept and put back.
        const QString typed = m_folder->text();
        showUser(user);
        m_folder->setText(typed);
    }
    // A restore that ran calls for a reload in any case, a backup only when records were appended:
    // with appended at 0 nothing is posted.
    if (out.ran && (!isBackup || out.report.appended > 0) && m_services.postReload)
        m_services.postReload();
    setStatus(out.status);
}

void CUsersPage::editShare(int id)
{
    // The dialog works directly on the list in m_shown, so an accepted change is already in it
    // when fillShares() runs.
    CSharedFolderDlg dlg(
        m_shown.sharedFolders, id, [this](const QString &title) { return browse(title); }, this);
    if (run(dlg) == QDialog::Accepted) {
        // m_shown is a separate copy, so the running configuration has a list object of its own
        // that must reload to see the change.
        if (sameUserName(m_shown.currentUser, m_services.running.currentUser))
            m_services.running.sharedFolders.reload();
        fillShares();
    }
}

void CUsersPage::removeShare()
{
    auto *item = m_shares->currentItem();
    if (!item)
        return;
    if (askQuestion(ShareMessage::RemoveQuestion, ShareMessage::RemoveCaption, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // Whatever the result, the steps below still run, so the view again matches the list after a
    // failed removal too.
    const auto result = m_shown.sharedFolders.remove(item->data(Qt::UserRole).toInt());
    if (!result.message.empty())
        showMessage(result.message);
    if (sameUserName(m_shown.currentUser, m_services.running.currentUser))
        m_services.running.sharedFolders.reload();
    fillShares();
}

} // namespace vt
