/*
 * Builds the dialog that asks for a new user's name and keeps it open until the name passes
 * checkNewUserName or the user cancels. Both the Add button and the Enter key end in the
 * overridden accept, so no name gets past the check.
 */
#include "settings/qt/adduserdlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/messagebox.h"
#include "platform/qt/qtstrings.h"
#include "settings/users.h"

namespace vt {

CAddUserDlg::CAddUserDlg(const QString &proposed, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Add a User"));
    setObjectName(QString::number(Id));
    auto *label = new QLabel(tr("&Name:"), this);
    m_edit = new QLineEdit(proposed, this);
    m_edit->setObjectName(QString::number(IdName));
    // This also cuts a longer proposed name, which is already in the field.
    m_edit->setMaxLength(30);
    m_edit->setAccessibleName(tr("Name"));
    label->setBuddy(m_edit);
    auto *buttons = new QDialogButtonBox(this);
    auto *add = buttons->addButton(tr("Add"), QDialogButtonBox::AcceptRole);
    add->setObjectName(QStringLiteral("1"));
    add->setDefault(true);
    auto *cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CAddUserDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAddUserDlg::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    // With the proposal selected, typing replaces it at once.
    m_edit->selectAll();
}

void CAddUserDlg::accept()
{
    // A character the code page cannot hold becomes '?', which the name
    // check refuses with the characters message.
    const auto check = checkNewUserName(toCp1252(m_edit->text()));
    if (!check.ok()) {
        showMessage(check.message);
        m_edit->setFocus();
        return;
    }
    // The name is taken from the check's result, not from the field, and is set before the base
    // accept closes the dialog.
    m_name = check.name;
    QDialog::accept();
}

} // namespace vt
