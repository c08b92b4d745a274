/*
 * Builds the calendar window and keeps its parts in step as the year, the page, the date and the
 * window state change. Its pages work on one shared context holding the configuration, the clock
 * and the displayed year's comment table. A change of year runs in a fixed order: comments first,
 * then the configured year, then title, button texts and reload marks, so a refused step leaves
 * the display as it was. Menu items and buttons either act here, run a handler registered by id,
 * or are passed on as signals. Closing saves the comments, the last page and the window's place
 * once for each time the window is shown.
 */
#include "display/qt/calendarsheet.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "display/qt/calendartemplate.h"
#include "display/qt/daytile.h"
#include "display/sheetnavigation.h"
#include "display/sheetplacement.h"
#include "notify/framemessages.h"
#include "notify/registeredlists.h"
#include "platform/messagebox.h"
#include "platform/qt/qtstrings.h"
#include "rules/names.h"
#include "settings/configuration.h"
#include "widgets/colourswatch.h"
#include "widgets/wallpaperpainter.h"

namespace vt {
namespace {

constexpr const char *kHelpContents = "calendar.chm::/html/cale29o3.htm";
// Used twice: as the window's minimum size, and as the lower limit for a stored rectangle when the
// window's place is restored.
constexpr int kMinimumSide = 360;
constexpr int kTodayTimerMs = 30000;

// The small mark on the current month's tab: a filled dot, drawn here.
QIcon todayTabIcon()
{
    // The size matches the icon size given to the tab widget. The circle is inset by half a pixel,
    // so its smoothed edge stays inside the 8 x 8 picture.
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 255));
    p.drawEllipse(QRectF(0.5, 0.5, 7, 7));
    return QIcon(pixmap);
}

// Gives the spoken form of a button text: what follows a tab is cut off and the ampersands are
// removed, so "&Previous" becomes "Previous". A doubled ampersand disappears as well.
QString withoutMnemonic(QString text)
{
    const int tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        text.truncate(tab);
    return text.remove(QLatin1Char('&'));
}

// A page whose content arrives with its own window; the tab and its place
// in the page order are there from the start.
QWidget *placeholderPage(const QString &name, const QString &text, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setAccessibleName(name);
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(text, page);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addWidget(label);
    return page;
}

} // namespace

// Sets up the window in an order the later steps depend on: context and year, then pages, buttons
// and menu, and only then the calls that update texts in them. The maker functions are moved into
// members because buildPages() calls them after the services have been taken apart.
CCalendarSheet::CCalendarSheet(CalendarSheetServices services, QWidget *parent)
    : QWidget(parent, Qt::Window),
      m_context(std::make_unique<CalendarContext>(services.config, services.clock, services.registry,
                                                  services.pictureFolder)),
      m_makeRecurring(std::move(services.makeRecurringPage)), m_makeTodo(std::move(services.makeTodoPage))
{
    // Closing only hides the window. The object lives on and can be shown again, which is why
    // showEvent() allows a new save.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMinimumSize(kMinimumSide, kMinimumSide);
    auto &config = m_context->config();
    auto &record = config.record;

    // The wallpaper is read once here; a picture that cannot be read turns
    // the wallpaper off rather than failing at every paint.
    if (record.WallpaperOn && !m_context->wallpaper().Load(fromCp1252(record.WallpaperPath).toStdString()))
        record.WallpaperOn = 0;
    // The callback captures the sheet itself; that holds because the sheet owns the context and
    // deletes the pages before it goes.
    m_context->paintWallpaper = [this](QPainter &p, QWidget *target) { paintWallpaperOn(p, target); };

    // The displayed year: today's when asked for, else the one the program
    // started with; only a year the calendar can show.
    const YearMonthDay today = m_context->today();
    if (record.ViewCurrentYearAtStart && isDisplayableYear(today.year))
        config.DisplayedYear = today.year;
    // Covers a starting year outside the displayable range: today's year replaces it if that can
    // be shown, otherwise the lowest displayable year does.
    if (!isDisplayableYear(config.DisplayedYear))
        config.DisplayedYear = isDisplayableYear(today.year) ? today.year : kMinDisplayedYear;
    m_context->comments().open(config.occasionFolder(), config.DisplayedYear);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 2);
    layout->setSpacing(4);
    m_menuBar = new QMenuBar(this);
    // Keeps the menu bar inside this window on platforms that would move it to a system-wide bar.
    m_menuBar->setNativeMenuBar(false);
    layout->setMenuBar(m_menuBar);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pages"));
    m_tabs->setAccessibleName(tr("Pages"));
    m_tabs->setIconSize(QSize(8, 8));
    layout->addWidget(m_tabs, 1);
    buildPages();
    buildButtons();
    auto *row = new QHBoxLayout;
    row->setSpacing(1);
    // The today label takes all the spare width, which pushes the buttons to the right edge.
    row->addWidget(m_today, 1);
    for (QPushButton *b : m_buttons)
        row->addWidget(b);
    layout->addLayout(row);
    buildMenu();

    // Connected only now because updateTexts() uses the two year items made by buildMenu(). Adding
    // the first tab already changes the current page, and at that moment these pointers would
    // still be null.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { updateTexts(); });
    const int start = startPage(record.ViewCurrentMonthAtStart != 0, record.LastMonth, today.month, pageCount());
    activatePage(start);
    // The year is already in the configuration; this call is for its effects, the title, the
    // button texts and the reload marks on the month pages.
    setYear(config.DisplayedYear);
    updateTabIcons();
    updateTodayText();
    auto *todayTimer = new QTimer(this);
    connect(todayTimer, &QTimer::timeout, this, &CCalendarSheet::updateTodayText);
    // Refreshes just the line of text, twice a minute. The mark on the tab and the pages follow
    // through dateChanged().
    todayTimer->start(kTodayTimerMs);

    const auto shortcut = [this](const QKeySequence &keys, auto slot) {
        auto *s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(Qt::Key_F5, [this] { refreshActivePage(); });
    shortcut(Qt::Key_F9, [this] { emit frameCommand(FrameCmd::RecurringEvents); });
    resize(640, 520);
}

