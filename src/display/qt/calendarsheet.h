#pragma once

#include <QRect>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "display/qt/calendarcontext.h"
#include "display/sheetnavigation.h"

class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabWidget;

namespace vt {

class CCalendarTemplate;
class Clock;
class Registry;
struct ConfigState;

struct CalendarSheetServices {
    ConfigState &config;
    const Clock &clock;
    Registry &registry;
    std::filesystem::path pictureFolder; // signs.bmp, cmnbits.vdb
    // The Recurring Events and To-do pages come from the windows that own
    // them; without a maker the page says it is not there.
    std::function<QWidget *(QWidget *parent)> makeRecurringPage;
    std::function<QWidget *(QWidget *parent)> makeTodoPage;
};

// The calendar window: the twelve month pages of the displayed year, the
// Recurring Events page and, with ShowTodoTab, the To-do page, under the
// menu bar (menu 128) and above the button row. It owns the displayed
// year's comments, keeps its title ("Vantorel Calendar - %d ", by which
// other programs find it) and remembers where it was left.
//
// Commands that belong to the program (programs, tools, Find, Exit, About,
// the today lists) go to the main frame through frameCommand; the sheet
// keeps the ones that are about what it shows.
class CCalendarSheet : public QWidget {
    Q_OBJECT
public:
    enum ControlId {
        IdSettings = 1030,
        IdClose = 32829,
        IdHelp = 1031,
        IdPreviousYear = 1041,
        IdPreviousPage = 1039,
        IdNextPage = 1038,
        IdNextYear = 1040,
        IdToday = 1036,
    };
    enum MenuId {
        MenuPrint = 32816,
        MenuSettings = 1088,
        MenuCloseWindow = 32829,
        MenuExit = 57665,
        MenuAlwaysOnTop = 32822,
        MenuNewOccasion = 32775,
        MenuNewHoliday = 32793,
        MenuFind = 32820,
        MenuOutput = 32792,
        MenuTimeSpan = 32817,
        MenuContents = 32819,
        MenuWebHelp = 32823,
        MenuAbout = 57664,
        MenuPreviousYear = 32824,
        MenuNextYear = 32825,
    };
    static constexpr int kRecurringPage = 12;
    static constexpr int kTodoPage = 13;

    explicit CCalendarSheet(CalendarSheetServices services, QWidget *parent = nullptr);
    ~CCalendarSheet() override;

    CalendarContext &context() { return *m_context; }
    int displayedYear() const;
    int activePage() const;
    int pageCount() const;
    void activatePage(int index);
    CCalendarTemplate *monthPage(int month) const;
    // The active page when it is a month page.
    CCalendarTemplate *activeMonthPage() const;
    QTabWidget *tabs() const { return m_tabs; }
    QPushButton *button(int id) const;
    QAction *menuAction(int id) const;
    bool isSheetMaximized() const { return m_maximized; }
    // Commands whose windows live outside this folder (Settings, New
    // Occasion, New Holiday, Output, Time Span, Web Help, ...): the menu item
    // and button of that id become enabled and run `handler`.
    void setCommandHandler(int id, std::function<void()> handler);
    // A day tile command (TileCmd ids of menu 147): the tiles' menu entry of
    // that id becomes enabled and runs `handler` with what the tile chose.
    // Every tile command is also emitted as tileCommand.
    void setTileCommandHandler(int id, std::function<void(const TileCommandRequest &)> handler);
    // The File menu, for windows of other folders that add an item of their
    // own to it (the shell's wiring).
    QMenu *fileMenu() const { return m_fileMenu; }
    QWidget *recurringPage() const { return m_recurring; }
    QWidget *todoPage() const { return m_todo; }

    void previousYear();
    void nextYear();
    // F5: the active page built again from the files.
    void refreshActivePage();
    // The main frame's refresh: the occasions read again.
    void refreshOccasions();
    void reloadDay(int day);
    // ReloadDay(today) when the active page shows the current month.
    void reloadToday();
    // The title for the displayed year; the active page is to be reloaded.
    void updateTitleForYear();
    // Message 1034 once the window is open: a year above 1900 (and one the
    // calendar can show) becomes the displayed year; page 1..13 is activated.
    void openAt(int page, int year);
    // The date moved on (midnight, or the clock was set): today's line and
    // tab, and the pages' today marks.
    void dateChanged();
    // Closes without any question: a comment file that cannot be written
    // is logged (the program is ending by the session or another program).
    void closeQuietly();

signals:
    // A command for the main frame: menu ids of programs and tools, Find,
    // Print, Exit, About.
    void frameCommand(int id);
    // A help topic to show.
    void helpRequested(const QString &topic);
    // A command chosen on a day tile of a month page.
    void tileCommand(const vt::TileCommandRequest &request);

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildPages();
    void buildButtons();
    void buildMenu();
    void rebuildProgramMenus();
    void runCommand(int id);
    // A step of the year: the comments saved first, the message when it
    // cannot move.
    void goToYear(const YearStep &step);
    void setYear(int year);
    bool switchCommentsTo(int year);
    void updateTexts();
    void updateTodayText();
    void updateTabIcons();
    void saveOnLeave();
    void restorePlacement();
    void toggleAlwaysOnTop();
    void rememberRect();
    void applyMaximized(bool maximized);
    void paintWallpaperOn(QPainter &p, QWidget *target);

    std::unique_ptr<CalendarContext> m_context;
    QMenuBar *m_menuBar = nullptr;
    QTabWidget *m_tabs = nullptr;
    std::vector<CCalendarTemplate *> m_months;
    QWidget *m_recurring = nullptr;
    QWidget *m_todo = nullptr;
    QLabel *m_today = nullptr;
    std::vector<QPushButton *> m_buttons;
    std::vector<QAction *> m_actions;
    QMenu *m_goTo = nullptr;
    QMenu *m_tools = nullptr;
    QMenu *m_fileMenu = nullptr;
    std::vector<QAction *> m_toolActions;
    QAction *m_previousYearItem = nullptr;
    QAction *m_nextYearItem = nullptr;
    std::map<int, std::function<void()>> m_handlers;
    std::function<QWidget *(QWidget *)> m_makeRecurring;
    std::function<QWidget *(QWidget *)> m_makeTodo;
    QRect m_rect;
    bool m_shown = false;
    bool m_maximized = false;
    bool m_saved = false;
    bool m_quiet = false;
};

} // namespace vt
