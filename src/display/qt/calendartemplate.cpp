/*
 * Runs one month page: it places the day tiles, weekday captions, comment edit and week strip, and
 * swaps the grid for one enlarged day or one week row. Data comes in one way: markForReload queues
 * a reload, reload reads the month through DetachedWork, and apply hands the result to the tiles,
 * an open day table, the week strip and the comment. Comment text goes the other way through
 * commitComment, which has to run before fillComment overwrites the edit. m_view and m_dayTile say
 * which view is up. layoutGrid drops back to the month, so the view methods place their widgets
 * after leaveViews.
 */
#include "display/qt/calendartemplate.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

#include "display/qt/calendarcontext.h"
#include "display/qt/commentedit.h"
#include "display/qt/daytile.h"
#include "display/qt/dayviewbar.h"
#include "display/qt/dayviewtable.h"
#include "display/qt/weeknumberstrip.h"
#include "platform/qt/detachedwork.h"
#include "platform/qt/qtstrings.h"
#include "rules/names.h"
#include "settings/configuration.h"

namespace vt {
namespace {

constexpr int kCaptionHeight = 15;
// One pixel less than the 20-pixel margin layoutGrid leaves, so the strip does not touch the first
// column.
constexpr int kWeekStripWidth = 19;

} // namespace

// The tiles, labels and comment edit get this page as parent, so Qt deletes them and the raw
// pointers own nothing. setCaptions and applyColours come last because they use the labels, the
// comment edit and the bar created before them.
CCalendarTemplate::CCalendarTemplate(int month, CalendarContext &context, QWidget *parent)
    : QWidget(parent), m_month(month), m_context(context), m_work(std::make_unique<DetachedWork>(this))
{
    setObjectName(QStringLiteral("month%1").arg(month));
    setAccessibleName(caption());
    for (int i = 0; i < 7; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::number(IdFirstCaption + i));
        label->setAlignment(Qt::AlignCenter);
        m_captions[static_cast<std::size_t>(i)] = label;
    }
    for (int n = 0; n < kTileCount; ++n) {
        auto *tile = new CDayTile(kFirstTileId + n, &m_context.pictures(), this);
        // The tile reports only its id. The date is looked up at click time in the content last
        // applied, and empty tiles and days of a neighbouring month are ignored.
        connect(tile, &CDayTile::activated, this, [this](int id) {
            const auto &t = m_content.tile(id);
            if (!t.empty() && !t.neighbour)
                emit dayActivated(t.month, t.day);
        });
        // The tile fills in what it knows of its menu, then the context completes the same state
        // through this callback.
        tile->setMenuHost([this](TileMenuState &state) { m_context.completeMenuState(state); });
        connect(tile, &CDayTile::commandRequested, this, &CCalendarTemplate::tileCommand);
        m_tiles[static_cast<std::size_t>(n)] = tile;
    }
    m_comment = new CommentEdit(this);
    m_comment->setAccessibleName(tr("Comment for %1").arg(caption()));
    connect(m_comment, &CommentEdit::edited, this, &CCalendarTemplate::commitComment);
    m_weekStrip = new WeekNumberStrip(this);
    m_monthLabel = new QLabel(caption(), this);
    m_monthLabel->setObjectName(QString::number(IdMonthLabel));
    QFont garamond(QStringLiteral("Garamond"));
    garamond.setPixelSize(50);
    m_monthLabel->setFont(garamond);
    // A child that was never hidden would appear together with the page; setSheetMaximized shows
    // the label when it is wanted.
    m_monthLabel->hide();
    m_dayHeader = new DayViewHeader(this);
    m_dayTable = new DayViewTable(this);
    connect(m_dayTable, &DayViewTable::lineActivated, this,
            [this](int line) { emit dayViewLineActivated(m_dayTile, line); });
    m_dayBar = new CDayViewBar(this);
    connect(m_dayBar, &CDayViewBar::previousClicked, this, [this] { stepView(-1); });
    connect(m_dayBar, &CDayViewBar::nextClicked, this, [this] { stepView(1); });
    setCaptions();
    applyColours();
}

