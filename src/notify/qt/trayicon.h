#pragma once

#include <QMenu>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "notify/registeredlists.h"

namespace vt {

// What the tray menu shows besides its fixed items.
struct TrayMenuState {
    bool suspended = false;
    bool todayFlag = false;         // "&Today" only when an occasion is today
    bool showTodoTab = false;       // "To-&Do List" only with the to-do page
    bool calendarAvailable = false; // the calendar window's commands
    bool todayListsAvailable = false;
    bool findAvailable = false;  // "&Find\tF3", once a Find window is part of the program
    bool printAvailable = false; // "&Print\tCtrl+P", while a calendar page can be printed
    std::vector<ProgramMenuItem> programs;
};

// Tray menu 144 ("Tray Menu") as it shows now: every command carries its id
// as object name and data. "&Open Calendar" is the default item.
void fillTrayMenu(QMenu &menu, const TrayMenuState &state);

// The tray icon: its picture by id, its tip and its menu. Where the desktop
// has no tray, the program runs on without one: the id and the tip are kept
// and the icon appears once a tray shows up (the next icon change looks).
class CTrayIcon : public QObject {
    Q_OBJECT
public:
    using TipSource = std::function<std::string()>;

    // `tip` gives the tip text each time the icon or the tip is set.
    explicit CTrayIcon(TipSource tip, QObject *parent = nullptr);
    ~CTrayIcon() override;

    // SetIconById: 0 removes the icon.
    void setIconById(int id);
    int iconId() const { return m_iconId; }
    // SetTip, and hands the tip to the shown icon when it changed.
    void refreshTip();
    const QString &tip() const { return m_tip; }
    // Whether an icon stands in a tray now.
    bool isShown() const;

    // The menu the tray shows; filled anew each time it opens.
    QMenu *menu() { return m_menu.get(); }

signals:
    void menuAboutToShow(QMenu *menu);
    // A command of the menu (its id).
    void commandChosen(int id);
    void doubleClicked();

private:
    void ensureTrayIcon();

    TipSource m_tipSource;
    int m_iconId = 0;
    QString m_tip;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
};

} // namespace vt