// Saves while the tabs still exist, since saveOnLeave() asks them for the active page. If closing
// has saved already, that call returns at once. Hiding comes before the deletion for the same
// reason: hideEvent() reads the active page too.
CCalendarSheet::~CCalendarSheet()
{
    saveOnLeave();
    // The pages use the context, a member that goes before QWidget's own
    // destructor hides and deletes the children: they go first.
    hide();
    delete m_tabs;
}

int CCalendarSheet::displayedYear() const
{
    return m_context->displayedYear();
}

int CCalendarSheet::activePage() const
{
    return m_tabs->currentIndex();
}

// Thirteen pages, or fourteen when the To-do page was added at construction.
int CCalendarSheet::pageCount() const
{
    return m_tabs->count();
}

// An index outside the existing pages is ignored and the current page stays, so callers may pass
// 13 even when there is no To-do page.
void CCalendarSheet::activatePage(int index)
{
    if (index >= 0 && index < pageCount())
        m_tabs->setCurrentIndex(index);
}

// Takes a month from 1 to 12 and returns null for other values; activeMonthPage() relies on that.
CCalendarTemplate *CCalendarSheet::monthPage(int month) const
{
    return (month >= 1 && month <= 12) ? m_months[static_cast<std::size_t>(month - 1)] : nullptr;
}

// Tab index 0 is January, so index 11 gives month 12 and its page, while index 12, the Recurring
// Events page, gives 13 and thus null. Callers test for null to skip work that only month pages
// do.
CCalendarTemplate *CCalendarSheet::activeMonthPage() const
{
    return monthPage(activePage() + 1);
}

// Finds a button by its object name, which buildButtons() sets to the id in decimal. The today
// label is named the same way but is not in the list, so its id gives null.
QPushButton *CCalendarSheet::button(int id) const
{
    for (QPushButton *b : m_buttons) {
        if (b->objectName() == QString::number(id))
            return b;
    }
    return nullptr;
}

// Searches the fixed menu items and the two year items. Entries made by rebuildProgramMenus() are
// not in this list and cannot be found here.
QAction *CCalendarSheet::menuAction(int id) const
{
    for (QAction *a : m_actions) {
        if (a->data().toInt() == id)
            return a;
    }
    return nullptr;
}