// Defaulted here because the unique_ptr needs the full DetachedWork type to delete it, and the
// header only declares the name.
CCalendarTemplate::~CCalendarTemplate() = default;

QString CCalendarTemplate::caption() const
{
    return fromCp1252(MonthName(m_month, m_context.config().record.Language));
}

// An id outside the page's range gives nullptr. The first id maps to index 0.
CDayTile *CCalendarTemplate::tile(int id) const
{
    if (id < kFirstTileId || id > kLastTileId)
        return nullptr;
    return m_tiles[static_cast<std::size_t>(id - kFirstTileId)];
}

// Uses the grid of the content last applied, so after a year change it answers for the old year
// until the new load is shown.
CDayTile *CCalendarTemplate::tileForDay(int day) const
{
    return tile(m_content.grid.tileForDay(day));
}

QLabel *CCalendarTemplate::caption(int column) const
{
    return (column >= 0 && column < 7) ? m_captions[static_cast<std::size_t>(column)] : nullptr;
}

// Several marks in one turn of the event loop lead to one load, since m_reloadQueued stops a
// second timer. A hidden page only keeps the mark, and showEvent marks it again.
void CCalendarTemplate::markForReload()
{
    m_reloadPending = true;
    if (!isVisible() || m_reloadQueued)
        return;
    m_reloadQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_reloadQueued = false;
        // Since the mark the page may have been hidden, or a direct reload() may have cleared it;
        // in both cases there is nothing to load now.
        if (m_reloadPending && isVisible())
            reload();
    });
}

void CCalendarTemplate::reload()
{
    m_reloadPending = false;
    // Typed text has to reach the table before the load ends, because apply refills the edit from
    // that table.
    commitComment();
    // The files are read on a thread of their own: a shared folder on a
    // server that stopped answering must not freeze the window (or the
    // program's mailbox). Only the newest load's result is shown.
    const std::uint64_t ticket = ++m_loadTicket;
    // The request is built here, before the work starts, and is kept in the lambda, which captures
    // neither the page nor the context.
    m_work->run<MonthContent>([request = m_context.monthRequest(m_month)] { return loadMonth(request); },
                              [this, ticket](MonthContent content) {
                                  // Two quick reloads take tickets 1 and 2. When load 1 ends the
                                  // member already holds 2, so its content is dropped, whichever
                                  // of the two finishes first.
                                  if (ticket == m_loadTicket)
                                      apply(std::move(content));
                              });
}

void CCalendarTemplate::apply(MonthContent content)
{
    m_content = std::move(content);
    ++m_loadsShown;
    const TilePaintSettings settings = m_context.tilePaintSettings(palette().color(QPalette::WindowText));
    for (CDayTile *t : m_tiles) {
        // The settings go in before the content, because setContent builds the accessible name in
        // the language they carry.
        t->setPaintSettings(settings);
        t->setContent(m_content.tile(t->id()));
    }
    // The day table was filled when the view opened, perhaps with a bare date, so it gets the
    // loaded lines here. The week view needs no such step, as it shows the tiles themselves.
    if (m_view == View::Day)
        m_dayTable->setContent(m_content.tile(m_dayTile));
    updateWeekNumbers();
    fillComment();
    update();
}

void CCalendarTemplate::reloadDay(int day)
{
    if (day < 1 || day > 31)
        return;
    // The passes read whole files either way; refilling the month keeps
    // every tile (neighbour days too) consistent with the files.
    reload();
}

void CCalendarTemplate::commitComment()
{
    // The edit holds the text of the year it was filled from; after a year
    // change it must not reach the new year's table.
    MonthComments &comments = m_context.comments();
    // m_commentYear stays 0 until fillComment has run with an open table, which keeps the empty
    // edit of a new page from being written over a stored comment.
    if (!comments.isOpen() || comments.year() != m_commentYear)
        return;
    // Both sides are compared as stored bytes, so unchanged text causes no write to the table.
    if (comments.comment(m_month) != m_comment->storedText())
        comments.setComment(m_month, m_comment->storedText());
}

