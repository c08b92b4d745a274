#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "settings/configuration.h"
#include "settings/qt/settingspage.h"

class QPushButton;
class QTabWidget;

namespace vt {

struct SettingsServices;

// "Calendar Settings ": the one place where settings are committed. Every
// page is filled from one copy of the shown user's state; Save asks every
// page to check itself, and only when all have passed gathers them into a
// copy of that state and commits it at once (commitSettings). A refused
// value keeps the sheet open on its page and field with nothing changed;
// Cancel changes nothing.
class CSettingsSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr const char *kTitle = "Calendar Settings ";

    struct PageEntry {
        QString caption;
        std::function<CSettingsPage *(QWidget *parent)> make;
        // Set for the page that chooses whose settings are shown (it emits
        // userShown(QString)): that user's state, loaded without side effects.
        std::function<ConfigState(CSettingsPage *page)> shownUserState;
    };

    CSettingsSheet(SettingsServices &services, std::vector<PageEntry> pages, QWidget *parent = nullptr);

    int pageCount() const;
    CSettingsPage *page(int index) const;
    QTabWidget *tabs() const { return m_tabs; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *helpButton() const { return m_help; }
    // The state the pages show: the current user's, or the previewed user's.
    const ConfigState &shownState() const { return m_shown; }
    bool previewingOtherUser() const;

    // Save: true when the settings were committed (the sheet then closes).
    bool save();

signals:
    void helpRequested(const QString &topic);
    // After a committed Save.
    void saved();

private slots:
    void showUser();

private:
    void loadPages(const CSettingsPage *except);
    void requestHelp();

    SettingsServices &m_services;
    std::vector<PageEntry> m_entries;
    std::vector<CSettingsPage *> m_pages;
    ConfigState m_shown;
    QTabWidget *m_tabs;
    QPushButton *m_save;
    QPushButton *m_help;
};

// The five pages in their order: Main Options, Occasion Options, Extended
// Options, Programs, Users.
std::vector<CSettingsSheet::PageEntry> standardSettingsPages(const SettingsServices &services);

} // namespace vt
