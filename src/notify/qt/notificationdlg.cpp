/*
 * Shows notification entries one at a time in a modeless dialog, where the user can page through
 * them, snooze one or remove its occasion. The list in m_list holds the current position; paging
 * and adding change it first, then refresh the texts with showCurrent() and the buttons with
 * updateButtons(). Snoozing and removing act on the current entry and, once stored, tell the owner
 * through signals and optional callbacks. A timer repeats the sound until done() empties the list
 * and stops it.
 */
#include "notify/qt/notificationdlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "notify/occasionremoval.h"
#include "notify/snoozerequest.h"
#include "platform/messagebox.h"
#include "platform/qt/qtstrings.h"

namespace vt {
namespace {

// Gives each control its decimal id as object name, so findChild can look it up by number.
QString idName(int id)
{
    return QString::number(id);
}

} // namespace

CNotificationDlg::CNotificationDlg(NotificationDlgServices services, NotificationDlgSettings settings, QWidget *parent)
    : QDialog(parent), m_services(std::move(services)), m_settings(std::move(settings))
{
    setWindowTitle(QString::fromLatin1(kTitle));
    setModal(false);
    // Closing only hides the dialog; the object lives on until its parent or owner deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(idName(IdText));
    m_text->setReadOnly(true);
    m_text->setFont(m_settings.messageFont);
    m_text->setMinimumSize(340, 90);
    m_caption = new QLabel(this);
    m_caption->setObjectName(idName(IdCaption));

    m_snooze = new QPushButton(tr("Snooze"), this);
    m_snooze->setObjectName(idName(IdSnooze));
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(idName(IdSnoozeAmount));
    m_amount->setMaxLength(3);
    m_amount->setFixedWidth(48);
    m_minutes = new QRadioButton(tr("minute(s)"), this);
    m_minutes->setObjectName(idName(IdMinutes));
    m_hours = new QRadioButton(tr("hour(s)"), this);
    m_hours->setObjectName(idName(IdHours));
    // The ids 0 and 1 match the values of snoozeUnit.
    auto *units = new QButtonGroup(this);
    units->addButton(m_minutes, 0);
    units->addButton(m_hours, 1);
    m_remove = new QPushButton(tr("Remove occasion from database"), this);
    m_remove->setObjectName(idName(IdRemove));
    m_previous = new QPushButton(tr("< &Previous"), this);
    m_previous->setObjectName(idName(IdPrevious));
    m_next = new QPushButton(tr("&Next >"), this);
    m_next->setObjectName(idName(IdNext));
    auto *ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(idName(IdOk));
    // Enter in the amount field therefore dismisses the window; it does not snooze.
    ok->setDefault(true);

    auto *snoozeRow = new QHBoxLayout;
    snoozeRow->addWidget(m_snooze);
    snoozeRow->addWidget(m_amount);
    snoozeRow->addWidget(m_minutes);
    snoozeRow->addWidget(m_hours);
    snoozeRow->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_remove);
    buttons->addStretch();
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_caption);
    layout->addLayout(snoozeRow);
    layout->addLayout(buttons);

    // Any stored unit other than 1 selects minutes.
    m_amount->setText(QString::number(m_settings.snoozeAmount));
    (m_settings.snoozeUnit == 1 ? m_hours : m_minutes)->setChecked(true);

    connect(m_snooze, &QPushButton::clicked, this, &CNotificationDlg::snooze);
    connect(m_remove, &QPushButton::clicked, this, &CNotificationDlg::removeOccasion);
    connect(m_previous, &QPushButton::clicked, this, [this] {
        m_list.previous();
        showCurrent();
        updateButtons();
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        m_list.next();
        showCurrent();
        updateButtons();
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    m_repeat = new QTimer(this);
    m_repeat->setObjectName(QStringLiteral("repeatTimer"));
    connect(m_repeat, &QTimer::timeout, this, &CNotificationDlg::repeatSound);
    // The timer only starts with a positive period, and its first tick comes a full period later,
    // so opening the window plays nothing here.
    if (m_services.currentSound) {
        if (const int period = soundRepeatIntervalMs(m_services.currentSound().repeatMinutes); period > 0)
            m_repeat->start(period);
    }
    updateButtons();
}

CNotificationDlg::~CNotificationDlg() = default;

// Only the contents are refreshed; showing or raising the window is left to the caller.
void CNotificationDlg::addEntry(NotificationEntry entry)
{
    m_list.add(std::move(entry));
    showCurrent();
    updateButtons();
}

void CNotificationDlg::showCurrent()
{
    // The typed snooze amount stays as it is; only the entry's texts change.
    const auto *e = m_list.current();
    m_text->setPlainText(e ? fromCp1252(e->text) : QString());
    m_caption->setText(e ? fromCp1252(shownCaption(*e)) : QString());
}

// Without a current entry, Remove and Snooze keep their last state; a click then does nothing,
// because both handlers return early.
void CNotificationDlg::updateButtons()
{
    if (m_list.current()) {
        m_remove->setEnabled(m_list.canRemove());
        m_snooze->setEnabled(m_list.canSnooze());
    }
    m_previous->setEnabled(m_list.hasPrevious());
    m_next->setEnabled(m_list.hasNext());
}

// Snoozes with the amount and unit now in the controls. updateButtons() has to run before the
// isEnabled() test, which would otherwise reflect the entry shown before. An index that select()
// refuses changes nothing.
void CNotificationDlg::snoozeEntryAt(std::size_t index)
{
    if (!m_list.select(index))
        return;
    showCurrent();
    updateButtons();
    if (m_snooze->isEnabled())
        snooze();
}

void CNotificationDlg::snooze()
{
    auto *e = m_list.current();
    if (!e)
        return;
    const auto amount = parseSnoozeAmount(toCp1252(m_amount->text()));
    if (!amount) {
        showMessage(SnoozeMessage::NotANumber);
        m_amount->setFocus();
        return;
    }
    const int unit = m_hours->isChecked() ? 1 : 0;
    // The unit is kept even if storing fails, the amount only after success. With 10 minutes saved
    // and 2 hours entered, the first signal carries (10, 1) and the second, after storing, (2, 1).
    m_settings.snoozeUnit = unit;
    emit snoozeSettingsChanged(m_settings.snoozeAmount, unit);
    const std::int64_t now = m_services.clock ? m_services.clock->now() : systemClock().now();
    const auto result = snoozeEntryFor(m_services.userFolder, *e, *amount,
                                       unit == 1 ? SnoozeUnit::Hours : SnoozeUnit::Minutes, now);
    if (!result.stored) {
        showMessage(result.message);
        return;
    }
    m_settings.snoozeAmount = *amount;
    emit snoozeSettingsChanged(*amount, unit);
    // The index must be read before accept(), since done() clears the list.
    emit entrySnoozed(m_list.currentIndex());
    if (m_services.postReload)
        m_services.postReload();
    // The window stays open on the same entry while any entry can still be snoozed.
    if (m_list.anySnoozable()) {
        showCurrent();
        updateButtons();
    } else {
        accept();
    }
}

// The entry stays in the list after its occasion is removed, so only the buttons need refreshing.
// The pointer from m_list is used again for reloadDay, so postReload must not change the list.
void CNotificationDlg::removeOccasion()
{
    auto *e = m_list.current();
    if (!e)
        return;
    const auto result = removeOccasionOf(*e);
    if (!result.removed) {
        showMessage(result.message);
        return;
    }
    updateButtons();
    if (m_services.postReload)
        m_services.postReload();
    if (m_services.reloadDay)
        m_services.reloadDay(*e);
}

void CNotificationDlg::repeatSound()
{
    if (!m_services.currentSound)
        return;
    // Settings are fetched anew on each tick, so a change from 5 to 2 minutes is noticed at the
    // next 5-minute tick. An unchanged period must not restart the timer.
    const NotificationSound sound = m_services.currentSound();
    // A period changed in the options since the last tick takes over; a
    // repeat turned off keeps the timer so that turning it on again counts.
    if (const int period = soundRepeatIntervalMs(sound.repeatMinutes); period > 0 && period != m_repeat->interval())
        m_repeat->start(period);
    // Without an isSuspended callback, the program counts as not suspended.
    const bool suspended = m_services.isSuspended && m_services.isSuspended();
    if (repeatPlaysSound(sound, suspended) && m_services.sound)
        m_services.sound->playFile(sound.soundFile);
}

// accept() and reject() both end here. The signal comes last, so its receivers find the window
// hidden, the list empty and the timer stopped. Entry pointers taken earlier are invalid
// afterwards.
void CNotificationDlg::done(int result)
{
    // Dismissed: the entries go, the window is not used again.
    m_list.clear();
    m_repeat->stop();
    QDialog::done(result);
    emit dismissed();
}

} // namespace vt
