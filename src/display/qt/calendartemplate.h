#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "display/dayweekview.h"
#include "display/monthcontent.h"
#include "display/tilecommands.h"

class QLabel;

namespace vt {

class CalendarContext;
class DetachedWork;
class CDayTile;
class CDayViewBar;
class DayViewHeader;
class DayViewTable;
class CommentEdit;
class WeekNumberStrip;

// One month page of the calendar window: 37 day tiles (1004..1040) placed
// by the week start, the weekday captions (1130..1136), the comment edit
// (2013), the week-number strip (12) and the month label shown while the
// window is maximized (1380).
//
// The page holds no occasions of its own: whenever it is marked for reload
// it builds the month again from the files (loadMonth), on the event loop
// after the mark and never inside a paint.
class CCalendarTemplate : public QWidget {
    Q_OBJECT
public:
    enum ControlId { IdComment = 2013, IdWeekNumbers = 12, IdMonthLabel = 1380, IdFirstCaption = 1130 };

    CCalendarTemplate(int month, CalendarContext &context, QWidget *parent = nullptr);
    ~CCalendarTemplate() override;

    int month() const { return m_month; }
    CalendarContext &context() const { return m_context; }
    QString caption() const;
    const MonthContent &content() const { return m_content; }
    CDayTile *tile(int id) const;
    CDayTile *tileForDay(int day) const;
    CommentEdit *commentEdit() const { return m_comment; }
    WeekNumberStrip *weekNumbers() const { return m_weekStrip; }
    QLabel *caption(int column) const;
    bool reloadPending() const { return m_reloadPending; }

    // The tiles are to be filled again: at once when the page is shown,
    // else when it is shown next.
    void markForReload();
    // Dates, holidays, colours and every occasion line of the month, read
    // from the files on a thread of its own and shown when read, with the
    // comment and the week numbers.
    void reload();
    // How many loads have been shown so far (for the tests, which wait for
    // the next one).
    int loadsShown() const { return m_loadsShown; }
    // After a change to one day (an edit, midnight): the day's tile is
    // filled again with the rest of the month.
    void reloadDay(int day);
    // Typed comment text into the comment table (it is kept there for every
    // save, reload and close).
    void commitComment();
    void setSheetMaximized(bool maximized);
    // The weekday captions for the configured week start.
    void setCaptions();
    // The colours for text over the wallpaper, after a settings change.
    void applyColours();

    // The day and week views. The page layout (every show and resize)
    // returns the page to the month view.
    enum class View { Month, Week, Day };
    View view() const { return m_view; }
    // The day-view tile, or the last tile of the week row shown.
    int viewTile() const;
    CDayViewBar *dayViewBar() const { return m_dayBar; }
    DayViewHeader *dayViewHeader() const { return m_dayHeader; }
    DayViewTable *dayViewTable() const { return m_dayTable; }
    // "&Day View" (and Ctrl+click): the tile enlarged as a table, or back to
    // the month when that tile is already enlarged.
    void dayView(int tileId);
    void enterDayView(int tileId);
    // "&Week View": the row of the tile across the page.
    void weekView(int tileId);
    // "&Month View".
    void monthView();
    // "< Previous" (-1) and "Next >" (+1) of the navigation bar.
    void stepView(int direction);
    // After a step that came from another page, the focus goes back to the
    // button that made it.
    void focusStepButton(int direction);

signals:
    // Return or a double click on a day of the month.
    void dayActivated(int month, int day);
    // A command chosen on one of the page's tiles.
    void tileCommand(const vt::TileCommandRequest &request);
    // A day or week step that leads to a tile of another page (of the
    // displayed year, or of the year before or after it).
    void viewStepRequested(int year, int month, int tileId, bool week);
    // A double click on row `line` of the day view of tile `tileId`: the
    // line's folder and record are content().tile(tileId).lines[line].
    void dayViewLineActivated(int tileId, int line);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void apply(MonthContent content);
    void layoutGrid();
    // Back to the month grid without laying it out (the layout follows).
    void leaveViews();
    void setGridVisible(bool visible);
    GridSwitches gridSwitches() const;
    void updateWeekNumbers();
    void fillComment();

    int m_month;
    CalendarContext &m_context;
    MonthContent m_content;
    std::array<CDayTile *, kTileCount> m_tiles{};
    std::array<QLabel *, 7> m_captions{};
    CommentEdit *m_comment = nullptr;
    WeekNumberStrip *m_weekStrip = nullptr;
    QLabel *m_monthLabel = nullptr;
    int m_commentYear = 0; // the year whose comment the edit shows
    bool m_reloadPending = true;
    bool m_reloadQueued = false;
    bool m_sheetMaximized = false;
    std::uint64_t m_loadTicket = 0;
    int m_loadsShown = 0;
    std::unique_ptr<DetachedWork> m_work;
    View m_view = View::Month;
    int m_dayTile = 0;
    CDayViewBar *m_dayBar = nullptr;
    DayViewHeader *m_dayHeader = nullptr;
    DayViewTable *m_dayTable = nullptr;
};

} // namespace vt