// A closed table gives an empty edit and year 0. setStoredText does not emit edited, so filling
// the edit does not lead back into commitComment.
void CCalendarTemplate::fillComment()
{
    const MonthComments &comments = m_context.comments();
    m_comment->setStoredText(comments.isOpen() ? comments.comment(m_month) : std::string());
    m_commentYear = comments.isOpen() ? comments.year() : 0;
}

// The flag and the label's text are set before layoutGrid, which chooses the comment's size by the
// flag and measures the label by its text.
void CCalendarTemplate::setSheetMaximized(bool maximized)
{
    m_sheetMaximized = maximized;
    m_monthLabel->setVisible(maximized);
    m_monthLabel->setText(caption());
    layoutGrid();
}

void CCalendarTemplate::setCaptions()
{
    const auto texts = weekdayCaptions(m_context.config().record.WeekStartDay, m_context.config().record.Language);
    for (std::size_t i = 0; i < 7; ++i) {
        m_captions[i]->setText(fromCp1252(texts[i]));
        m_captions[i]->setAccessibleName(m_captions[i]->text());
    }
}

void CCalendarTemplate::applyColours()
{
    const bool wallpaper = m_context.wallpaperOn();
    // The colour passed in comes from a fresh QPalette and not from a label, whose own palette an
    // earlier call may already have changed.
    const QColor text = m_context.textColour(QPalette().color(QPalette::WindowText));
    for (QLabel *label : m_captions) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, text);
        label->setPalette(pal);
    }
    QPalette pal = m_monthLabel->palette();
    pal.setColor(QPalette::WindowText, text);
    m_monthLabel->setPalette(pal);
    m_comment->setOverWallpaper(wallpaper, text);
    m_dayBar->setLook(wallpaper, m_context.textColour(palette().color(QPalette::WindowText)));
}

void CCalendarTemplate::layoutGrid()
{
    // Placing the tiles always returns the page to the month view.
    leaveViews();
    const bool weekNumbers = m_context.config().record.ShowWeekNumbers == 1;
    const int margin = weekNumbers ? 20 : 0;
    // Division drops the remainder: with week numbers, widths of 720 and 724 both give columns of
    // 100, and the spare pixels stay free on the right. The lower bound of 1 keeps a tiny page
    // from giving empty tiles.
    const int columnWidth = std::max(1, (width() - margin) / 7);
    const int rowHeight = std::max(1, (height() - kCaptionHeight) / 6);
    // n counts from 1. For n = 7, 7 % 7 - 1 is -1, which becomes column 6 of row 0; n = 8 gives
    // column 0 of row 1.
    for (int n = 1; n <= kTileCount; ++n) {
        int column = (n % 7) - 1;
        if (column < 0)
            column = 6;
        const int row = (n - 1) / 7;
        m_tiles[static_cast<std::size_t>(n - 1)]->setGeometry(margin + column * columnWidth,
                                                              kCaptionHeight + row * rowHeight, columnWidth, rowHeight);
    }
    // Tile 37 lies in the second column of the sixth row, so five columns are free beside it. The
    // comment starts one pixel in and is one pixel narrower, and so ends level with the seventh
    // column.
    const QRect last = m_tiles[kTileCount - 1]->geometry();
    if (m_sheetMaximized)
        m_comment->setGeometry(last.x() + columnWidth + 1, last.y(), 300, std::min(70, rowHeight));
    else
        m_comment->setGeometry(last.x() + columnWidth + 1, last.y(), 5 * columnWidth - 1, rowHeight);
    for (int i = 0; i < 7; ++i)
        m_captions[static_cast<std::size_t>(i)]->setGeometry(margin + i * columnWidth, 0, columnWidth, kCaptionHeight);
    // QRect::bottom() is the last pixel row inside the tile, so the + 1 below makes the strip end
    // level with the last row of tiles.
    const int bottom = last.bottom();
    m_weekStrip->setGeometry(0, kCaptionHeight, kWeekStripWidth, bottom - kCaptionHeight + 1);
    m_weekStrip->setVisible(weekNumbers);
    if (m_sheetMaximized) {
        // The label takes its size from text and font first, because its place is counted back
        // from the right and bottom edges. raise() keeps it above widgets it overlaps.
        m_monthLabel->adjustSize();
        m_monthLabel->move(width() - m_monthLabel->width() - 20, height() - m_monthLabel->height() - 4);
        m_monthLabel->raise();
    }
}

