/*
 * Fills the tray menu from a state struct and runs the tray icon that shows it. One menu lives as
 * long as the object; the icon object is created by setIconById the first time a tray is
 * available. When the menu is about to open, the tip is refreshed and menuAboutToShow lets a
 * listener refill the menu; a chosen action's number then goes out as commandChosen. The last tip
 * is remembered so that refreshTip can pass over an unchanged one.
 */
#include "notify/qt/trayicon.h"

#include "notify/framemessages.h"
#include "platform/qt/qtstrings.h"
#include "widgets/trayicons.h"

namespace vt {
namespace {

// The id goes in twice: as data, which the triggered handler reads back as the command number, and
// as the object name, by which findChild can locate the action.
QAction *addCommand(QMenu &menu, int id, const QString &text)
{
    QAction *a = menu.addAction(text);
    a->setObjectName(QString::number(id));
    a->setData(id);
    return a;
}

} // namespace

void fillTrayMenu(QMenu &menu, const TrayMenuState &state)
{
    menu.clear();
    // clear() leaves the submenus of the last opening as children.
    for (QMenu *sub : menu.findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
        delete sub;
    menu.setObjectName(QStringLiteral("144"));
    menu.setTitle(QStringLiteral("Tray Menu"));

    // The items in the order of the menu resource; those the state rules
    // out are left out (the calendar's own commands while the calendar
    // window is not part of the program).
    if (state.calendarAvailable) {
        menu.setDefaultAction(addCommand(menu, FrameCmd::OpenCalendar, QStringLiteral("&Open Calendar")));
        addCommand(menu, FrameCmd::RecurringEvents, QStringLiteral("&Recurring Events"));
        if (state.showTodoTab)
            addCommand(menu, FrameCmd::TodoPage, QStringLiteral("To-&Do List"));
    }
    if (state.todayListsAvailable && state.todayFlag) {
        QMenu *today = menu.addMenu(QStringLiteral("&Today"));
        today->setObjectName(QStringLiteral("Today"));
        addCommand(*today, FrameCmd::TodayAll, QStringLiteral("All"));
        addCommand(*today, FrameCmd::TodayNotifications, QStringLiteral("Notifications"));
    }
    // With no command above it this separator would come first; QMenu by default does not show
    // separators at the start.
    menu.addSeparator();
    QAction *suspend = addCommand(menu, FrameCmd::Suspend, QStringLiteral("&Suspend"));
    suspend->setCheckable(true);
    suspend->setChecked(state.suspended);
    if (!state.programs.empty()) {
        QMenu *programs = menu.addMenu(QStringLiteral("Programs"));
        programs->setObjectName(QStringLiteral("Programs"));
        for (const auto &item : state.programs) {
            if (item.id == 0)
                programs->addSeparator();
            else
                addCommand(*programs, item.id, fromCp1252(item.text));
        }
    }
    if (state.findAvailable || state.printAvailable) {
        menu.addSeparator();
        if (state.findAvailable)
            addCommand(menu, FrameCmd::Find, QStringLiteral("&Find\tF3"));
        if (state.printAvailable)
            addCommand(menu, FrameCmd::Print, QStringLiteral("&Print\tCtrl+P"));
    }
    menu.addSeparator();
    addCommand(menu, FrameCmd::About, QStringLiteral("&About ..."));
    menu.addSeparator();
    addCommand(menu, FrameCmd::Exit, QStringLiteral("Exit"));
}

CTrayIcon::CTrayIcon(TipSource tip, QObject *parent)
    : QObject(parent), m_tipSource(std::move(tip)), m_menu(std::make_unique<QMenu>())
{
    m_menu->setObjectName(QStringLiteral("144"));
    connect(m_menu.get(), &QMenu::aboutToShow, this, [this] {
        refreshTip();
        emit menuAboutToShow(m_menu.get());
    });
    connect(m_menu.get(), &QMenu::triggered, this, [this](QAction *a) {
        // A separator or an action that opens a submenu carries no data, so toInt fails and
        // nothing is emitted; id 0 is dropped as well.
        bool ok = false;
        const int id = a->data().toInt(&ok);
        if (ok && id != 0)
            emit commandChosen(id);
    });
}

CTrayIcon::~CTrayIcon()
{
    // Id 0 only hides the icon and returns before the tip source is called, so teardown does not
    // call back into the owner.
    setIconById(0);
}

bool CTrayIcon::isShown() const
{
    return m_icon && m_icon->isVisible();
}

void CTrayIcon::ensureTrayIcon()
{
    if (m_icon || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_icon = std::make_unique<QSystemTrayIcon>();
    // setContextMenu does not take ownership. m_icon is declared after m_menu and so destroyed
    // first, which keeps the pointer valid for the icon's whole life.
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        refreshTip();
        if (reason == QSystemTrayIcon::DoubleClick)
            emit doubleClicked();
    });
}

void CTrayIcon::setIconById(int id)
{
    m_iconId = id;
    if (id == 0) {
        if (m_icon)
            m_icon->hide();
        return;
    }
    m_tip = QString::fromStdString(cp1252ToUtf8(m_tipSource ? m_tipSource() : std::string()));
    // A tray that appeared since the last change gets the icon now.
    ensureTrayIcon();
    if (!m_icon)
        return;
    m_icon->setIcon(trayIconFor(id));
    m_icon->setToolTip(m_tip);
    if (!m_icon->isVisible())
        m_icon->show();
}

void CTrayIcon::refreshTip()
{
    const QString tip = QString::fromStdString(cp1252ToUtf8(m_tipSource ? m_tipSource() : std::string()));
    if (tip == m_tip)
        return;
    m_tip = tip;
    // A hidden icon gets no tip here; setIconById hands it a fresh one before showing it.
    if (m_icon && m_icon->isVisible())
        m_icon->setToolTip(m_tip);
}

} // namespace vt
