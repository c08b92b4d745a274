#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace vt {

// "Add a User" (dialog 218): asks for the name of a new user. "Add" checks the
// name (checkNewUserName) and stays open with the message when it is refused;
// the Users page registers the name.
class CAddUserDlg : public QDialog {
    Q_OBJECT
public:
    enum { Id = 218, IdName = 1013 };

    // `proposed` fills the name at first (the desktop login name).
    explicit CAddUserDlg(const QString &proposed, QWidget *parent = nullptr);

    // The checked name, Windows-1252 bytes; valid after Add.
    const std::string &name() const { return m_name; }
    QLineEdit *nameEdit() const { return m_edit; }

    void accept() override;

private:
    QLineEdit *m_edit;
    std::string m_name;
};

} // namespace vt
