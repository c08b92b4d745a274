/*
 * Shows the occasions of one day one at a time and lets the user step through, edit or delete
 * them. The constructor builds the widgets and calls refill(), which reads the entries for m_query
 * and keeps m_current inside the list before showCurrent() paints the entry. Edit and Delete work
 * on a copy of the current entry, read the day again and then emit occasionsChanged, so listeners
 * run when the viewer is already up to date.
 */
#include "editing/qt/occasionsviewer.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editing/qt/dialogtext.h"
#include "editing/qt/occasiondialog.h"
#include "platform/localtime.h"
#include "platform/messagebox.h"
#include "platform/qt/qtstrings.h"
#include "settings/configuration.h"
#include "settings/qt/qtfonts.h"

namespace vt {
COccasionsViewer::COccasionsViewer(const EditingContext &context, ViewerQuery query, const QString &caption,
                                   bool fromTile, std::function<bool()> todayListsVisible, QWidget *parent)
    : QDialog(parent), m_ctx(context), m_query(query), m_fromTile(fromTile),
      m_todayListsVisible(std::move(todayListsVisible))
{
    setObjectName(QString::number(kResourceId));
    setWindowTitle(caption);
    auto *top = new QVBoxLayout(this);
    auto *messageBox = new QGroupBox(tr("Message"), this);
    auto *ml = new QVBoxLayout(messageBox);
    m_message = named(new QPlainTextEdit(messageBox), IdMessage, tr("Message"));
    m_message->setReadOnly(true);
    m_message->setFont(fontFromLogFont(m_ctx.config.record.TileFont));
    m_message->setFixedHeight(72);
    ml->addWidget(m_message);
    top->addWidget(messageBox);

    auto *grid = new QGridLayout;
    // The value label is handed back through the pointer reference, so the member is set here and
    // showCurrent() can write to it later.
    const auto row = [&](int r, const QString &label, int id, QLabel *&value) {
        auto *l = new QLabel(label, this);
        value = named(new QLabel(this), id, label);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(l, r, 0);
        grid->addWidget(value, r, 1);
    };
    row(0, tr("Occasion:"), IdCategory, m_category);
    row(1, tr("Notify:"), IdNotify, m_notify);
    row(2, tr("Time:"), IdTime, m_time);
    row(3, tr("In advance"), IdAdvance, m_advance);
    m_annual = named(new QLabel(this), IdAnnual, tr("Annual"));
    grid->addWidget(m_annual, 4, 0, 1, 2);
    top->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    m_edit = named(new QPushButton(tr("Edit"), this), IdEdit, tr("Edit"));
    m_delete = named(new QPushButton(tr("Delete"), this), IdDelete, tr("Delete"));
    m_previous = named(new QPushButton(tr("< &Previous"), this), IdPrevious, tr("Previous"));
    m_next = named(new QPushButton(tr("&Next >"), this), IdNext, tr("Next"));
    auto *close = named(new QPushButton(tr("Close"), this), IdClose, tr("Close"));
    for (QPushButton *b : {m_edit, m_delete, m_previous, m_next, close})
        buttons->addWidget(b);
    top->addLayout(buttons);

    connect(m_edit, &QPushButton::clicked, this, &COccasionsViewer::editCurrent);
    connect(m_delete, &QPushButton::clicked, this, &COccasionsViewer::deleteCurrent);
    connect(m_previous, &QPushButton::clicked, this, [this] { showEntry(m_current - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showEntry(m_current + 1); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Has to come last, because it writes to the widgets and buttons created above.
    refill();
}

bool COccasionsViewer::refillFor(const ViewerQuery &query)
{
    m_query = query;
    // A position in the old day's list means nothing for the new query, so the display starts at
    // the first entry.
    m_current = 0;
    return refill();
}

bool COccasionsViewer::refill()
{
    m_entries = collectViewerEntries(FolderSet::fromConfig(m_ctx.config), m_query);
    // An empty day leaves before the clamp, whose upper bound would be -1, below its lower bound
    // 0. m_current keeps its old value, and editCurrent() and deleteCurrent() refuse because it is
    // not below an entry count of 0.
    if (m_entries.empty()) {
        clearTexts();
        return false;
    }
    // After the last of three entries is deleted, m_current is 2 and the count is 2, so the clamp
    // gives 1 and the new last entry is shown.
    m_current = std::clamp(m_current, 0, entryCount() - 1);
    showCurrent();
    return true;
}

void COccasionsViewer::clearTexts()
{
    m_message->clear();
    for (QLabel *l : {m_category, m_notify, m_time, m_advance, m_annual})
        l->clear();
    m_edit->setEnabled(false);
    m_delete->setEnabled(false);
    m_previous->setEnabled(false);
    m_next->setEnabled(false);
}

void COccasionsViewer::showEntry(int index)
{
    // Keeps the rule that showCurrent() relies on: m_current must be a valid index, as it is used
    // there without a check.
    if (index < 0 || index >= entryCount())
        return;
    m_current = index;
    showCurrent();
}

void COccasionsViewer::showCurrent()
{
    const ViewerEntry &e = m_entries[static_cast<std::size_t>(m_current)];
    const ViewerTexts t = viewerTexts(e, toCp1252(m_ctx.categoryName(e.record.category, e.folder)),
                                      m_ctx.config.record.Use24HourTime != 0, m_ctx.clock);
    m_message->setPlainText(fromCp1252(t.message));
    m_category->setText(fromCp1252(t.category));
    m_notify->setText(QString::fromStdString(t.notify));
    m_time->setText(QString::fromStdString(t.time));
    m_advance->setText(QString::fromStdString(t.advance));
    m_annual->setText(QString::fromStdString(t.annual));
    const bool mayAlter = FolderSet::fromConfig(m_ctx.config).mayAlter(e.folder);
    m_edit->setEnabled(mayAlter);
    bool deleteOk = mayAlter;
    // The callback may be empty, so it is tested before the call. Delete goes off only when the
    // viewer came from a tile, a today list is visible and the queried day is today; Edit still
    // follows mayAlter alone. If the local time can't be had, deleteOk stays as it was.
    if (m_fromTile && m_todayListsVisible && m_todayListsVisible()) {
        const auto today = epochToLocal(m_ctx.clock.now());
        if (today && today->year == m_query.year && today->month == m_query.month && today->day == m_query.day)
            deleteOk = false;
    }
    m_delete->setEnabled(deleteOk);
    m_previous->setEnabled(m_current > 0);
    m_next->setEnabled(m_current + 1 < entryCount());
}

void COccasionsViewer::editCurrent()
{
    if (m_current >= entryCount())
        return;
    // A copy, not a reference: refill() replaces m_entries, and the modal dialog runs an event
    // loop in which that can also happen.
    const ViewerEntry e = m_entries[static_cast<std::size_t>(m_current)];
    COccasionDialog *dlg = COccasionDialog::forRecord(m_ctx, e.folder, e.kind, e.recordOffset, m_query.year, this);
    const bool saved = dlg->exec() == QDialog::Accepted;
    delete dlg;
    // Read again even after Cancel, but only a save sets m_changed and tells the listeners.
    refill();
    if (saved) {
        m_changed = true;
        emit occasionsChanged(m_query.year, m_query.month, m_query.day);
    }
}

void COccasionsViewer::deleteCurrent()
{
    if (m_current >= entryCount())
        return;
    const ViewerEntry e = m_entries[static_cast<std::size_t>(m_current)];
    const DbResult r = deleteViewerEntry(FolderSet::fromConfig(m_ctx.config), m_query.year, e);
    // On failure the list, m_changed and the listeners are left alone, so the entry stays on
    // display.
    if (!r.ok) {
        showMessage(r.message.empty() ? DbMessage::OccasionNotDeleted : r.message);
        return;
    }
    m_changed = true;
    if (m_ctx.postReload)
        m_ctx.postReload();
    refill();
    emit occasionsChanged(m_query.year, m_query.month, m_query.day);
}

int COccasionsViewer::exec()
{
    // Uses the entries read by the last refill(); the day is not read again here.
    if (m_entries.empty()) {
        showMessage(ViewerText::NoEvents);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

} // namespace vt
