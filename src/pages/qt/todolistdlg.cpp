/*
 * Runs an editable task list on a tree widget whose rows hold the current tasks while the page is
 * up. Showing the page loads the file into rows and keeps the load result in m_loaded; hiding or
 * destroying it collects the rows again and hands both to the store. Changes made by code raise
 * the same itemChanged signal as typing, so m_changing is set around them and the handler returns
 * at once. Clicks and keys lead to the text editor, the priority box, a sort or a removal, which
 * work on the rows alone.
 */
#include "pages/qt/todolistdlg.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/qtstrings.h"
#include "settings/configuration.h"
#include "settings/qt/qtfonts.h"

namespace vt {
namespace {

// Stored in column 0. A row that does not carry it yields an invalid variant, which toBool() turns
// into false, so task rows need no mark.
constexpr int kPlaceholderRole = Qt::UserRole + 1;
constexpr int kPriorityRole = Qt::UserRole + 2;

// The priority marks, drawn here: a blue downward arrow for Low, nothing for
// Normal, a red exclamation mark for High.
QIcon priorityIcon(int priority)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (priority == TodoPriority::Low) {
        QPainterPath arrow;
        arrow.moveTo(6, 2);
        arrow.lineTo(10, 2);
        arrow.lineTo(10, 8);
        arrow.lineTo(13, 8);
        arrow.lineTo(8, 14);
        arrow.lineTo(3, 8);
        arrow.lineTo(6, 8);
        arrow.closeSubpath();
        p.fillPath(arrow, QColor(0x1e, 0x50, 0xc8));
    } else if (priority == TodoPriority::High) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xd0, 0x10, 0x10));
        p.drawRoundedRect(QRectF(6.5, 1.5, 3, 9), 1.5, 1.5);
        p.drawEllipse(QRectF(6.5, 11.5, 3, 3));
    }
    return QIcon(pixmap);
}

QString priorityName(int priority)
{
    return priority == TodoPriority::Low    ? QStringLiteral("Low")
           : priority == TodoPriority::High ? QStringLiteral("High")
                                            : QStringLiteral("Normal");
}

} // namespace

CTodoListDlg::CTodoListDlg(ConfigState &config, QWidget *parent) : QWidget(parent), m_config(config)
{
    setObjectName(QStringLiteral("280"));
    setAccessibleName(tr("To-do List"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QString::number(IdList));
    m_list->setAccessibleName(tr("To-do List"));
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_list->setHeaderLabels({tr("Description"), QStringLiteral("!")});
    m_list->headerItem()->setToolTip(1, tr("Priority"));
    m_list->header()->setSectionsMovable(true);
    // Only the visual order changes. The logical index of the priority column stays 1, which is
    // what the column tests and the sort in this class use.
    m_list->header()->moveSection(1, 0); // "!" first on screen
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->setColumnWidth(1, 24);
    m_list->header()->setSectionsClickable(true);
    m_list->installEventFilter(this);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, &CTodoListDlg::sortByColumn);
    connect(m_list, &QTreeWidget::itemChanged, this, &CTodoListDlg::itemChanged);
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int column) {
        // One click is enough to start typing a new task, in whichever column it lands; the editor
        // opens on the text.
        if (isPlaceholder(item)) {
            m_list->editItem(item, 0);
        } else if (column == 1) {
            choosePriority(item);
        }
    });

    // A child of the viewport, so the item rectangles of the list serve as its coordinates
    // unchanged.
    m_priority = new QComboBox(m_list->viewport());
    m_priority->setObjectName(QString::number(IdPriority));
    m_priority->setAccessibleName(tr("Priority"));
    // Box index and priority value are used for each other below and in choosePriority(), so the
    // entries have to follow the values from 0 upwards.
    for (int p = TodoPriority::Low; p <= TodoPriority::High; ++p)
        m_priority->addItem(priorityIcon(p), priorityName(p), p);
    m_priority->hide();
    // activated also comes when the entry already current is picked again, so the box closes in
    // that case too.
    connect(m_priority, &QComboBox::activated, this, [this](int index) {
        if (m_priorityRow)
            setPriority(m_priorityRow, index);
        m_priorityRow = nullptr;
        m_priority->hide();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
}

CTodoListDlg::~CTodoListDlg()
{
    // hideEvent() of this class is no longer reached once the base destructor runs, so a page
    // still shown is written here, while the list, a child widget deleted by that base, still
    // exists.
    if (m_shown)
        save();
}

bool CTodoListDlg::isPlaceholder(const QTreeWidgetItem *item)
{
    return item && item->data(0, kPlaceholderRole).toBool();
}

QTreeWidgetItem *CTodoListDlg::placeholder() const
{
    for (int i = m_list->topLevelItemCount() - 1; i >= 0; --i) {
        if (isPlaceholder(m_list->topLevelItem(i)))
            return m_list->topLevelItem(i);
    }
    return nullptr;
}

void CTodoListDlg::setPriority(QTreeWidgetItem *item, int priority)
{
    // The former value is put back instead of false: load() and itemChanged() call this with the
    // guard already set and need it to last until they are done.
    const bool changing = m_changing;
    m_changing = true;
    item->setData(1, kPriorityRole, priority);
    item->setIcon(1, priorityIcon(priority));
    item->setData(1, Qt::AccessibleTextRole, priorityName(priority));
    m_changing = changing;
}

QTreeWidgetItem *CTodoListDlg::addTaskRow(const TodoTask &task)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, fromCp1252(task.text));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    m_list->addTopLevelItem(item);
    setPriority(item, task.priority);
    return item;
}

