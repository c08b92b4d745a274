#pragma once

#include <optional>
#include <vector>

#include "editing/foldertargets.h"

class QComboBox;
class QLabel;

namespace vt {

// The "Save to" list of the occasion dialogs. Entries are known by their
// shared-folder id, never by their position, since the folder list may change
// while a dialog is open.
void fillSaveToBox(QComboBox *box, QLabel *label, const std::vector<FolderChoice> &choices, int selectedIndex,
                   bool enabled);

// The chosen entry as a folder index of `folders` (0 the user folder), or
// nullopt when its shared folder is no longer in the list.
std::optional<int> chosenFolderIndex(const QComboBox *box, const FolderSet &folders);

} // namespace vt