// The month pages must be added first and in order: the tab index is taken as month - 1 throughout
// the sheet.
void CCalendarSheet::buildPages()
{
    for (int month = 1; month <= 12; ++month) {
        auto *page = new CCalendarTemplate(month, *m_context, m_tabs);
        // The signal goes out first, for each command; the registered handler, if there is one,
        // runs after the slots connected directly to it.
        connect(page, &CCalendarTemplate::tileCommand, this, [this](const TileCommandRequest &request) {
            emit tileCommand(request);
            const auto it = m_context->tileHandlers.find(request.command);
            if (it != m_context->tileHandlers.end() && it->second)
                it->second(request);
        });
        m_months.push_back(page);
        m_tabs->addTab(page, page->caption());
    }
    m_recurring = m_makeRecurring
                      ? m_makeRecurring(m_tabs)
                      : placeholderPage(tr("Recurring Events"), tr("The recurring events are listed here."), m_tabs);
    m_tabs->addTab(m_recurring, tr("Recurring Events"));
    // Read only while the pages are built. Without the setting, m_todo stays null and the
    // Recurring Events page is the last one.
    if (m_context->config().record.ShowTodoTab) {
        m_todo = m_makeTodo ? m_makeTodo(m_tabs)
                            : placeholderPage(tr("To-Do List"), tr("The to-do list is kept here."), m_tabs);
        m_tabs->addTab(m_todo, tr("To-Do List"));
    }
}

void CCalendarSheet::buildButtons()
{
    m_today = new QLabel(this);
    m_today->setObjectName(QString::number(IdToday));
    // Creates a button, wires it and records it for button(). It returns the button so that the
    // caller can hide or disable it right away.
    const auto add = [this](int id, const QString &text, int width, auto slot) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        b->setAccessibleName(withoutMnemonic(text));
        b->setFixedSize(width, 23);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        m_buttons.push_back(b);
        return b;
    };
    // The four navigation buttons start hidden, because the tab bar does their work until
    // applyMaximized() swaps the two. The years in these texts are replaced by updateTexts().
    add(IdPreviousYear, QStringLiteral("< 1997"), 50, [this] { previousYear(); })->hide();
    add(IdPreviousPage, tr("&Previous"), 75, [this] {
        // Wraps around at the ends. With 14 pages, going back from index 0 gives (0 + 14 - 1) % 14
        // = 13. Adding the count first keeps the left side from becoming negative.
        activatePage((activePage() + pageCount() - 1) % pageCount());
    })->hide();
    add(IdNextPage, tr("&Next"), 75, [this] { activatePage((activePage() + 1) % pageCount()); })->hide();
    add(IdNextYear, QStringLiteral("1999 >"), 50, [this] { nextYear(); })->hide();
    // The settings sheet is a window of its own; the button waits for its
    // handler (setCommandHandler).
    QPushButton *settings = add(IdSettings, tr("&Settings"), 75, [this] { runCommand(MenuSettings); });
    settings->setEnabled(false);
    add(IdClose, tr("&Close"), 75, [this] { close(); });
    add(IdHelp, tr("&Help"), 75, [this] { emit helpRequested(QString::fromLatin1(kHelpContents)); });
}

