#pragma once

#include <QDialog>
#include <vector>

#include "editing/occasionviewer.h"
#include "editing/qt/editingcontext.h"

class QListWidget;
class QPushButton;

namespace vt {

// "Remove Occasions" (208): the user folder's occasions of one day of the
// shown year (the year's store, then the annual store as "Y: ..."), for
// choosing several and removing them. `chosen` pre-selects the item at that
// record offset of that store (the line a tile had chosen). A list of
// exactly one item removes it at once: removeAtOnce() tells the caller,
// which then does not show the dialog.
// The item to show chosen: a record offset in the year's or annual store.
struct RemoveChoice {
    PairKind kind = PairKind::Year;
    std::int64_t recordOffset = -1;
};

class CRemoveOccasionsDialog : public QDialog {
    Q_OBJECT
public:
    enum ControlId { IdList = 1220, IdRemove = 1073, IdSelectAll = 1221, IdDeselectAll = 1222, IdCancel = 2 };
    static constexpr int kResourceId = 208;

    CRemoveOccasionsDialog(const EditingContext &context, int year, int month, int day, RemoveChoice chosen = {},
                           QWidget *parent = nullptr);

    const std::vector<RemoveItem> &items() const { return m_items; }
    QListWidget *list() const { return m_list; }
    // Removes the chosen items, posts the reload message and closes; a
    // failure is shown and the list stays.
    void removeChosen();
    // Exactly one item: removes it without showing the dialog. Runs the
    // dialog otherwise.
    int exec() override;

private:
    void updateRemove();

    const EditingContext &m_ctx;
    int m_year = 0;
    std::vector<RemoveItem> m_items;
    QListWidget *m_list = nullptr;
    QPushButton *m_remove = nullptr;
};

} // namespace vt
