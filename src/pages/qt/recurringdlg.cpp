/*
 * Lists the recurring entries of the user's folder and the shared folders, deletes entries itself
 * and hands adding and editing to other windows through signals. Showing the page restores the
 * column layout and then rebuilds the list; hiding it stores the layout and drops the rows. Each
 * top-level item carries an index into m_rows, and each row's folder number is an index into
 * m_folders. refill() renews both vectors and the tree together, and they must stay in step.
 */
#include "pages/qt/recurringdlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/qt/qtstrings.h"
#include "platform/registry.h"
#include "settings/configuration.h"
#include "settings/qt/qtfonts.h"
#include "store/categories.h"

namespace vt {
namespace {

// Holds the index into m_rows, on column 0 of the top-level items only. Sorting moves the items,
// so their place in the tree cannot stand for it. A text line below a row lacks it and would read
// as 0, the first row, which is why callers go to the parent first.
constexpr int kRowRole = Qt::UserRole + 1;
// Where the list keeps the person's column order and widths.
constexpr const char *kProfileKey = "Software\\Marrowind\\Vantorel Calendar\\Settings";
constexpr const char *kReportCtrl = "ReportCtrl";

// An entry's text line under its row is drawn selected with its row.
class PreviewDelegate : public QStyledItemDelegate {
public:
    // The list is passed as parent because a view does not take ownership of a delegate set on it.
    explicit PreviewDelegate(QTreeWidget *list) : QStyledItemDelegate(list), m_list(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only the parent is ever in the selection, so its state is looked up at column 0 each
        // time the text line is painted.
        if (index.parent().isValid() && m_list->selectionModel()->isSelected(index.parent().siblingAtColumn(0)))
            option->state |= QStyle::State_Selected;
    }

private:
    QTreeWidget *m_list;
};

void tell(std::string_view text, MsgIcon icon)
{
    messageService().show(text, "Vantorel Calendar", MsgButtons::Ok, icon);
}

} // namespace

CRecurringDlg::CRecurringDlg(ConfigState &config, const Clock &clock, Registry &registry, QWidget *parent)
    : QWidget(parent), m_config(config), m_clock(clock), m_registry(registry)
{
    setObjectName(QString::number(IDD));
    setAccessibleName(tr("Recurring Events"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("CalendarListCtrl"));
    m_list->setAccessibleName(tr("Recurring events"));
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({tr("Frequency"), tr("Next Date"), tr("Category")});
    // The text lines must stay in view, so the user gets no means of folding them; refill()
    // expands them by code.
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setIndentation(0);
    m_list->setSortingEnabled(true);
    // Column -1 means unsorted: the rows keep the order listRecurringRows gave them until a
    // heading is clicked or a kept layout brings its own sorting.
    m_list->sortByColumn(-1, Qt::AscendingOrder);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setSectionsMovable(true);
    m_list->setItemDelegate(new PreviewDelegate(m_list));
    // The view repaints just the items whose selection changed, and the text lines are not among
    // them, so the whole viewport is redrawn.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, m_list->viewport(),
            qOverload<>(&QWidget::update));
    // A click on an entry's text line selects its row.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current, QTreeWidgetItem *) {
        // This raises currentItemChanged once more, now with a top-level item, so the test fails
        // and the recursion ends.
        if (current && current->parent())
            m_list->setCurrentItem(current->parent());
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int) {
        if (item && item->parent())
            item = item->parent();
        if (item)
            editRow(item->data(0, kRowRole).toInt());
    });
    m_empty = new QLabel(tr("Click [Add] to enter a new entry."), this);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->hide();

    auto *addButton = new QPushButton(tr("&Add "), this);
    auto *editButton = new QPushButton(tr("&Edit"), this);
    auto *deleteButton = new QPushButton(tr("&Delete"), this);
    // The ids become object names, and refill() finds the Add button by its name. The accessible
    // name drops the mnemonic sign and outer blanks, so "&Add " is read as "Add".
    const std::pair<QPushButton *, int> named[] = {{addButton, IdAdd}, {editButton, IdEdit}, {deleteButton, IdDelete}};
    for (const auto &[b, id] : named) {
        b->setObjectName(QString::number(id));
        b->setAccessibleName(b->text().remove(QLatin1Char('&')).trimmed());
    }
    connect(addButton, &QPushButton::clicked, this, &CRecurringDlg::add);
    connect(editButton, &QPushButton::clicked, this, &CRecurringDlg::edit);
    connect(deleteButton, &QPushButton::clicked, this, &CRecurringDlg::remove);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(deleteButton);
    buttons->addWidget(editButton);
    buttons->addWidget(addButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_empty, 1);
    layout->addLayout(buttons);
}