void CCalendarSheet::buildMenu()
{
    // Creates a menu item, stores its id as the action's data and records it for menuAction().
    // Items passed with false start greyed until setCommandHandler() is given a handler for their
    // id.
    const auto item = [this](QMenu *menu, int id, const QString &text, auto slot, bool enabled = true) {
        QAction *a = menu->addAction(text);
        a->setData(id);
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, slot);
        m_actions.push_back(a);
        return a;
    };
    // Returns a slot that holds its own copy of the id, since the parameter is gone by the time
    // the item is chosen.
    const auto toFrame = [this](int id) { return [this, id] { emit frameCommand(id); }; };

    QMenu *file = m_menuBar->addMenu(tr("&File"));
    m_fileMenu = file;
    QAction *print = item(file, MenuPrint, tr("&Print"), toFrame(FrameCmd::Print), false);
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    item(
        file, MenuSettings, tr("&Settings"), [this] { runCommand(MenuSettings); }, false);
    item(file, MenuCloseWindow, tr("&Close Window"), [this] { close(); });
    item(file, MenuExit, tr("E&xit"), toFrame(FrameCmd::Exit));

    QMenu *view = m_menuBar->addMenu(tr("&View"));
    QAction *top = item(view, MenuAlwaysOnTop, tr("&Always On Top"), [this] { toggleAlwaysOnTop(); });
    top->setCheckable(true);
    top->setShortcut(QKeySequence(Qt::Key_F12));

    QMenu *insert = m_menuBar->addMenu(tr("&Insert"));
    item(
        insert, MenuNewOccasion, tr("New &Occasion"), [this] { runCommand(MenuNewOccasion); }, false);
    item(
        insert, MenuNewHoliday, tr("New &Holiday"), [this] { runCommand(MenuNewHoliday); }, false);

    m_tools = m_menuBar->addMenu(tr("&Tools"));
    item(m_tools, MenuFind, tr("&Find"), toFrame(FrameCmd::Find), false)->setShortcut(QKeySequence(Qt::Key_F3));
    item(
        m_tools, MenuOutput, tr("&Output Occasions"), [this] { runCommand(MenuOutput); }, false);
    item(
        m_tools, MenuTimeSpan, tr("&Time Span"), [this] { runCommand(MenuTimeSpan); }, false);

    QMenu *help = m_menuBar->addMenu(tr("&Help"));
    item(help, MenuContents, tr("&Contents"), [this] { emit helpRequested(QString::fromLatin1(kHelpContents)); });
    item(
        help, MenuWebHelp, tr("&Web Help"), [this] { runCommand(MenuWebHelp); }, false);
    item(help, MenuAbout, tr("&About Vantorel Calendar ..."), toFrame(FrameCmd::About));

    // The year steps sit directly on the menu bar instead of in a menu, so they are set up by hand
    // and added to m_actions below, where updateTexts() is not needed to find them but
    // menuAction() is able to.
    m_previousYearItem = m_menuBar->addAction(tr("<< Prev"));
    m_previousYearItem->setData(MenuPreviousYear);
    m_previousYearItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left));
    connect(m_previousYearItem, &QAction::triggered, this, &CCalendarSheet::previousYear);
    m_nextYearItem = m_menuBar->addAction(tr("Next >>"));
    m_nextYearItem->setData(MenuNextYear);
    m_nextYearItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Right));
    connect(m_nextYearItem, &QAction::triggered, this, &CCalendarSheet::nextYear);
    m_actions.push_back(m_previousYearItem);
    m_actions.push_back(m_nextYearItem);
    // Shortcuts of actions work while the window is active, menus closed.
    for (QAction *a : m_actions)
        addAction(a);
    // Has to come last: it inserts before the first File item and appends to the Tools menu, so
    // both must be filled by now.
    rebuildProgramMenus();
}

void CCalendarSheet::setTileCommandHandler(int id, std::function<void(const TileCommandRequest &)> handler)
{
    m_context->tileHandlers[id] = std::move(handler);
}

// Replaces an earlier handler for the same id. Passing an empty function greys the item again, and
// runCommand() then does nothing for that id.
void CCalendarSheet::setCommandHandler(int id, std::function<void()> handler)
{
    // The Settings button and menu item open the same window.
    if (id == IdSettings)
        id = MenuSettings;
    // Tested before the move below, because a moved-from function no longer tells whether it held
    // anything.
    const bool enabled = static_cast<bool>(handler);
    m_handlers[id] = std::move(handler);
    if (QAction *a = menuAction(id))
        a->setEnabled(enabled);
    if (id == MenuSettings) {
        if (QPushButton *b = button(IdSettings))
            b->setEnabled(enabled);
    }
}

void CCalendarSheet::runCommand(int id)
{
    const auto it = m_handlers.find(id);
    if (it != m_handlers.end() && it->second)
        it->second();
}

// Reads the registered lists anew and builds the "Go to ..." submenu and the tool entries from
// them, after taking out those of an earlier run so that nothing appears twice.
void CCalendarSheet::rebuildProgramMenus()
{
    RegisteredLists lists;
    lists.load(m_context->registry());
    // "Go to ...": the configured programs and the registered ones.
    if (m_goTo) {
        m_goTo->menuAction()->deleteLater();
        m_goTo->deleteLater();
        m_goTo = nullptr;
    }
    // An entry with id 0 stands for a separator. An empty result leaves the File menu without the
    // submenu.
    const auto programs = programsSubmenu(externalPrograms(m_context->config().record), lists);
    if (!programs.empty()) {
        // File was added to the menu bar first, so the front action is its menu; the submenu is
        // then put above its first item.
        QMenu *file = m_menuBar->actions().front()->menu();
        m_goTo = new QMenu(tr("Go to ..."), file);
        for (const auto &p : programs) {
            if (p.id == 0) {
                m_goTo->addSeparator();
                continue;
            }
            QAction *a = m_goTo->addAction(fromCp1252(p.text));
            a->setData(p.id);
            const int id = p.id;
            connect(a, &QAction::triggered, this, [this, id] { emit frameCommand(id); });
        }
        file->insertMenu(file->actions().front(), m_goTo);
    }
    // The separator is kept in this list along with the tools, so it is removed with them.
    for (QAction *a : m_toolActions) {
        m_tools->removeAction(a);
        a->deleteLater();
    }
    m_toolActions.clear();
    if (!lists.tools().empty()) {
        m_toolActions.push_back(m_tools->addSeparator());
        for (const auto &tool : lists.tools()) {
            QAction *a = m_tools->addAction(fromCp1252(tool.name));
            a->setData(tool.commandId);
            const int id = tool.commandId;
            connect(a, &QAction::triggered, this, [this, id] { emit frameCommand(id); });
            m_toolActions.push_back(a);
        }
    }
}

