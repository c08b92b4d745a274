#pragma once

#include <QDialog>

#include "settings/backupset.h"

class QPushButton;

namespace vt {

// "Confirm File" (dialog 223): what to do with a file of the backup set that
// is already at the target. "&Append" is offered for the dated and annual
// databases only. Closing the dialog is Cancel.
class CConfirmFileDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        Id = 223,
        IdFileText = 1299,
        IdExisting = 1342,
        IdNew = 1343,
        IdOverwrite = 1,
        IdOverwriteAll = 1298,
        IdAppend = 1300,
        IdSkip = 1341,
        IdCancel = 2
    };

    CConfirmFileDlg(const FileConflict &conflict, int language, QWidget *parent = nullptr);

    ConflictChoice choice() const { return m_choice; }

    // Shows the dialog modally and gives the answer.
    static ConflictChoice ask(const FileConflict &conflict, int language, QWidget *parent);

private:
    void choose(ConflictChoice choice);

    ConflictChoice m_choice = ConflictChoice::Cancel;
};

} // namespace vt