std::vector<RecurringFolder> CRecurringDlg::folders() const
{
    std::vector<RecurringFolder> out;
    // The user's folder is always at index 0 and share i at i + 1. LastSaveTo and the rows' folder
    // numbers count the same way.
    out.push_back({m_config.occasionFolder(), true});
    const SharedFolderList &shares = m_config.sharedFolders;
    for (int i = 0; i < shares.count(); ++i) {
        const SharedFolderRecord *item = shares.item(i);
        RecurringFolder f;
        // With an error code, is_directory gives false for a share that cannot be queried instead
        // of throwing.
        std::error_code ec;
        // Only a folder that is there now is read; an unreachable one lists
        // nothing and is never read as the working directory.
        if (item && !item->unavailable && std::filesystem::path(item->path).is_absolute() &&
            std::filesystem::is_directory(item->path, ec))
            f.path = item->path;
        f.canSave = item && item->canSave;
        // An unusable share is still added, with an empty path, so the ones behind it keep their
        // index: with the first of two shares offline, the second is still 2.
        out.push_back(std::move(f));
    }
    return out;
}

void CRecurringDlg::refill()
{
    // Kept as a member so that the folder numbers in m_rows are later looked up in the very list
    // they were made from.
    m_folders = folders();
    RecurringPageRequest request;
    request.folders = m_folders;
    request.now = m_clock.now();
    request.language = m_config.record.Language;
    request.use24Hour = m_config.record.Use24HourTime != 0;
    request.categoryName = [this](char code, const std::filesystem::path &folder) {
        return CategoryName(code, folder, m_registry);
    };
    m_rows = listRecurringRows(request);

    m_list->setFont(fontFromLogFont(m_config.record.TileFont));
    m_list->clear();
    const int sortColumn = m_list->header()->sortIndicatorSection();
    const Qt::SortOrder order = m_list->header()->sortIndicatorOrder();
    // With sorting on, the list would be sorted again while it is being filled. The column and
    // order read above are applied once at the end.
    m_list->setSortingEnabled(false);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const RecurringRow &row = m_rows[i];
        auto *item = new QTreeWidgetItem(m_list, {fromCp1252(row.frequency), fromCp1252(row.nextDate),
                                                  fromCp1252(row.category)});
        item->setData(0, kRowRole, static_cast<int>(i));
        const QString text = fromCp1252(row.text);
        item->setToolTip(0, text);
        auto *preview = new QTreeWidgetItem(item, {text});
        preview->setFirstColumnSpanned(true);
        // Enabled but not selectable: a click can make the line current, and the handler set in
        // the constructor then moves on to its row.
        preview->setFlags(Qt::ItemIsEnabled);
        preview->setForeground(0, palette().color(QPalette::WindowText));
    }
    m_list->expandAll();
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(sortColumn, order);
    m_list->setVisible(!m_rows.empty());
    m_empty->setVisible(m_rows.empty());
    // Add is offered once a window that adds recurring occasions listens.
    if (auto *addButton = findChild<QPushButton *>(QString::number(IdAdd)))
        addButton->setEnabled(isSignalConnected(QMetaMethod::fromSignal(&CRecurringDlg::addRecurringRequested)));
}

int CRecurringDlg::selectedRow() const
{
    QTreeWidgetItem *item = m_list->currentItem();
    // An item can stay current after it has been deselected, so both are tested; -1 means no row.
    if (!item || !item->isSelected())
        return -1;
    if (item->parent())
        item = item->parent();
    return item->data(0, kRowRole).toInt();
}

void CRecurringDlg::selectRow(int index)
{
    // Searches by the stored index, since the sorted order differs from that of m_rows. An index
    // not found leaves the selection alone.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        if (item->data(0, kRowRole).toInt() == index) {
            m_list->setCurrentItem(item);
            item->setSelected(true);
            return;
        }
    }
}

void CRecurringDlg::add()
{
    const int folder = m_config.record.LastSaveTo;
    // Asked for afresh instead of using m_folders, so a share that has gone since the last refill
    // is not chosen. With two folders, a LastSaveTo of 3 falls back to 0.
    const std::vector<RecurringFolder> all = folders();
    // A LastSaveTo that names no folder that can be written now saves to the
    // user folder.
    const bool usable = folder >= 0 && static_cast<std::size_t>(folder) < all.size() &&
                        !all[static_cast<std::size_t>(folder)].path.empty() &&
                        (folder == 0 || all[static_cast<std::size_t>(folder)].canSave);
    const int chosen = usable ? folder : 0;
    emit addRecurringRequested(chosen, all[static_cast<std::size_t>(chosen)].path);
}

void CRecurringDlg::edit()
{
    const int index = selectedRow();
    if (index < 0) {
        tell("You must select an occasion to edit", MsgIcon::Information);
        return;
    }
    editRow(index);
}

