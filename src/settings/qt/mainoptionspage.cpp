/*
 * Builds the settings page for start-up, the calendar's week and year, the tray tip and the sound
 * and dialog of an occasion. load() fills the controls from a ConfigState, values() collects them
 * again, and check() and apply() both work on what values() returns. The sound controls depend on
 * each other in a chain: soundClicked() calls notificationClicked(), which calls repeatClicked(),
 * so a change at one link settles those after it. Whether the repeat box is enabled is part of its
 * meaning, as values() counts it only when it is both ticked and enabled.
 */
#include "settings/qt/mainoptionspage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/messagebox.h"
#include "platform/qt/qtstrings.h"
#include "rules/names.h"
#include "settings/extendedoptions.h"
#include "settings/qt/pagecontrols.h"
#include "settings/qt/settingsservices.h"

namespace vt {

// Creates the controls, lays them out and connects them; they hold no settings until load() is
// called. The services are kept as a reference and must outlive the page.
CCalendarSettings::CCalendarSettings(const SettingsServices &services, QWidget *parent)
    : CSettingsPage(parent), m_services(services)
{
    setObjectName(QStringLiteral("142"));
    setAccessibleName(tr("Main Options"));

    auto *calendarGroup = new QGroupBox(tr("Calendar settings"), this);
    m_runAtStartup = makeCheckBox(calendarGroup, IdRunAtStartup, tr("Start this program when Windows® starts"));
    m_showCalendar = makeCheckBox(calendarGroup, IdShowCalendarAtStart,
                                  tr("Display the calendar when this program starts"));
    m_viewMonth = makeCheckBox(calendarGroup, IdViewCurrentMonth, tr("&View the current month on startup"));
    m_allowRecurring = makeCheckBox(calendarGroup, IdAllowRecurring, tr("Allow recurring occasions"));
    // Hidden and disabled, yet still filled by load() and read by values(), so the stored setting
    // passes through the page unchanged.
    m_allowRecurring->setVisible(false);
    m_allowRecurring->setEnabled(false);
    m_showTodo = makeCheckBox(calendarGroup, IdShowTodoTab, tr("Show to-do list tab"));
    // The row reads as a sentence: this box, then "Highlight" or "Outline", then "the current
    // day". The box has no caption of its own, so the accessible name tells a screen reader what
    // it does.
    m_markToday = makeCheckBox(calendarGroup, IdMarkToday, QString());
    m_markToday->setAccessibleName(tr("Mark the current day"));
    m_highlight = makeCheckBox(calendarGroup, IdHighlight, tr("Highlight"));
    m_highlight->setAccessibleName(tr("Outline instead of highlight"));
    m_weekStart = makeCombo(calendarGroup, IdWeekStart, tr("Weeks begin on:"));
    // Days 1 to 7 land on indexes 0 to 6, and it is the index that is loaded and saved as
    // weekStartDay. The order of the entries must therefore not change.
    for (int day = 1; day <= 7; ++day)
        m_weekStart->addItem(fromCp1252(trimmedName(WeekdayName(day, 0))));
    m_year = makeEdit(calendarGroup, IdYear, tr("Year to view:"), 4);
    // Serves only as a pair of arrows beside the year field. Its own digits are made transparent
    // and its width is cut down to little more than the arrows, while the year is read from
    // m_year.
    m_yearSpin = new QSpinBox(calendarGroup);
    m_yearSpin->setObjectName(controlName(IdYearSpin));
    m_yearSpin->setAccessibleName(tr("Year up or down"));
    m_yearSpin->setRange(kMinDisplayedYear, kMaxDisplayedYear);
    m_yearSpin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    m_yearSpin->setMaximumWidth(m_yearSpin->sizeHint().height() + 4);
    m_yearSpin->setStyleSheet(QStringLiteral("QSpinBox { color: transparent; }"));
    m_viewYear = makeCheckBox(calendarGroup, IdViewCurrentYear, tr("View the current year on startup."));
    m_trayTip = makeEdit(calendarGroup, IdTrayTip, tr("System tray tip format:"));

    auto *todayRow = new QHBoxLayout;
    todayRow->addWidget(m_markToday);
    todayRow->addWidget(m_highlight);
    todayRow->addWidget(new QLabel(tr("the current day"), calendarGroup));
    todayRow->addStretch();
    auto *grid = new QGridLayout;
    grid->addWidget(makeLabel(calendarGroup, tr("Weeks begin on:"), m_weekStart), 0, 0);
    grid->addWidget(m_weekStart, 0, 1, 1, 2);
    grid->addWidget(makeLabel(calendarGroup, tr("Year to view:"), m_year), 1, 0);
    grid->addWidget(m_year, 1, 1);
    grid->addWidget(m_yearSpin, 1, 2);
    grid->addWidget(m_viewYear, 2, 0, 1, 3);
    grid->addWidget(makeLabel(calendarGroup, tr("System tray tip format:"), m_trayTip), 3, 0);
    grid->addWidget(m_trayTip, 3, 1, 1, 2);
    auto *calendarLayout = new QVBoxLayout(calendarGroup);
    for (QWidget *w : {static_cast<QWidget *>(m_runAtStartup), static_cast<QWidget *>(m_showCalendar),
                       static_cast<QWidget *>(m_viewMonth), static_cast<QWidget *>(m_allowRecurring),
                       static_cast<QWidget *>(m_showTodo)})
        calendarLayout->addWidget(w);
    calendarLayout->addLayout(todayRow);
    calendarLayout->addLayout(grid);

    auto *eventGroup = new QGroupBox(tr("Event settings"), this);
    m_showNotification = makeCheckBox(eventGroup, IdShowNotification,
                                      tr("&Display a notification dialog when an occasion occurs"));
    m_playSound = makeCheckBox(eventGroup, IdPlaySound, tr("&Play a sound"));
    // The width less one is also the limit pickSound() checks a chosen path against; keep the two
    // alike.
    m_soundFile = makeEdit(eventGroup, IdSoundFile, tr("Sound file"), ConfigRecord::kSoundFileWidth - 1);
    m_soundButton = makeButton(eventGroup, IdSoundButton, QString(), tr("Choose a sound file"));
    m_soundButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_repeat = makeCheckBox(eventGroup, IdRepeatSound, tr("Play the sound after the dialog is open every "));
    m_minutes = makeEdit(eventGroup, IdRepeatMinutes, tr("Minutes between sounds"), 3);
    m_minutes->setMaximumWidth(50);
    m_minutesLabel = new QLabel(tr("minutes"), eventGroup);
    m_minutesLabel->setObjectName(controlName(IdMinutesLabel));
    auto *soundRow = new QHBoxLayout;
    soundRow->addWidget(m_playSound);
    soundRow->addWidget(m_soundFile, 1);
    soundRow->addWidget(m_soundButton);
    auto *repeatRow = new QHBoxLayout;
    repeatRow->addWidget(m_repeat);
    repeatRow->addWidget(m_minutes);
    repeatRow->addWidget(m_minutesLabel);
    repeatRow->addStretch();
    auto *eventLayout = new QVBoxLayout(eventGroup);
    eventLayout->addWidget(m_showNotification);
    eventLayout->addLayout(soundRow);
    eventLayout->addLayout(repeatRow);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(calendarGroup);
    layout->addWidget(eventGroup);
    layout->addStretch();

    // clicked is not sent by setChecked(), so load() can set the boxes in sequence without running
    // the handlers on a half-filled page.
    connect(m_playSound, &QCheckBox::clicked, this, &CCalendarSettings::soundClicked);
    connect(m_showNotification, &QCheckBox::clicked, this, &CCalendarSettings::notificationClicked);
    connect(m_repeat, &QCheckBox::clicked, this, &CCalendarSettings::repeatClicked);
    connect(m_highlight, &QCheckBox::clicked, this, &CCalendarSettings::highlightClicked);
    connect(m_soundButton, &QPushButton::clicked, this, &CCalendarSettings::pickSound);
    // Copies each new spin value into the year field, which is the one values() reads.
    connect(m_yearSpin, &QSpinBox::valueChanged, this, [this](int year) { m_year->setText(QString::number(year)); });
}

// Fills the page from the state. Boxes, texts and m_storedMinutes come first, because the closing
// call to soundClicked() works out the enabled states from them.
void CCalendarSettings::load(const ConfigState &state)
{
    const MainOptionsValues v = loadMainOptions(state);
    m_runAtStartup->setChecked(v.runAtStartup);
    m_showCalendar->setChecked(v.showCalendarAtStart);
    m_viewMonth->setChecked(v.viewCurrentMonthAtStart);
    m_allowRecurring->setChecked(v.allowRecurring);
    m_showTodo->setChecked(v.showTodoTab);
    m_markToday->setChecked(v.markToday);
    m_highlight->setChecked(v.outlineToday);
    // setChecked() does not run the click handler, so the caption is matched to the loaded state
    // here.
    highlightClicked();
    m_weekStart->setCurrentIndex(v.weekStartDay);
    {
        // setValue() forces the year into the spin box's range. Blocking its signal keeps that
        // number out of m_year, whose text comes from the loaded values; the block ends with these
        // braces, so the arrows work afterwards.
        const QSignalBlocker quiet(m_yearSpin);
        m_yearSpin->setValue(state.DisplayedYear);
    }
    m_year->setText(fromCp1252(v.year));
    m_viewYear->setChecked(v.viewCurrentYearAtStart);
    m_trayTip->setText(fromCp1252(v.trayTipFormat));
    m_showNotification->setChecked(v.showNotificationDialog);
    m_playSound->setChecked(v.playSound);
    m_soundFile->setText(fromCp1252(v.soundFile));
    // Must be set before soundClicked() runs, since repeatClicked() falls back on it when it puts
    // the minutes back.
    m_storedMinutes = state.record.SoundRepeatMinutes;
    m_repeat->setChecked(v.repeatSound);
    m_minutes->setText(QString::number(m_storedMinutes));
    soundClicked();
}

// Entry to the chain: the sound file and its button follow the sound box, then the repeat controls
// are settled.
void CCalendarSettings::soundClicked()
{
    m_soundFile->setEnabled(m_playSound->isChecked());
    m_soundButton->setEnabled(m_playSound->isChecked());
    notificationClicked();
}

// Repeating needs both a sound and an open dialog. The repeat box is only disabled, not unticked,
// so its tick is back in force when both are on again.
void CCalendarSettings::notificationClicked()
{
    const bool both = m_playSound->isChecked() && m_showNotification->isChecked();
    m_repeat->setEnabled(both);
    m_minutesLabel->setEnabled(both);
    repeatClicked();
}

// Shows 0 minutes while repeating is off and brings the loaded number back when it is turned on.
// With 5 loaded, unticking gives "0" and ticking again gives "5"; a 10 typed in between is
// replaced by that 5. A text other than "0" is kept, so a typed number survives calls made while
// repeating stays on.
void CCalendarSettings::repeatClicked()
{
    const bool on = m_repeat->isChecked() && m_repeat->isEnabled();
    m_minutes->setEnabled(on);
    if (!on)
        m_minutes->setText(QStringLiteral("0"));
    else if (m_minutes->text() == QLatin1String("0"))
        m_minutes->setText(QString::number(m_storedMinutes));
}

void CCalendarSettings::highlightClicked()
{
    m_highlight->setText(m_highlight->isChecked() ? tr("Outline") : tr("Highlight"));
}

// An empty name means the dialog was cancelled. A path that pathForField() refuses is reported and
// the old sound file stays in place.
void CCalendarSettings::pickSound()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Open"), m_soundFile->text(),
                                                      tr("Wave Files (*.wav);;All Files (*.*)"));
    if (file.isEmpty())
        return;
    if (!pathForField(file.toStdString(), ConfigRecord::kSoundFileWidth - 1)) {
        showMessage(kPathRefused);
        return;
    }
    m_soundFile->setText(file);
}

