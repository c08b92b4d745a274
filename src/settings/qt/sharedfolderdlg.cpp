/*
 * Collects the path, title and two flags of a shared folder and hands them to the SharedFolderList
 * given by the caller. The constructor fills the controls from the entry with the given id.
 * accept() checks both texts and then leaves the decision to the list, so when the dialog ends
 * with Accepted the list has already taken the change.
 */
#include "settings/qt/sharedfolderdlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/messagebox.h"
#include "platform/qt/qtstrings.h"
#include "settings/pathfield.h"

namespace vt {

// The list is held by reference and must outlive the dialog.
CSharedFolderDlg::CSharedFolderDlg(SharedFolderList &list, int id, BrowseFolder browse, QWidget *parent)
    : QDialog(parent), m_list(list), m_id(id), m_browse(std::move(browse))
{
    setWindowTitle(tr("Shared folder"));
    setObjectName(QString::number(Id));
    m_canSave = new QCheckBox(tr("I can save occasions to the shared folder"), this);
    m_canSave->setObjectName(QString::number(IdCanSave));
    m_notify = new QCheckBox(tr("Notify me of occasions"), this);
    m_notify->setObjectName(QString::number(IdNotify));
    m_title = new QLineEdit(this);
    m_title->setObjectName(QString::number(IdTitle));
    // The same limits, 29 here and 250 for the path, are given to pathForField in accept(), so
    // change them together.
    m_title->setMaxLength(29);
    m_title->setPlaceholderText(tr("(Optional)"));
    m_title->setAccessibleName(tr("Title:"));
    m_path = new QLineEdit(this);
    m_path->setObjectName(QString::number(IdPath));
    m_path->setMaxLength(250);
    m_path->setAccessibleName(tr("Shared Folder:"));
    auto *browseButton = new QPushButton(QStringLiteral("..."), this);
    browseButton->setObjectName(QString::number(IdBrowse));
    browseButton->setAccessibleName(tr("Browse for the shared folder"));
    browseButton->setMaximumWidth(browseButton->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    m_path->setMinimumWidth(m_path->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);

    // When the list gives no item for the id, the boxes stay unchecked and the fields empty.
    if (const auto *item = list.item(list.indexOfId(id))) {
        m_canSave->setChecked(item->canSave);
        m_notify->setChecked(item->notify);
        m_title->setText(fromCp1252(item->title));
        m_path->setText(fromCp1252(item->path));
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *grid = new QGridLayout(this);
    grid->addWidget(m_canSave, 0, 0, 1, 3);
    grid->addWidget(m_notify, 1, 0, 1, 3);
    auto *titleLabel = new QLabel(tr("Title:"), this);
    titleLabel->setBuddy(m_title);
    grid->addWidget(titleLabel, 2, 0);
    grid->addWidget(m_title, 2, 1, 1, 2);
    auto *pathLabel = new QLabel(tr("Shared Folder:"), this);
    pathLabel->setBuddy(m_path);
    grid->addWidget(pathLabel, 3, 0);
    grid->addWidget(m_path, 3, 1);
    grid->addWidget(browseButton, 3, 2);
    grid->addWidget(buttons, 4, 0, 1, 3);

    connect(browseButton, &QPushButton::clicked, this, [this] {
        // Without a browse callback the button does nothing.
        if (!m_browse)
            return;
        // A cancelled choice gives nullopt and leaves the field alone; a refused path does too,
        // after a message.
        if (const auto chosen = m_browse(tr("Select the shared path:"))) {
            if (!pathForField(chosen->toStdString(), 250))
                showMessage(kPathRefused);
            else
                m_path->setText(*chosen);
        }
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &CSharedFolderDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSharedFolderDlg::reject);
}

void CSharedFolderDlg::accept()
{
    // The title passes through the same check as the path, with its own limit. Nothing reaches the
    // list until both pass.
    if (!pathForField(m_path->text().toStdString(), 250) || !pathForField(m_title->text().toStdString(), 29)) {
        showMessage(kPathRefused);
        m_path->setFocus();
        return;
    }
    // The list gets this as a callback to put a question of its own wording while it works. Any
    // result but Retry counts as Cancel.
    const ReachQuestion ask = [](const std::string &message) {
        return askQuestion(message, "Vantorel Calendar", MsgButtons::RetryCancel) == MsgResult::Retry
                   ? ReachAnswer::Retry
                   : ReachAnswer::Cancel;
    };
    // The constructor reads the list's texts as code page 1252, so they go back in that encoding.
    const std::string path = toCp1252(m_path->text());
    const std::string title = toCp1252(m_title->text());
    const ShareResult result = m_id == 0
                                   ? m_list.add(path, title, m_notify->isChecked(), m_canSave->isChecked(), ask)
                                   : m_list.edit(m_id, path, title, m_notify->isChecked(), m_canSave->isChecked(), ask);
    // The dialog stays open on any failure, and an empty message just means that no box is shown.
    if (!result.ok) {
        if (!result.message.empty())
            showMessage(result.message);
        m_path->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace vt