void CRecurringDlg::editRow(int index)
{
    // Serves both the button and the double click; an index outside m_rows does nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= m_rows.size())
        return;
    const RecurringRow &row = m_rows[static_cast<std::size_t>(index)];
    if (!rowWritable(row, m_folders)) {
        tell(RecurringPageMessage::NoSharedAccess, MsgIcon::Error);
        return;
    }
    const std::filesystem::path &path = m_folders[static_cast<std::size_t>(row.folder)].path;
    // Recurring entries are named by id, while the occasion kinds are named by offset and sub-kind
    // together with the displayed year. Daily and weekly events cannot be edited here and leave
    // the switch for the message below, as would a kind added without a case.
    switch (row.kind) {
    case RecurringRowKind::Recurring: emit editRecurringRequested(row.folder, path, row.id); return;
    case RecurringRowKind::AnnualOrByDay:
    case RecurringRowKind::MonthlyNthWeekday:
        emit editOccasionRequested(row.folder, path, row.offset, row.subKind(), m_config.DisplayedYear);
        return;
    case RecurringRowKind::DailyEvent:
    case RecurringRowKind::WeeklyEvent: break;
    }
    tell(RecurringPageMessage::NotCompatible, MsgIcon::Warning);
}

void CRecurringDlg::remove()
{
    const int index = selectedRow();
    // Unlike edit(), a missing selection is passed over without a message.
    if (index < 0)
        return;
    const RecurringRow &row = m_rows[static_cast<std::size_t>(index)];
    if (!rowWritable(row, m_folders)) {
        tell(RecurringPageMessage::NoSharedAccess, MsgIcon::Error);
        return;
    }
    const DbResult result = deleteRecurringRow(row, m_folders);
    if (!result.ok && !result.message.empty())
        tell(result.message, MsgIcon::Error);
    // Also runs after a failure, so the list shows what is stored now. It replaces m_rows, so the
    // reference `row` must not be used from here on.
    refill();
    if (result.ok)
        emit occasionsChanged();
}

void CRecurringDlg::entrySaved()
{
    // The page's own list is renewed before listeners are told, the same order as in remove().
    refill();
    emit occasionsChanged();
}

void CRecurringDlg::restoreColumns()
{
    if (m_columnsRestored)
        return;
    // Set before reading, so the layout is restored once per page object and later showings keep
    // what the user has arranged since. saveColumns() relies on the flag as well.
    m_columnsRestored = true;
    if (const auto key = m_registry.open(RegRoot::User, kProfileKey, RegKey::Access::Read)) {
        const auto stored = key->query(kReportCtrl);
        // A value of another type, or bytes the header refuses, counts as nothing kept.
        if (stored && stored->type == RegType::Binary &&
            m_list->header()->restoreState(
                QByteArray(stored->data.data(), static_cast<qsizetype>(stored->data.size()))))
            return;
    }
    // Nothing kept: the three columns share the width, in their own order.
    const int width = std::max(150, (m_list->width() - 25) / 3);
    // A list 625 wide gives (625 - 25) / 3 = 200 for each column; at 400 the result of 125 is
    // raised to 150.
    for (int c = 0; c < 3; ++c)
        m_list->setColumnWidth(c, width);
}

void CRecurringDlg::saveColumns()
{
    // Without this, hiding a page whose layout was never restored would overwrite the kept one
    // with the header's initial state.
    if (!m_columnsRestored)
        return;
    const QByteArray state = m_list->header()->saveState();
    if (auto key = m_registry.create(RegRoot::User, kProfileKey);
        !key || !key->set(kReportCtrl, RegValue::binary(std::string_view(state.constData(), state.size()))))
        qWarning("the column layout of the recurring events could not be kept");
}

void CRecurringDlg::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Comes before refill() because the header state includes the sort column and order, which
    // refill() reads and applies.
    restoreColumns();
    refill();
}

void CRecurringDlg::hideEvent(QHideEvent *event)
{
    saveColumns();
    // The layout is stored first, then the items go before the rows they point to. The next
    // showing fills both again.
    m_list->clear();
    m_rows.clear();
    QWidget::hideEvent(event);
}

// Reads the tree and not m_rows, so the printout follows the sorting on screen, though columns the
// user has moved print in their original order. Once hideEvent() has emptied the tree, only the
// headings are left to print.
PrintResult CRecurringDlg::print(QPagedPaintDevice &device) const
{
    std::vector<QStringList> rows;
    const QTreeWidgetItem *header = m_list->headerItem();
    rows.push_back({header->text(0), header->text(1), header->text(2)});
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_list->topLevelItem(i);
        rows.push_back({item->text(0), item->text(1), item->text(2)});
        if (item->childCount() > 0)
            rows.push_back({QStringLiteral("    ") + item->child(0)->text(0)});
    }
    return printTextRows(device, rows);
}

} // namespace vt
