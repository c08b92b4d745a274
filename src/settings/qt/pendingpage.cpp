/*
 * Fills the page with one wrapped notice that names the caption, and keeps the help topic for
 * helpTopic().
 */
#include "settings/qt/pendingpage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vt {

CPendingPage::CPendingPage(const QString &caption, const QString &helpTopic, QWidget *parent)
    : CSettingsPage(parent), m_helpTopic(helpTopic)
{
    setAccessibleName(caption);
    auto *text = new QLabel(tr("The %1 page is coming in a later version of the calendar.").arg(caption), this);
    text->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    // The stretch takes the spare height, so the notice stays at the top.
    layout->addStretch();
}

} // namespace vt
