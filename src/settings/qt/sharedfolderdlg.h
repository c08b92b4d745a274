#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "settings/sharedfolders.h"

class QCheckBox;
class QLineEdit;

namespace vt {

// "Shared folder" (dialog 293): adds a shared folder to a user's list (id 0)
// or edits the one with the given id. OK trims the path and closes only when
// the list took the change; the list's message is shown otherwise.
class CSharedFolderDlg : public QDialog {
    Q_OBJECT
public:
    enum { Id = 293, IdCanSave = 1389, IdNotify = 1398, IdTitle = 1085, IdPath = 1013, IdBrowse = 1315 };
    using BrowseFolder = std::function<std::optional<QString>(const QString &title)>;

    CSharedFolderDlg(SharedFolderList &list, int id, BrowseFolder browse, QWidget *parent = nullptr);

    void accept() override;

private:
    SharedFolderList &m_list;
    int m_id;
    BrowseFolder m_browse;
    QCheckBox *m_canSave;
    QCheckBox *m_notify;
    QLineEdit *m_title;
    QLineEdit *m_path;
};

} // namespace vt