// Moves the comment table to another year and reports whether that worked. On false the message
// has been shown already, and callers must leave the displayed year unchanged.
bool CCalendarSheet::switchCommentsTo(int year)
{
    // An edit in progress belongs to the old year, so it is committed before the table changes
    // over.
    if (CCalendarTemplate *page = activeMonthPage())
        page->commitComment();
    MonthComments &comments = m_context->comments();
    if (!comments.switchTo(m_context->config().occasionFolder(), year)) {
        showMessage(CommentMessage::CouldNotCreate);
        return false;
    }
    return true;
}

void CCalendarSheet::previousYear()
{
    // The prefix is needed: inside the class the plain name means this member, which hides the
    // free function that works out the step.
    goToYear(vt::previousYear(displayedYear()));
}

void CCalendarSheet::nextYear()
{
    goToYear(vt::nextYear(displayedYear()));
}

// Both early returns come before anything is stored, so a refused step or a failed comment switch
// leaves year, title and pages as they were. At the end the visible month is reloaded at once; the
// other months are only marked.
void CCalendarSheet::goToYear(const YearStep &step)
{
    if (step.refused) {
        showMessage(step.refused);
        return;
    }
    if (!switchCommentsTo(step.year))
        return;
    m_context->config().record.YearToView = step.year;
    setYear(step.year);
    refreshActivePage();
}

// Does not touch the comment table. Callers have to open or switch it for the same year first, or
// the pages would show one year with another year's comments.
void CCalendarSheet::setYear(int year)
{
    m_context->config().DisplayedYear = year;
    updateTitleForYear();
}

void CCalendarSheet::updateTitleForYear()
{
    setWindowTitle(QString::fromLatin1(calendarTitle(displayedYear())));
    updateTexts();
    for (CCalendarTemplate *page : m_months)
        page->markForReload();
}

// Derives the navigation texts from the year, the tab captions and the active page, so it has to
// run after a change to either year or page. Accessible names are set again too, as they would
// otherwise keep the old text.
void CCalendarSheet::updateTexts()
{
    const int year = displayedYear();
    std::vector<std::string> captions;
    for (int i = 0; i < pageCount(); ++i)
        captions.push_back(toCp1252(m_tabs->tabText(i)));
    const NavigationTexts texts = navigationTexts(year, captions, activePage());
    const auto set = [this](int id, const std::string &text) {
        if (QPushButton *b = button(id)) {
            b->setText(fromCp1252(text));
            b->setAccessibleName(withoutMnemonic(b->text()));
        }
    };
    set(IdNextPage, texts.nextPage);
    set(IdPreviousPage, texts.previousPage);
    set(IdNextYear, texts.nextYear);
    set(IdPreviousYear, texts.previousYear);
    m_previousYearItem->setText(QString::fromLatin1(previousYearMenuText(year)));
    m_nextYearItem->setText(QString::fromLatin1(nextYearMenuText(year)));
}

void CCalendarSheet::updateTodayText()
{
    const YearMonthDay today = m_context->today();
    const auto &record = m_context->config().record;
    m_today->setText(
        fromCp1252(todayLine(today.year, MonthName(today.month, record.Language), today.day, record.DateOrder == 1)));
    m_today->setAccessibleName(tr("Today: %1").arg(m_today->text()));
}

// The mark goes by today's month alone, so it also appears while another year is displayed. Other
// months get an empty icon, which clears the mark when the month changes.
void CCalendarSheet::updateTabIcons()
{
    const int current = m_context->today().month;
    for (int month = 1; month <= 12; ++month)
        m_tabs->setTabIcon(month - 1, month == current ? todayTabIcon() : QIcon());
}

