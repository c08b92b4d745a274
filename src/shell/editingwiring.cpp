/*
 * Connects the calendar's tiles, menu, recurring page, Find results and the tray to the occasion
 * dialogs. A request enters through a handler set in attach(), through the frame's windowCommand
 * or by a direct call such as editFound(). A modal dialog or viewer is then built on the shared
 * m_ctx, and the tile and menu routes reread what they touched in the sheet. m_sheet and m_today
 * are guarded pointers, so a refresh after either window is destroyed does nothing. Tile and menu
 * commands need attach() first; the tray's today lists need a frame.
 */
#include "shell/editingwiring.h"

#include "display/colourstore.h"
#include "display/qt/calendarsheet.h"
#include "display/tilecommands.h"
#include "editing/occasionviewer.h"
#include "editing/qt/occasiondialog.h"
#include "editing/qt/occasionsviewer.h"
#include "editing/qt/recurringdialog.h"
#include "editing/qt/removeoccasionsdialog.h"
#include "notify/framemessages.h"
#include "notify/qt/mainframe.h"
#include "output/findoccasions.h"
#include "pages/qt/recurringdlg.h"
#include "platform/localtime.h"
#include "platform/mailbox.h"
#include "platform/messagebox.h"
#include "platform/qt/logcategories.h"
#include "platform/qt/qtstrings.h"
#include "settings/configuration.h"
#include "widgets/colourswatch.h"

#include <QColorDialog>

