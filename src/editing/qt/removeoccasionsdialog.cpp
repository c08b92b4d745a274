/*
 * Fills a multi-selection list with one day's removable occasions from the user folder and deletes
 * the chosen ones by record offset. The constructor loads the items, preselects the caller's
 * choice and wires the buttons; exec() then either removes a single item directly or runs the
 * dialog. Both ways lead to removeChosen(), which turns selected rows into deletions by row
 * number, so the list and m_items must keep the same order.
 */
#include "editing/qt/removeoccasionsdialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "editing/qt/dialogtext.h"
#include "platform/messagebox.h"
#include "platform/qt/qtstrings.h"
#include "rules/formats.h"
#include "rules/names.h"
#include "settings/configuration.h"

namespace vt {
CRemoveOccasionsDialog::CRemoveOccasionsDialog(const EditingContext &context, int year, int month, int day,
                                               RemoveChoice chosen, QWidget *parent)
    : QDialog(parent), m_ctx(context), m_year(year)
{
    setObjectName(QString::number(kResourceId));
    const ConfigRecord &cfg = m_ctx.config.record;
    setWindowTitle(fromCp1252(removeOccasionsTitle(cfg.DateOrder == 1, MonthName(month, cfg.Language), day, year)));
    auto *top = new QVBoxLayout(this);
    m_list = named(new QListWidget(this), IdList, tr("Occasions"));
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    top->addWidget(m_list);
    auto *buttons = new QHBoxLayout;
    m_remove = named(new QPushButton(tr("&Remove"), this), IdRemove, tr("Remove"));
    auto *all = named(new QPushButton(tr("&Select All"), this), IdSelectAll, tr("Select All"));
    auto *none = named(new QPushButton(tr("&Deselect All"), this), IdDeselectAll, tr("Deselect All"));
    auto *cancel = named(new QPushButton(tr("Cancel"), this), IdCancel, tr("Cancel"));
    for (QPushButton *b : {m_remove, all, none, cancel})
        buttons->addWidget(b);
    top->addLayout(buttons);

    m_items = listRemovable(m_ctx.config.occasionFolder(), year, month, day);
    for (const RemoveItem &item : m_items) {
        auto *w = new QListWidgetItem(fromCp1252(item.text), m_list);
        // An offset counts within one store, so the same number can occur in both the year's and
        // the annual store; the kind tells them apart.
        if (item.deletion.kind == chosen.kind && item.deletion.recordOffset == chosen.recordOffset)
            w->setSelected(true);
    }
    // Connected only after the preselection above, so the updateRemove() call at the end is what
    // gives the Remove button its first state.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CRemoveOccasionsDialog::updateRemove);
    connect(all, &QPushButton::clicked, this, [this] {
        m_list->selectAll();
        updateRemove();
    });
    connect(none, &QPushButton::clicked, this, [this] {
        m_list->clearSelection();
        updateRemove();
    });
    connect(m_remove, &QPushButton::clicked, this, &CRemoveOccasionsDialog::removeChosen);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    updateRemove();
}

void CRemoveOccasionsDialog::updateRemove()
{
    m_remove->setEnabled(!m_list->selectedItems().isEmpty());
}

void CRemoveOccasionsDialog::removeChosen()
{
    std::vector<OffsetDeletion> chosen;
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->isSelected())
            chosen.push_back(m_items[static_cast<std::size_t>(i)].deletion);
    }
    if (chosen.empty())
        return;
    const DbResult r = removeItems(m_ctx.config.occasionFolder(), m_year, chosen);
    // A failed result can still carry a count above zero, so the reload is posted before the
    // outcome is examined.
    if (r.count > 0 && m_ctx.postReload)
        m_ctx.postReload();
    if (!r.ok) {
        showMessage(r.message.empty() ? DbMessage::OccasionNotDeleted : r.message);
        return;
    }
    accept();
}

int CRemoveOccasionsDialog::exec()
{
    // After a failed removal accept() is not reached, so result() still holds the Rejected value a
    // new QDialog starts with. An empty list takes the normal path and shows the dialog with
    // Remove disabled.
    if (m_items.size() == 1) {
        m_list->item(0)->setSelected(true);
        removeChosen();
        return result();
    }
    return QDialog::exec();
}

} // namespace vt