void CTodoListDlg::addPlaceholder()
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, QString::fromLatin1(kTodoPlaceholderText));
    item->setData(0, kPlaceholderRole, true);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    m_list->addTopLevelItem(item);
    m_list->setCurrentItem(item);
}

void CTodoListDlg::load()
{
    m_changing = true;
    m_list->setFont(fontFromLogFont(m_config.record.TileFont));
    m_list->clear();
    m_loaded = loadTodoList(m_config.occasionFolder());
    for (const auto &task : m_loaded.tasks)
        addTaskRow(task);
    addPlaceholder();
    m_changing = false;
}

std::vector<TodoTask> CTodoListDlg::tasksToSave() const
{
    std::vector<TodoTask> out;
    // Rows are taken in screen order, so a sort made by a header click also decides the order
    // handed to the store.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_list->topLevelItem(i);
        if (isPlaceholder(item) || item->checkState(0) == Qt::Checked)
            continue;
        // Cut to the field after the conversion, where the bytes are counted.
        std::string text = toCp1252(item->text(0));
        // The minimum matters: resize() with a larger size would pad a short text with zero bytes.
        text.resize(std::min(text.size(), TodoTask::kTextWidth - 1));
        out.push_back({std::move(text), item->data(1, kPriorityRole).toInt()});
    }
    return out;
}

void CTodoListDlg::save()
{
    (void)saveTodoList(m_loaded, tasksToSave());
}

void CTodoListDlg::choosePriority(QTreeWidgetItem *item)
{
    if (!item || isPlaceholder(item))
        return;
    m_priorityRow = item;
    const QRect cell = m_list->visualItemRect(item);
    // Asked by logical index, so the box lands on the priority column even after the person has
    // dragged it elsewhere.
    const int x = m_list->header()->sectionViewportPosition(1);
    m_priority->move(x, cell.top());
    m_priority->setCurrentIndex(item->data(1, kPriorityRole).toInt());
    m_priority->show();
    m_priority->setFocus();
    m_priority->showPopup();
}

void CTodoListDlg::itemChanged(QTreeWidgetItem *item, int column)
{
    // Edits of ordinary tasks need no work here, as tasksToSave() reads the rows; only text typed
    // over the placeholder matters.
    if (m_changing || column != 0 || !isPlaceholder(item))
        return;
    const QString text = item->text(0);
    if (text.isEmpty() || text == QString::fromLatin1(kTodoPlaceholderText)) {
        // Setting the prompt again raises itemChanged once more; the guard stops that second call.
        m_changing = true;
        item->setText(0, QString::fromLatin1(kTodoPlaceholderText));
        m_changing = false;
        return;
    }
    // The placeholder becomes a task of normal priority; a new one follows.
    m_changing = true;
    // Cleared before addPlaceholder() runs, so that at no point two rows carry the mark.
    item->setData(0, kPlaceholderRole, false);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    setPriority(item, TodoPriority::Normal);
    addPlaceholder();
    m_changing = false;
}

void CTodoListDlg::removeSelected()
{
    // selectedItems() returns its own list, so deleting an item, which also takes it out of the
    // tree, does not disturb the loop.
    const auto selected = m_list->selectedItems();
    for (QTreeWidgetItem *item : selected) {
        if (!isPlaceholder(item))
            delete item;
    }
    m_list->setCurrentItem(placeholder());
}

void CTodoListDlg::sortByColumn(int column)
{
    // m_sortColumn starts at -1, so the first click on a column sorts ascending; two clicks on
    // column 0 and then one on column 1 give ascending, descending, ascending.
    if (column == m_sortColumn)
        m_ascending = !m_ascending;
    else {
        m_sortColumn = column;
        m_ascending = true;
    }
    std::vector<QTreeWidgetItem *> rows;
    QTreeWidgetItem *last = nullptr;
    while (m_list->topLevelItemCount() > 0) {
        QTreeWidgetItem *item = m_list->takeTopLevelItem(0);
        if (isPlaceholder(item))
            last = item;
        else
            rows.push_back(item);
    }
    const bool ascending = m_ascending;
    // Equal rows keep their former order, so sorting by text and then by priority leaves the tasks
    // alphabetical within each priority. Both directions compare strictly, as the sort requires.
    std::stable_sort(rows.begin(), rows.end(), [column, ascending](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        if (column == 1) {
            // Ascending puts the higher priority first.
            const int pa = a->data(1, kPriorityRole).toInt();
            const int pb = b->data(1, kPriorityRole).toInt();
            return ascending ? pa > pb : pa < pb;
        }
        const int c = a->text(0).compare(b->text(0), Qt::CaseInsensitive);
        return ascending ? c < 0 : c > 0;
    });
    for (QTreeWidgetItem *item : rows)
        m_list->addTopLevelItem(item);
    if (last)
        m_list->addTopLevelItem(last);
    m_list->setCurrentItem(placeholder());
}

void CTodoListDlg::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A second show event without a hide in between must not load again, which would throw away
    // edits still held only in the rows.
    if (!m_shown) {
        m_shown = true;
        load();
    }
}

void CTodoListDlg::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_shown) {
        // Cleared so that the destructor does not save a second time.
        m_shown = false;
        save();
    }
}

bool CTodoListDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete) {
            removeSelected();
            return true;
        }
        // While a text is edited the keys go to its editor, not to the list.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_list->currentItem()) {
            m_list->editItem(m_list->currentItem(), 0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

PrintResult CTodoListDlg::print(QPagedPaintDevice &device) const
{
    std::vector<QStringList> rows;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_list->topLevelItem(i);
        // Ticked tasks are printed too, although tasksToSave() leaves them out.
        if (!isPlaceholder(item))
            rows.push_back({item->text(0)});
    }
    return printTextRows(device, rows);
}

} // namespace vt