// Does nothing on the Recurring Events and To-do pages. Unlike refreshOccasions(), it sets the
// page's captions again before the reload.
void CCalendarSheet::refreshActivePage()
{
    if (CCalendarTemplate *page = activeMonthPage()) {
        page->setCaptions();
        page->reload();
    }
}

void CCalendarSheet::refreshOccasions()
{
    if (CCalendarTemplate *page = activeMonthPage())
        page->reload();
}

// The day is applied to whichever month is active; a caller that means a certain date must check
// month and year first, as reloadToday() does.
void CCalendarSheet::reloadDay(int day)
{
    if (CCalendarTemplate *page = activeMonthPage())
        page->reloadDay(day);
}

void CCalendarSheet::reloadToday()
{
    const YearMonthDay today = m_context->today();
    // The page index counts from 0 and the month from 1: in July, month 7, the page must be index
    // 6.
    if (today.year == displayedYear() && activePage() == today.month - 1)
        reloadDay(today.day);
}

// Both arguments are optional in effect. A year of 1900 or less, or one that cannot be shown,
// keeps the displayed year; a page outside 1 to 13 keeps the active page. For example, page 3 with
// year 0 opens March of the year already shown. If the comments cannot be switched, the page is
// not changed either.
void CCalendarSheet::openAt(int page, int year)
{
    if (year > 1900 && isDisplayableYear(year) && year != displayedYear()) {
        if (!switchCommentsTo(year))
            return;
        setYear(year);
    }
    // Page 13 becomes index 12, Recurring Events. Without a valid page, a given year still causes
    // the active page to be refreshed.
    if (page >= 1 && page <= 13)
        activatePage(page - 1);
    else if (year > 1900)
        refreshActivePage();
}

void CCalendarSheet::dateChanged()
{
    updateTodayText();
    updateTabIcons();
    for (CCalendarTemplate *p : m_months)
        p->markForReload();
}

// close() delivers the close event before it returns, so the flag is set exactly while
// saveOnLeave() decides between a message and the log.
void CCalendarSheet::closeQuietly()
{
    m_quiet = true;
    close();
    m_quiet = false;
}

// Goes by the window's real flag, not by the check mark, and then sets the mark to match.
void CCalendarSheet::toggleAlwaysOnTop()
{
    const bool on = !(windowFlags() & Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (QAction *a = menuAction(MenuAlwaysOnTop))
        a->setChecked(on);
    // Changing a window flag hides the window in Qt, so it has to be shown again. The placement is
    // not restored a second time, as m_shown is already set.
    show();
}

// Reached from both closeEvent() and the destructor; the flag lets only the first of them save
// until showEvent() clears it.
void CCalendarSheet::saveOnLeave()
{
    if (m_saved)
        return;
    m_saved = true;
    auto &record = m_context->config().record;
    // Stored counting from 1, so 1 to 12 are months and 13 is the Recurring Events page.
    record.LastMonth = static_cast<std::uint16_t>(activePage() + 1);
    // Comes before save(), so that text still being edited is included in what is written.
    if (CCalendarTemplate *page = activeMonthPage())
        page->commitComment();
    if (m_context->comments().save() == CommentSave::Failed) {
        if (m_quiet)
            qWarning("Vantorel Calendar: %s The comments typed since the last save are lost.",
                     CommentMessage::CouldNotCreate);
        else
            showMessage(CommentMessage::CouldNotCreate);
    }
    // Uses the last normal rectangle, even if the window is maximized or minimized now. QRect's
    // right and bottom are the last pixel inside, hence the + 1: left 100 and width 640 give
    // right() 739 and a stored edge of 740.
    const StoredPlacement placement = placementToSave(
        m_maximized, isMinimized(), {m_rect.left(), m_rect.top(), m_rect.right() + 1, m_rect.bottom() + 1});
    if (!writePlacement(m_context->registry(), placement))
        qWarning("the calendar window's place could not be stored");
}

// The window closes even if something could not be saved; a failure is reported but does not hold
// it open.
void CCalendarSheet::closeEvent(QCloseEvent *event)
{
    saveOnLeave();
    event->accept();
}

void CCalendarSheet::hideEvent(QHideEvent *event)
{
    // Spontaneous hides come from the window system, for instance on minimizing, and do not count
    // as leaving the page.
    if (!event->spontaneous())
        m_context->config().record.LastMonth = static_cast<std::uint16_t>(activePage() + 1);
    QWidget::hideEvent(event);
}

void CCalendarSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The place is restored on the first show only; later shows keep the place the window has. The
    // flag is set beforehand so that rememberRect() already works during the restore.
    if (!m_shown) {
        m_shown = true;
        restorePlacement();
    }
    m_saved = false;
    if (QPushButton *close = button(IdClose))
        close->setFocus();
}