// Tile ids start well above 0, so 0 can stand for the month view.
int CCalendarTemplate::viewTile() const
{
    return m_view == View::Month ? 0 : m_dayBar->tile();
}

GridSwitches CCalendarTemplate::gridSwitches() const
{
    const MonthSwitches sw = monthSwitchesFrom(m_context.config().record, m_context.config().holidays);
    return {sw.weekStartDay, sw.showAdjacentMonths};
}

void CCalendarTemplate::setGridVisible(bool visible)
{
    for (CDayTile *t : m_tiles)
        t->setVisible(visible);
    for (QLabel *label : m_captions)
        label->setVisible(visible);
    m_comment->setVisible(visible);
    // Showing the grid must not bring up a strip that the settings have turned off.
    m_weekStrip->setVisible(visible && m_context.config().record.ShowWeekNumbers == 1);
}

// Returns at once in the month view, so layoutGrid can call it on each resize. Tiles enlarged by a
// week view keep that size until layoutGrid places them again.
void CCalendarTemplate::leaveViews()
{
    if (m_view == View::Month)
        return;
    m_view = View::Month;
    m_dayTile = 0;
    m_dayTable->hide();
    m_dayHeader->hide();
    m_dayBar->hide();
    setGridVisible(true);
}

void CCalendarTemplate::dayView(int tileId)
{
    if (m_view == View::Day && m_dayTile == tileId)
        monthView();
    else
        enterDayView(tileId);
}

void CCalendarTemplate::enterDayView(int tileId)
{
    // The grid of the displayed year: after a step into another year the
    // page's content is still being read.
    const MonthGrid grid = makeMonthGrid(m_context.displayedYear(), m_month, gridSwitches().weekStartDay,
                                         gridSwitches().showAdjacentMonths);
    // Tested before anything is hidden, so a tile without a day leaves the present view as it was.
    if (!tile(tileId) || grid.tile(tileId).empty())
        return;
    TileContent shown = m_content.tile(tileId);
    // The loaded content belongs to another year or month. Only the date is filled in, so old
    // lines do not appear under the new date; apply supplies the right ones later.
    if (m_content.grid.year != grid.year || m_content.grid.month != m_month) {
        shown = TileContent{};
        shown.id = tileId;
        shown.day = grid.tile(tileId).day;
        shown.month = grid.tile(tileId).month;
        shown.year = grid.year;
        shown.neighbour = grid.tile(tileId).neighbour;
    }
    // This order matters: leaveViews shows the grid again when a view was open, so hiding the grid
    // has to come after it.
    leaveViews();
    setGridVisible(false);
    m_view = View::Day;
    m_dayTile = tileId;
    const int w = width();
    const int h = height();
    m_dayHeader->setGeometry(0, 0, w, DayViewHeader::kHeight);
    m_dayTable->setGeometry(0, DayViewHeader::kHeight, w, std::max(1, h - DayViewHeader::kHeight - 30));
    const TilePaintSettings settings = m_context.tilePaintSettings(palette().color(QPalette::WindowText));
    const ConfigState &config = m_context.config();
    // The folder number passed in is one higher than the one displayNameOf takes, so folder 1 asks
    // for entry 0.
    m_dayTable->setDay(shown, settings, config.record.Use24HourTime != 0,
                       [&config](int folder) { return config.sharedFolders.displayNameOf(folder - 1); });
    m_dayHeader->setDay(shown.day, m_dayTable->width(), settings);
    m_dayHeader->show();
    m_dayTable->show();
    m_dayBar->setTile(tileId);
    m_dayBar->setGeometry(1, m_dayTable->geometry().bottom() + 1, std::max(1, w - 2), 30);
    m_dayBar->show();
    m_dayBar->raise();
    markForReload();
    update();
}