// Year and minutes are passed on as the typed text and not as numbers, which leaves it to
// checkMainOptions() to judge them.
MainOptionsValues CCalendarSettings::values() const
{
    MainOptionsValues v;
    v.runAtStartup = m_runAtStartup->isChecked();
    v.showCalendarAtStart = m_showCalendar->isChecked();
    v.viewCurrentMonthAtStart = m_viewMonth->isChecked();
    v.allowRecurring = m_allowRecurring->isChecked();
    v.showTodoTab = m_showTodo->isChecked();
    v.markToday = m_markToday->isChecked();
    v.outlineToday = m_highlight->isChecked();
    v.weekStartDay = m_weekStart->currentIndex();
    v.year = toCp1252(m_year->text());
    v.viewCurrentYearAtStart = m_viewYear->isChecked();
    v.trayTipFormat = toCp1252(m_trayTip->text());
    v.showNotificationDialog = m_showNotification->isChecked();
    v.playSound = m_playSound->isChecked();
    v.soundFile = toCp1252(m_soundFile->text());
    // A ticked but disabled box counts as off. isEnabled() is also false while a parent widget is
    // disabled, so do not read the values with the page switched off.
    v.repeatSound = m_repeat->isChecked() && m_repeat->isEnabled();
    v.repeatMinutes = toCp1252(m_minutes->text());
    return v;
}

// Leaves the problem untouched when the values pass. Otherwise the number of the field found is
// turned into the control that should get the focus; a new field needs a case here.
bool CCalendarSettings::check(Problem &problem) const
{
    const auto found = checkMainOptions(values());
    if (!found)
        return true;
    problem.message = fromCp1252(found->message);
    switch (static_cast<MainOptionsField>(found->field)) {
    case MainOptionsField::Year: problem.focus = m_year; break;
    case MainOptionsField::RepeatMinutes: problem.focus = m_minutes; break;
    case MainOptionsField::TrayTip: problem.focus = m_trayTip; break;
    }
    return false;
}

// Does not check the values again, so check() must have passed before.
void CCalendarSettings::apply(ConfigState &state) const
{
    applyMainOptions(values(), state);
}

QString CCalendarSettings::helpTopic() const
{
    return QStringLiteral("calendar.chm::/html/cale28kz.htm");
}

} // namespace vt
