/*
 * Shows help pages in one shared text browser. ShowHelpTopic() resolves the topic to a file, then
 * either shows it through instance() or reports where the help was expected. The window deletes
 * itself on close; the static QPointer then reads null, so existing() returns null and the next
 * topic makes a new window.
 */
#include "shell/helpwindow.h"

#include <QPointer>
#include <QUrl>

#include "platform/messagebox.h"
#include "settings/configuration.h"
#include "shell/helptopics.h"

namespace vt {
namespace {

QPointer<CHelpWindow> &theWindow()
{
    static QPointer<CHelpWindow> window;
    return window;
}

} // namespace

CHelpWindow::CHelpWindow()
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QString::fromLatin1(kTitle));
    setAttribute(Qt::WA_DeleteOnClose);
    setOpenExternalLinks(true);
    resize(640, 520);
}

CHelpWindow &CHelpWindow::instance()
{
    auto &w = theWindow();
    if (!w)
        w = new CHelpWindow;
    return *w;
}

CHelpWindow *CHelpWindow::existing()
{
    return theWindow().data();
}

void CHelpWindow::showPage(const std::filesystem::path &page)
{
    setSource(QUrl::fromLocalFile(QString::fromStdString(page.string())));
    show();
    raise();
    activateWindow();
}

std::filesystem::path helpFolder()
{
    return InstallPaths::detect().resources / "help";
}

bool ShowHelpTopic(std::string_view topic)
{
    return ShowHelpTopic(topic, helpFolder());
}

bool ShowHelpTopic(std::string_view topic, const std::filesystem::path &folder)
{
    const auto page = helpTopicPage(folder, topic);
    // With an error_code the check does not throw; a file system error counts as a missing page.
    std::error_code ec;
    if (!page || !std::filesystem::is_regular_file(*page, ec)) {
        showMessage(helpMissingMessage(folder));
        return false;
    }
    CHelpWindow::instance().showPage(*page);
    return true;
}

} // namespace vt