void CCalendarTemplate::weekView(int tileId)
{
    const std::vector<int> row = weekRowTiles(tileId);
    if (row.empty())
        return;
    leaveViews();
    setGridVisible(false);
    m_view = View::Week;
    const int columnWidth = std::max(1, width() / 7);
    const int h = height();
    const int y = kCaptionHeight;
    // Relies on weekRowTiles giving at most seven ids, all of this page, because k indexes the
    // captions and the tile pointer is used directly. The month's own tiles are moved, not copied,
    // so a load fills them as usual.
    for (std::size_t k = 0; k < row.size(); ++k) {
        const int x = static_cast<int>(k) * columnWidth;
        CDayTile *t = tile(row[k]);
        t->setGeometry(x, y, columnWidth, std::max(1, (h - 30) - y));
        t->show();
        m_captions[k]->setGeometry(x, 0, columnWidth, kCaptionHeight);
    }
    // setGridVisible(false) hid the captions together with the tiles, but the week row needs them.
    for (QLabel *label : m_captions)
        label->show();
    // The bar holds the last tile of the row, which is what viewTile reports and where stepView
    // starts.
    m_dayBar->setTile(row.back());
    m_dayBar->setGeometry(1, h - 30, std::max(1, 7 * columnWidth - 2), 30);
    m_dayBar->show();
    m_dayBar->raise();
    markForReload();
    update();
}

void CCalendarTemplate::monthView()
{
    layoutGrid();
    markForReload();
    update();
}

// A target in this month and year reopens the view here. A target on another page goes out as
// viewStepRequested and leaves this page's view unchanged. With no target the step does nothing.
void CCalendarTemplate::stepView(int direction)
{
    if (m_view == View::Month)
        return;
    const bool week = m_view == View::Week;
    const int from = m_dayBar->tile();
    const MonthGrid grid = makeMonthGrid(m_context.displayedYear(), m_month, gridSwitches().weekStartDay,
                                         gridSwitches().showAdjacentMonths);
    const auto target = week ? weekViewStep(grid, from, direction, gridSwitches())
                             : dayViewStep(grid, from, direction, gridSwitches());
    if (!target)
        return;
    if (target->year == grid.year && target->month == m_month) {
        if (week)
            weekView(target->tileId);
        else
            enterDayView(target->tileId);
        // Reopening the view hid the bar for a moment, and a hidden widget loses the focus. Giving
        // it back lets the user go on stepping from the keyboard.
        focusStepButton(direction);
        return;
    }
    emit viewStepRequested(target->year, target->month, target->tileId, week);
}

void CCalendarTemplate::focusStepButton(int direction)
{
    (direction < 0 ? static_cast<QWidget *>(m_dayBar->previousButton())
                   : static_cast<QWidget *>(m_dayBar->nextButton()))
        ->setFocus();
}

void CCalendarTemplate::updateWeekNumbers()
{
    const int year = m_context.displayedYear();
    const YearMonthDay today = m_context.today();
    // Today is passed on only when it lies in the displayed year; with 2024 displayed and today in
    // 2025, the labels are made without it.
    const std::optional<YearMonthDay> inYear = today.year == year ? std::optional(today) : std::nullopt;
    m_weekStrip->setLabels(weekNumberLabels(year, m_month, inYear),
                           m_context.textColour(palette().color(QPalette::WindowText)), m_context.wallpaperOn());
}

void CCalendarTemplate::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutGrid();
}

void CCalendarTemplate::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Week start and language may have changed while the page was hidden, so the captions are set
    // again on each show.
    setCaptions();
    layoutGrid();
    markForReload();
}

void CCalendarTemplate::hideEvent(QHideEvent *event)
{
    commitComment();
    // Only the tiles' lines are dropped. m_content stays, and the mark made by showEvent brings a
    // fresh load.
    for (CDayTile *t : m_tiles)
        t->clearLines();
    QWidget::hideEvent(event);
}

void CCalendarTemplate::paintEvent(QPaintEvent *)
{
    if (m_context.wallpaperOn() && m_context.paintWallpaper) {
        QPainter p(this);
        m_context.paintWallpaper(p, this);
    }
}

} // namespace vt
