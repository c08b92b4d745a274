/*
 * Fills the pages from one state, m_shown, and turns Save into three steps: check, gather, commit.
 * The constructor makes the pages from the entries and loads them. When the page that chooses the
 * user emits userShown, showUser() fetches that user's state into m_shown and loads the other
 * pages from it. save() ends at the first page that refuses or when the commit fails, and the
 * dialog then stays open.
 */
#include "settings/qt/settingssheet.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/messagebox.h"
#include "platform/qt/qtstrings.h"
#include "settings/qt/extendedoptionspage.h"
#include "settings/qt/occasionoptionspage.h"
#include "settings/qt/settingsservices.h"
#include "settings/settingscommit.h"

namespace vt {

CSettingsSheet::CSettingsSheet(SettingsServices &services, std::vector<PageEntry> pages, QWidget *parent)
    : QDialog(parent), m_services(services), m_entries(std::move(pages)), m_shown(services.config)
{
    setWindowTitle(QString::fromLatin1(kTitle));
    setObjectName(QStringLiteral("CSettingsSheet"));
    m_tabs = new QTabWidget(this);
    m_tabs->setAccessibleName(tr("Settings pages"));
    for (const PageEntry &entry : m_entries) {
        CSettingsPage *page = entry.make(m_tabs);
        m_pages.push_back(page);
        m_tabs->addTab(page, entry.caption);
        // CSettingsPage declares no userShown signal, so the connection is made by name. The slot
        // drops the argument and finds the page through sender().
        if (entry.shownUserState)
            connect(page, SIGNAL(userShown(QString)), this, SLOT(showUser()));
    }
    // Every page holds its values before the first is seen; Save relies on it.
    loadPages(nullptr);

    auto *buttons = new QDialogButtonBox(this);
    m_save = buttons->addButton(tr("Save"), QDialogButtonBox::AcceptRole);
    m_save->setObjectName(QStringLiteral("1"));
    m_save->setDefault(true);
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("2"));
    m_help = buttons->addButton(QDialogButtonBox::Help);
    m_help->setObjectName(QStringLiteral("9"));
    for (QPushButton *button : {m_save, cancel, m_help})
        button->setAccessibleName(button->text().remove(QLatin1Char('&')));
    connect(m_save, &QPushButton::clicked, this, &CSettingsSheet::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_help, &QPushButton::clicked, this, &CSettingsSheet::requestHelp);
    auto *f1 = new QShortcut(QKeySequence::HelpContents, this);
    connect(f1, &QShortcut::activated, this, &CSettingsSheet::requestHelp);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
}

int CSettingsSheet::pageCount() const
{
    return static_cast<int>(m_pages.size());
}

CSettingsPage *CSettingsSheet::page(int index) const
{
    // An index outside the pages gives nullptr: with five pages, both -1 and 5 do.
    return index >= 0 && index < pageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

bool CSettingsSheet::previewingOtherUser() const
{
    return m_shown.currentUser != m_services.config.currentUser;
}

void CSettingsSheet::loadPages(const CSettingsPage *except)
{
    // From the last page to the first, as the sheet activates them.
    for (auto it = m_pages.rbegin(); it != m_pages.rend(); ++it) {
        // The page that chose the user has already loaded itself; with nullptr no page is skipped.
        if (*it == except)
            continue;
        (*it)->load(m_shown);
        // Set on each pass, so the flag is also cleared when the choice returns to the current
        // user.
        if (auto *occasions = dynamic_cast<CMoreOptions *>(*it))
            occasions->setPreviewingOtherUser(previewingOtherUser());
    }
}

void CSettingsSheet::showUser()
{
    auto *chooser = dynamic_cast<CSettingsPage *>(sender());
    // m_pages and m_entries are filled in step, so one index finds both the sending page and its
    // shownUserState.
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i] != chooser || !m_entries[i].shownUserState)
            continue;
        // Only a copy is loaded; the running state and the files stay as
        // they are until Save.
        m_shown = m_entries[i].shownUserState(chooser);
        // previewingOtherUser() compares against m_shown, so the new state has to be in place
        // before the pages load.
        loadPages(chooser);
        return;
    }
}

void CSettingsSheet::requestHelp()
{
    // The button and F1 both end here; the topic is that of the tab in front.
    if (auto *page = dynamic_cast<CSettingsPage *>(m_tabs->currentWidget()))
        emit helpRequested(page->helpTopic());
}

bool CSettingsSheet::save()
{
    for (CSettingsPage *page : m_pages) {
        CSettingsPage::Problem problem;
        if (page->check(problem))
            continue;
        // The page comes to the front before the message, so the user sees what the message is
        // about.
        m_tabs->setCurrentWidget(page);
        showMessage(toCp1252(problem.message));
        if (problem.focus) {
            problem.focus->setFocus();
            // With the refused text selected, typing replaces it.
            if (auto *edit = qobject_cast<QLineEdit *>(problem.focus))
                edit->selectAll();
        }
        return false;
    }

    // The current user's settings start from the running state as it is
    // now, so what changed meanwhile without a page (the snooze amount, the
    // last shared notification) is kept; another user's from that user's
    // own record.
    SettingsChanges changes;
    changes.state = previewingOtherUser() ? m_shown : m_services.config;
    // The pages write to one state in tab order, so a later page wins where two set the same
    // field. Category names and desktop notifications travel beside the state and are fetched from
    // their pages here.
    for (CSettingsPage *page : m_pages) {
        page->apply(changes.state);
        if (auto *occasions = dynamic_cast<CMoreOptions *>(page))
            changes.categoryNames = categoryNameChanges(occasions->values());
        else if (auto *extended = dynamic_cast<CExtendedOptions *>(page))
            changes.desktopNotifications = extended->desktopNotifications();
    }
    if (!commitSettings(m_services.config, std::move(changes), m_services.env))
        return false;
    // Receivers of saved() run after the commit but before the dialog closes.
    emit saved();
    accept();
    return true;
}

} // namespace vt
