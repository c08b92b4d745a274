/*
 * Fills the "Save to" box from the folder choices and turns the current entry back into a folder
 * index. Two item roles link the functions: one holds the shared-folder id, the other marks the
 * user folder.
 */
#include "editing/qt/savetobox.h"

#include <QComboBox>
#include <QLabel>

#include "platform/qt/qtstrings.h"

namespace vt {
namespace {

constexpr int kSharedIdRole = Qt::UserRole;
constexpr int kIsUserFolderRole = Qt::UserRole + 1;

} // namespace

void fillSaveToBox(QComboBox *box, QLabel *label, const std::vector<FolderChoice> &choices, int selectedIndex,
                   bool enabled)
{
    for (const FolderChoice &c : choices) {
        box->addItem(fromCp1252(c.label));
        box->setItemData(box->count() - 1, c.sharedId, kSharedIdRole);
        box->setItemData(box->count() - 1, c.index == 0, kIsUserFolderRole);
        if (c.index == selectedIndex)
            box->setCurrentIndex(box->count() - 1);
    }
    // With only the user folder there is nothing to choose.
    const bool several = box->count() > 1;
    box->setVisible(several);
    label->setVisible(several);
    box->setEnabled(enabled);
    label->setEnabled(enabled);
}

std::optional<int> chosenFolderIndex(const QComboBox *box, const FolderSet &folders)
{
    // The user folder is recognised by its flag, so only shared folders are looked up by id,
    // against the folder set as it is now.
    if (box->currentData(kIsUserFolderRole).toBool())
        return 0;
    return folders.indexOfId(box->currentData(kSharedIdRole).toInt());
}

} // namespace vt