// Centres the window first, 5 pixels above the middle, so there is a usable place when nothing was
// stored or the stored one is not taken.
void CCalendarSheet::restorePlacement()
{
    const auto stored = readPlacement(m_context->registry());
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect centre = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry());
        move(centre.topLeft() - QPoint(0, 5));
    }
    m_rect = geometry();
    if (!stored || !screen)
        return;
    const ScreenSize sizes{screen->availableGeometry().width(), screen->availableGeometry().height(),
                           screen->virtualGeometry().width(), screen->virtualGeometry().height()};
    // The edges are handed over as one past the last pixel, the same form in which saveOnLeave()
    // stores them.
    const QRect g = geometry();
    const PlacementChoice choice = placementToRestore(*stored, {g.left(), g.top(), g.right() + 1, g.bottom() + 1},
                                                      sizes);
    // m_rect keeps the centred rectangle here, which is what gets saved if the window is never put
    // back to normal size.
    if (choice.maximize) {
        showMaximized();
        return;
    }
    if (choice.rect) {
        const SheetRect &r = *choice.rect;
        // Right minus left is the full width because the right edge is exclusive. A stored width
        // of 200 would be raised to 360.
        setGeometry(r.left, r.top, std::max(kMinimumSide, r.right - r.left), std::max(kMinimumSide, r.bottom - r.top));
        m_rect = geometry();
    }
}

// Ignores maximized, minimized and full-screen geometry, so m_rect holds the last normal place.
// Geometry from before the first show is left out as well.
void CCalendarSheet::rememberRect()
{
    if (m_shown && !isMaximized() && !isMinimized() && !isFullScreen())
        m_rect = geometry();
}

void CCalendarSheet::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    rememberRect();
}

void CCalendarSheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rememberRect();
    if (CCalendarTemplate *page = activeMonthPage())
        page->markForReload();
}

void CCalendarSheet::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A normal window being minimized matches neither branch, so the tab bar and buttons stay as
    // they are until it comes back.
    if (event->type() == QEvent::WindowStateChange) {
        if (isMaximized())
            applyMaximized(true);
        else if (!isMinimized())
            applyMaximized(false);
    } else if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (CCalendarTemplate *page = activeMonthPage())
            page->markForReload();
    }
}

// Swaps the tab bar for the four navigation buttons, or back. Returns early if nothing changed,
// since state changes also arrive for other reasons. It uses the buttons without a null check, so
// buildButtons() must have made all four.
void CCalendarSheet::applyMaximized(bool maximized)
{
    if (maximized == m_maximized)
        return;
    m_maximized = maximized;
    m_tabs->tabBar()->setVisible(!maximized);
    for (int id : {IdPreviousYear, IdPreviousPage, IdNextPage, IdNextYear})
        button(id)->setVisible(maximized);
    for (CCalendarTemplate *page : m_months)
        page->setSheetMaximized(maximized);
    updateTexts();
    // The navigation buttons have just been hidden and one of them may have had the focus, so it
    // is moved to a button that stays visible.
    if (!maximized)
        button(IdClose)->setFocus();
    update();
}

void CCalendarSheet::paintWallpaperOn(QPainter &p, QWidget *target)
{
    const auto &record = m_context->config().record;
    if (!record.WallpaperOn || !m_context->wallpaper().isLoaded())
        return;
    p.save();
    // Shifts the painter so that the sheet's corner is the origin. For a target at (4, 60) in the
    // sheet the shift is (-4, -60); painting the sheet's whole rectangle then puts the matching
    // part under the target, and the picture runs on across neighbouring widgets.
    p.translate(-target->mapTo(this, QPoint(0, 0)));
    paintWallpaper(p, rect(), m_context->wallpaper(), record.WallpaperPosition, colourFromRef(record.BackgroundColor));
    p.restore();
}

void CCalendarSheet::paintEvent(QPaintEvent *)
{
    if (!m_shown || !m_context->wallpaperOn())
        return;
    QPainter p(this);
    paintWallpaperOn(p, this);
}

} // namespace vt