namespace vt {
namespace {

// The values are matched by position, so their order has to follow OccasionLineRef's own.
OccasionLineRef refOf(const TileLine &line)
{
    return {line.folder,
            line.source,
            line.date,
            line.message,
            line.category,
            line.record.recordOffset,
            line.record.recurringId};
}

} // namespace

// postReload addresses the main window by its title and only logs a failed post, so an edit that
// is already stored is not reported as failed. With a null frame the editors still work, but no
// tray command reaches showTodayList().
EditingWiring::EditingWiring(CMainFrame *frame, ConfigState &config, const Clock &clock, Registry &registry,
                             QObject *parent)
    : QObject(parent), m_ctx{config, clock, registry, [] {
                                 if (!postMessage(kMainWindowTitle, {Msg::Reload, 0, 0}))
                                     qCDebug(lcFrame) << "the reload after an edit could not be posted";
                             }}
{
    if (!frame)
        return;
    frame->setTodayListsAvailable(true);
    connect(frame, &CMainFrame::windowCommand, this, [this](int id) {
        if (id == FrameCmd::TodayAll || id == FrameCmd::TodayNotifications)
            showTodayList(id);
    });
}

EditingWiring::~EditingWiring()
{
    // The today viewer has no parent, so it is freed here. If closing it has already destroyed it,
    // the QPointer is null and the delete does nothing.
    delete m_today;
}

void EditingWiring::attach(CCalendarSheet *sheet)
{
    // The handlers below capture this object as a plain pointer, so it must outlive the sheet's
    // use of them. From here on this sheet parents the tile dialogs and receives the refreshes, in
    // place of any sheet attached before.
    m_sheet = sheet;
    sheet->context().todayListsVisible = [this] { return todayListsVisible(); };
    sheet->setTileCommandHandler(TileCmd::AddOccasion, [this](const TileCommandRequest &r) { addOccasion(r); });
    sheet->setTileCommandHandler(TileCmd::ViewOccasions, [this](const TileCommandRequest &r) { viewOccasions(r); });
    sheet->setTileCommandHandler(TileCmd::EditOccasion, [this](const TileCommandRequest &r) { editOccasion(r); });
    sheet->setTileCommandHandler(TileCmd::RemoveOccasions, [this](const TileCommandRequest &r) { removeOccasions(r); });
    sheet->setTileCommandHandler(TileCmd::SetBackground,
                                 [this](const TileCommandRequest &r) { setDayColour(r, false); });
    sheet->setTileCommandHandler(TileCmd::ClearBackground,
                                 [this](const TileCommandRequest &r) { setDayColour(r, true); });
    sheet->setCommandHandler(CCalendarSheet::MenuNewOccasion, [this] { newOccasionFromMenu(); });
    attachRecurringPage(sheet);
}

void EditingWiring::attachRecurringPage(CCalendarSheet *sheet)
{
    auto *page = qobject_cast<CRecurringDlg *>(sheet->recurringPage());
    if (!page)
        return;
    QPointer<CRecurringDlg> guard(page);
    // Called once the modal dialog has returned; the page is told only about an accepted dialog,
    // and only while it still exists.
    const auto done = [guard](bool saved) {
        if (saved && guard)
            guard->entrySaved();
    };
    connect(page, &CRecurringDlg::addRecurringRequested, this,
            [this, page, done](int folder, const std::filesystem::path &) {
                CRecurringOccasionDialog dlg(m_ctx, folder, 0, page);
                done(dlg.exec() == QDialog::Accepted);
            });
    connect(page, &CRecurringDlg::editRecurringRequested, this,
            [this, page, done](int folder, const std::filesystem::path &, std::int32_t id) {
                CRecurringOccasionDialog dlg(m_ctx, folder, id, page);
                done(dlg.exec() == QDialog::Accepted);
            });
    connect(page, &CRecurringDlg::editOccasionRequested, this,
            [this, page, done](int folder, const std::filesystem::path &, std::int64_t offset, int subKind, int year) {
                // Sub-kind 4 is the nth weekday of monthly.vdb, the others live in yearly.vdb.
                const PairKind kind = subKind == 4 ? PairKind::Monthly : PairKind::Annual;
                // The occasion is identified by its record offset here, where editFound() passes
                // date, message and category. The caller owns the returned dialog.
                std::unique_ptr<COccasionDialog> dlg(
                    COccasionDialog::forRecord(m_ctx, folder, kind, offset, year, page));
                done(dlg->exec() == QDialog::Accepted);
            });
}

bool EditingWiring::editFound(const FindResult &result, QWidget *over)
{
    switch (result.kind) {
    case FindResult::Kind::Recurring: {
        CRecurringOccasionDialog dlg(m_ctx, result.folderIndex, result.recurringId, over);
        return dlg.exec() == QDialog::Accepted;
    }
    case FindResult::Kind::Dated:
    case FindResult::Kind::Annual: {
        const PairKind kind = result.kind == FindResult::Kind::Dated ? PairKind::Year : PairKind::Annual;
        // A dated result brings its own year, an annual one takes the displayed year. A dated
        // result of 2023 opens with 2023 even while DisplayedYear is 2025.
        const int year = result.kind == FindResult::Kind::Dated ? result.year : m_ctx.config.DisplayedYear;
        std::unique_ptr<COccasionDialog> dlg(COccasionDialog::forContent(m_ctx, result.folderIndex, kind, result.date,
                                                                         result.message, result.category, year, over));
        return dlg->exec() == QDialog::Accepted;
    }
    case FindResult::Kind::Event: return false; // the Find window says events are not for viewing
    }
    return false;
}

bool EditingWiring::todayListsVisible() const
{
    return m_today && m_today->isVisible();
}

void EditingWiring::reloadDay(int day)
{
    if (m_sheet)
        m_sheet->reloadDay(day);
}

void EditingWiring::addOccasion(const TileCommandRequest &r)
{
    std::unique_ptr<COccasionDialog> dlg(COccasionDialog::forNew(m_ctx, r.year, r.month, r.day, m_sheet));
    if (dlg->exec() == QDialog::Accepted)
        reloadDay(r.day);
}

void EditingWiring::newOccasionFromMenu()
{
    const auto today = epochToLocal(m_ctx.clock.now());
    if (!today)
        return;
    // The dialog starts on today's month and day in the year the sheet shows: on 14 March 2025
    // with the sheet at 2027, it opens for 14 March 2027.
    const int year = m_sheet ? m_sheet->displayedYear() : m_ctx.config.DisplayedYear;
    std::unique_ptr<COccasionDialog> dlg(COccasionDialog::forNew(m_ctx, year, today->month, today->day, m_sheet));
    // The day reloaded is the one the dialog reports as saved, which need not be today.
    if (dlg->exec() == QDialog::Accepted)
        reloadDay(dlg->saveResult().savedDay);
}

void EditingWiring::viewOccasions(const TileCommandRequest &r)
{
    const ConfigRecord &cfg = m_ctx.config.record;
    const QString caption = fromCp1252(viewerCaption(cfg.DateOrder == 1, r.month, r.day, r.year, cfg.Language));
    COccasionsViewer viewer(
        m_ctx, {r.year, r.month, r.day, ViewerMode::All}, caption, true, [this] { return todayListsVisible(); },
        m_sheet);
    viewer.exec();
    // Occasions can be changed while the viewer is open, so changed() is read only after exec()
    // returns; an unchanged day is not reread.
    if (viewer.changed())
        reloadDay(r.day);
}

void EditingWiring::editOccasion(const TileCommandRequest &r)
{
    if (!r.target)
        return;
    const OccasionLineRef line = refOf(*r.target);
    const EditTarget target = editTargetOf(line);
    switch (target.kind) {
    case EditTarget::Kind::None: return;
    case EditTarget::Kind::Recurring: {
        CRecurringOccasionDialog dlg(m_ctx, line.folder, line.recurringId, m_sheet);
        // A recurring entry can fall on many days, so the sheet's occasions are refreshed as a
        // whole and not for r.day alone.
        if (dlg.exec() == QDialog::Accepted && m_sheet)
            m_sheet->refreshOccasions();
        return;
    }
    case EditTarget::Kind::Monthly: {
        // A monthly entry is looked up by the packed date from editTargetOf(), while the dated
        // case below uses the line's own date together with target.pair.
        std::unique_ptr<COccasionDialog> dlg(COccasionDialog::forMonthly(m_ctx, line.folder, target.packedDate,
                                                                         line.message, line.category, r.year, m_sheet));
        if (dlg->exec() == QDialog::Accepted)
            reloadDay(r.day);
        return;
    }
    case EditTarget::Kind::Dated: {
        std::unique_ptr<COccasionDialog> dlg(COccasionDialog::forContent(m_ctx, line.folder, target.pair, line.date,
                                                                         line.message, line.category, r.year, m_sheet));
        if (dlg->exec() == QDialog::Accepted)
            reloadDay(r.day);
        return;
    }
    }
}

void EditingWiring::removeOccasions(const TileCommandRequest &r)
{
    // There are two routes: a request marked removeAtOnce that has a line deletes that line
    // without a dialog, and all others open the removal dialog, with the line's record, if there
    // is one, as the starting choice.
    if (r.removal.removeAtOnce && r.target) {
        const std::filesystem::path userFolder = m_ctx.config.occasionFolder();
        // The callback clears the colour kept for a recurring id. It returns nothing, so a failed
        // write shows a message but cannot turn the removal itself into a failure.
        const DbResult result = removeLine(FolderSet::fromConfig(m_ctx.config), r.year, refOf(*r.target),
                                           [&userFolder](std::int32_t id) {
                                               if (!SetRecurringColour(userFolder, id, kNoColour))
                                                   showMessage(DbMessage::CouldNotOpen);
                                           });
        // A failure that brings no text of its own falls back to the general message. Only a
        // successful removal posts the reload, while the day is reread either way.
        if (!result.ok)
            showMessage(result.message.empty() ? DbMessage::OccasionNotDeleted : result.message);
        else
            m_ctx.postReload();
        reloadDay(r.day);
        return;
    }
    RemoveChoice chosen;
    if (r.target) {
        chosen.kind = r.target->source == LineSource::Annual ? PairKind::Annual : PairKind::Year;
        chosen.recordOffset = r.target->record.recordOffset;
    }
    CRemoveOccasionsDialog dlg(m_ctx, r.year, r.month, r.day, chosen, m_sheet);
    dlg.exec();
    reloadDay(r.day);
}

void EditingWiring::setDayColour(const TileCommandRequest &r, bool clear)
{
    const std::filesystem::path folder = m_ctx.config.occasionFolder();
    ColourValue colour = kNoColour;
    if (!clear) {
        const ColourValue now = GetDayColour(folder, r.year, r.month, r.day);
        // kNoColour is not a colour to display, so the dialog starts on white. White is stored
        // only if it is accepted; a cancel on a day without a colour writes kNoColour back.
        const QColor chosen = QColorDialog::getColor(now == kNoColour ? QColor(Qt::white) : colourFromRef(now), m_sheet,
                                                     tr("Background color"), QColorDialog::DontUseNativeDialog);
        // A cancelled dialog stores the colour as it was.
        colour = chosen.isValid() ? colourRefOf(chosen) : now;
    }
    if (!SetDayColour(folder, r.year, r.month, r.day, colour))
        showMessage(DbMessage::CouldNotOpen);
    reloadDay(r.day);
}

void EditingWiring::showTodayList(int command)
{
    const QString caption = QString::fromLatin1(command == FrameCmd::TodayAll ? ViewerText::CaptionAll
                                                                              : ViewerText::CaptionNotifications);
    // Asking again for the list on screen only brings it forward, without reading its entries
    // again. The caption is what tells the two lists apart, so the two captions must stay
    // different.
    if (m_today && m_today->isVisible() && m_today->windowTitle() == caption) {
        m_today->raise();
        m_today->activateWindow();
        return;
    }
    // The two lists share one window: opening one closes the other.
    delete m_today;
    const auto today = epochToLocal(m_ctx.clock.now());
    if (!today)
        return;
    // Today of the current year, whatever year the calendar shows.
    const ViewerQuery query{today->year, today->month, today->day,
                            command == FrameCmd::TodayAll ? ViewerMode::All : ViewerMode::Notifications};
    m_today = new COccasionsViewer(m_ctx, query, caption, false);
    // Closing destroys the viewer, which nulls m_today, so the next command builds a fresh list.
    m_today->setAttribute(Qt::WA_DeleteOnClose);
    // Pages count from 0 and months from 1: a change in March (3) reloads the day only while page
    // 2 is active and the sheet shows the same year.
    connect(m_today, &COccasionsViewer::occasionsChanged, this, [this](int year, int month, int day) {
        if (m_sheet && m_sheet->displayedYear() == year && m_sheet->activePage() == month - 1)
            reloadDay(day);
    });
    // An empty list is never shown. The viewer is deleted before the message appears, so m_today
    // is already null while the message box is open.
    if (m_today->entryCount() == 0) {
        delete m_today;
        showMessage(ViewerText::NoEvents);
        return;
    }
    m_today->show();
    m_today->raise();
}

} // namespace vt
