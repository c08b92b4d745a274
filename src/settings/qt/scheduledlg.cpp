/*
 * Edits one scheduled program. The constructor fills the controls from a ScheduleForm, readForm()
 * turns them back into one, and accept() checks it, builds the record, saves it and may offer to
 * start the program at once. test() starts the program from the same controls without saving. File
 * picking and starting go through callbacks that may be empty. A refused entry or a failed save
 * keeps the dialog open; a schedule changed elsewhere closes it as rejected.
 */
#include "settings/qt/scheduledlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/messagebox.h"
#include "platform/qt/qtstrings.h"
#include "rules/names.h"
#include "settings/pathfield.h"

namespace vt {
namespace {

// Shared by the program and parameter edits and by the pathForField() checks, so the limits stay
// the same.
constexpr int kMaxText = 255;

} // namespace

// form is kept as m_initial, the base readForm() builds on. listed may be empty; accept() then
// passes a null pointer to the save. The signals are connected only after the controls are filled,
// so opening an entry with a window state other than Normal does not raise the warning.
CScheduleDlg::CScheduleDlg(ScheduleDlgServices services, const ScheduleForm &form,
                           std::optional<ScheduledProgramRecord> listed, QWidget *parent)
    : QDialog(parent), m_services(std::move(services)), m_initial(form), m_listed(std::move(listed))
{
    setWindowTitle(tr("Schedule Settings"));
    setObjectName(QString::number(Id));

    auto named = [](QWidget *w, const QString &object, const QString &accessible) {
        w->setObjectName(object);
        w->setAccessibleName(accessible);
    };

    m_path = new QLineEdit(fromCp1252(form.programPath), this);
    // Setting the limit also cuts a text already in the edit, so a longer stored path is shortened
    // here.
    m_path->setMaxLength(kMaxText);
    named(m_path, QStringLiteral("programPath"), tr("Program"));
    auto *file = new QPushButton(this);
    file->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    named(file, QString::number(IdFileButton), tr("File Button"));
    file->setToolTip(tr("Choose the program"));
    m_parameters = new QLineEdit(fromCp1252(form.parameters), this);
    m_parameters->setMaxLength(kMaxText);
    named(m_parameters, QStringLiteral("parameters"), tr("Parameters"));
    m_windowState = new QComboBox(this);
    // The row number is stored as the window state, so the order of these texts must match the
    // WindowState values.
    m_windowState->addItems({tr("Normal"), tr("Maximized"), tr("Minimized"), tr("Hidden")});
    m_windowState->setCurrentIndex(form.windowState);
    named(m_windowState, QString::number(IdWindowState), tr("Window state:"));

    m_atLoad = new QRadioButton(tr("Start the program when Vantorel Calendar loads"), this);
    m_atLoad->setObjectName(QStringLiteral("startAtLoad"));
    m_atTime = new QRadioButton(tr("Start the program at the specified time."), this);
    m_atTime->setObjectName(QStringLiteral("startAtTime"));
    // Radio buttons with the same parent exclude each other by default. Without the two groups,
    // choosing a day mode would clear the choice between load and time.
    auto *mode = new QButtonGroup(this);
    mode->addButton(m_atLoad);
    mode->addButton(m_atTime);
    (form.runAtLoad ? m_atLoad : m_atTime)->setChecked(true);

    m_byDay = new QRadioButton(tr("Run on the selected day of the month"), this);
    m_byDay->setObjectName(QStringLiteral("byDayOfMonth"));
    m_byWeekdays = new QRadioButton(tr("Run on the selected days of the week to run"), this);
    m_byWeekdays->setObjectName(QStringLiteral("byWeekdays"));
    auto *days = new QButtonGroup(this);
    days->addButton(m_byDay);
    days->addButton(m_byWeekdays);
    (form.byWeekdays ? m_byWeekdays : m_byDay)->setChecked(true);
    m_day = new QLineEdit(QString::number(form.dayOfMonth), this);
    m_day->setMaxLength(2);
    named(m_day, QString::number(IdDay), tr("Day of the month"));

    m_runTime = new QCheckBox(tr("Run time:"), this);
    m_runTime->setObjectName(QString::number(IdRunTime));
    m_runTime->setChecked(form.hasRunTime);
    m_hour = new QLineEdit(QString::number(form.hour), this);
    m_hour->setMaxLength(2);
    named(m_hour, QString::number(IdHour), tr("Hour"));
    // Minutes are padded to two digits, so 5 shows as "05"; the hour is not padded.
    m_minute = new QLineEdit(QStringLiteral("%1").arg(form.minute, 2, 10, QLatin1Char('0')), this);
    m_minute->setMaxLength(2);
    named(m_minute, QString::number(IdMinute), tr("Minute"));
    m_amPm = new QComboBox(this);
    m_amPm->addItems({tr("AM"), tr("PM")});
    m_amPm->setCurrentIndex(form.pm ? 1 : 0);
    named(m_amPm, QString::number(IdAmPm), tr("AM or PM"));
    // In 24-hour mode the box is only hidden. It keeps its row, and readForm() still reads pm from
    // it.
    m_amPm->setVisible(!form.use24Hour);

    for (int d = 0; d < 7; ++d) {
        // WeekdayName() counts days from 1, while weekdayBit(), kWeekdayIds and m_weekdays count
        // from 0.
        auto *box = new QCheckBox(fromCp1252(trimmedName(WeekdayName(d + 1, m_services.language))), this);
        box->setObjectName(QString::number(kWeekdayIds[static_cast<std::size_t>(d)]));
        box->setChecked((form.weekdays & weekdayBit(d)) != 0);
        m_weekdays[static_cast<std::size_t>(d)] = box;
    }

    for (auto *number : {m_day, m_hour, m_minute})
        number->setMaximumWidth(number->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);

    auto *test = new QPushButton(tr("Test"), this);
    test->setObjectName(QString::number(IdTest));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));

    // Layout.
    auto *program = new QGridLayout;
    auto *pathLabel = new QLabel(tr("Program:"), this);
    pathLabel->setBuddy(m_path);
    program->addWidget(pathLabel, 0, 0);
    program->addWidget(m_path, 0, 1);
    program->addWidget(file, 0, 2);
    auto *paramLabel = new QLabel(tr("Parameters:"), this);
    paramLabel->setBuddy(m_parameters);
    program->addWidget(paramLabel, 1, 0);
    program->addWidget(m_parameters, 1, 1, 1, 2);
    auto *stateLabel = new QLabel(tr("Window state:"), this);
    stateLabel->setBuddy(m_windowState);
    program->addWidget(stateLabel, 2, 0);
    program->addWidget(m_windowState, 2, 1);

    // The controls were made as children of the dialog; laying them out in this box makes them its
    // children. findChild() in accept() searches all levels and still finds the edits.
    auto *schedule = new QGroupBox(tr("Schedule"), this);
    auto *grid = new QGridLayout(schedule);
    grid->addWidget(m_atLoad, 0, 0, 1, 4);
    grid->addWidget(m_atTime, 1, 0, 1, 4);
    auto *dayRow = new QHBoxLayout;
    dayRow->addWidget(m_byDay);
    dayRow->addWidget(m_day);
    dayRow->addStretch();
    grid->addLayout(dayRow, 2, 0, 1, 4);
    grid->addWidget(m_byWeekdays, 3, 0, 1, 4);
    auto *week = new QHBoxLayout;
    for (auto *box : m_weekdays)
        week->addWidget(box);
    grid->addLayout(week, 4, 0, 1, 4);
    auto *time = new QHBoxLayout;
    time->addWidget(m_runTime);
    time->addWidget(m_hour);
    time->addWidget(new QLabel(QStringLiteral(":"), this));
    time->addWidget(m_minute);
    time->addWidget(m_amPm);
    time->addStretch();
    grid->addLayout(time, 5, 0, 1, 4);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(test);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(program);
    layout->addWidget(schedule);
    layout->addLayout(bottom);

    // Switching a pair sends toggled from both buttons, so applyEnabling() runs twice; it works
    // from the present state alone, so the last run leaves the right result.
    for (auto *b : {m_atLoad, m_atTime, m_byDay, m_byWeekdays})
        connect(b, &QRadioButton::toggled, this, &CScheduleDlg::applyEnabling);
    connect(m_runTime, &QCheckBox::toggled, this, &CScheduleDlg::applyEnabling);
    connect(file, &QPushButton::clicked, this, &CScheduleDlg::browse);
    connect(test, &QPushButton::clicked, this, &CScheduleDlg::test);
    connect(m_windowState, &QComboBox::currentIndexChanged, this, &CScheduleDlg::windowStateChanged);
    connect(buttons, &QDialogButtonBox::accepted, this, &CScheduleDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CScheduleDlg::reject);
    // Nothing was connected while the controls were filled, so the first state has to be set by
    // hand.
    applyEnabling();
}

// Greys what the chosen mode does not use, without clearing it, so switching back brings the old
// entries back. With a start at a set time, weekdays chosen and no run time, the seven day boxes
// are enabled and the day, hour, minute and AM/PM fields are not.
void CScheduleDlg::applyEnabling()
{
    const bool scheduled = !m_atLoad->isChecked();
    m_runTime->setEnabled(scheduled);
    m_byDay->setEnabled(scheduled);
    m_byWeekdays->setEnabled(scheduled);
    m_day->setEnabled(scheduled && m_byDay->isChecked());
    const bool timed = scheduled && m_runTime->isChecked();
    m_hour->setEnabled(timed);
    m_minute->setEnabled(timed);
    m_amPm->setEnabled(timed);
    for (auto *box : m_weekdays)
        box->setEnabled(scheduled && m_byWeekdays->isChecked());
}

void CScheduleDlg::windowStateChanged(int index)
{
    // The flag is cleared before the message opens and is not set again here, so further changes
    // in the same dialog stay quiet. Choosing Normal does not use it up.
    if (index != WindowState::Normal && m_warnWindowState) {
        m_warnWindowState = false;
        showMessage(ScheduleMessage::WindowStateWarning);
    }
}

void CScheduleDlg::browse()
{
    if (!m_services.pickFile)
        return;
    const auto chosen = m_services.pickFile(tr("Open"), tr("Programs and Scripts (*.exe *.com *.vbs);;All Files (*)"));
    if (!chosen)
        return;
    // Checked before the edit is touched, so a refused file leaves the former path in place.
    if (!pathForField(chosen->toStdString(), kMaxText)) {
        showMessage(kPathRefused);
        return;
    }
    m_path->setText(*chosen);
}

// Starts from m_initial so that values without a control, such as entry, survive. On false the
// form is partly filled: the texts, modes and weekdays are set, and so are the numbers before the
// bad one. badField may be null.
bool CScheduleDlg::readForm(ScheduleForm &form, QString *badField) const
{
    form = m_initial;
    form.programPath = toCp1252(m_path->text());
    form.parameters = toCp1252(m_parameters->text());
    form.windowState = m_windowState->currentIndex();
    form.runAtLoad = m_atLoad->isChecked();
    form.byWeekdays = m_byWeekdays->isChecked();
    form.hasRunTime = m_runTime->isChecked();
    form.pm = m_amPm->currentIndex() == 1;
    // Rebuilt from zero, as the copy of m_initial still holds the old bits and a cleared box would
    // otherwise stay set.
    form.weekdays = 0;
    for (int d = 0; d < 7; ++d) {
        if (m_weekdays[static_cast<std::size_t>(d)]->isChecked())
            form.weekdays |= weekdayBit(d);
    }
    const struct {
        QLineEdit *edit;
        int *value;
    } numbers[] = {{m_day, &form.dayOfMonth}, {m_hour, &form.hour}, {m_minute, &form.minute}};
    // Day, hour and minute are read in this order, and the first bad one is reported. Greyed edits
    // are read too, so each must hold an integer. " 7 " gives 7, while an empty text fails; ranges
    // are left to checkScheduleForm().
    for (const auto &n : numbers) {
        bool ok = false;
        const int v = n.edit->text().trimmed().toInt(&ok);
        if (!ok) {
            // The object name lets accept() find the edit again and put the focus on it.
            if (badField)
                *badField = n.edit->objectName();
            return false;
        }
        *n.value = v;
    }
    return true;
}

void CScheduleDlg::test()
{
    ScheduleForm form;
    // The result can be ignored: the path, parameters and window state are read before the
    // numbers, so a bad hour does not prevent a test.
    readForm(form);
    ScheduledProgramRecord r;
    r.programPath = form.programPath;
    r.parameters = form.parameters;
    r.windowState = static_cast<std::uint8_t>(form.windowState);
    // An empty path or a missing callback counts as a failed start, and nothing is run.
    const bool started = !r.programPath.empty() && m_services.start && m_services.start(r);
    showMessage(started ? ScheduleMessage::TestComplete : ScheduleMessage::StartFailed);
}

// Checks go from plain to specific: whole numbers first, then the two texts, then the rules of the
// form as a whole. Each refusal shows its message, moves the focus and returns before anything is
// written.
void CScheduleDlg::accept()
{
    ScheduleForm form;
    QString bad;
    if (!readForm(form, &bad)) {
        showMessage("Please enter an integer.");
        if (auto *edit = findChild<QLineEdit *>(bad)) {
            edit->setFocus();
            edit->selectAll();
        }
        return;
    }
    if (!pathForField(m_path->text().toStdString(), kMaxText) ||
        !pathForField(m_parameters->text().toStdString(), kMaxText)) {
        showMessage(kPathRefused);
        m_path->setFocus();
        return;
    }
    if (const auto problem = checkScheduleForm(form)) {
        showMessage(problem->message);
        using F = ScheduleProblem::Field;
        QWidget *focus = m_path;
        switch (problem->field) {
        case F::Path: focus = m_path; break;
        case F::Day: focus = m_day; break;
        case F::Hour: focus = m_hour; break;
        case F::Minute: focus = m_minute; break;
        case F::Weekdays: focus = m_weekdays[1]; break;
        }
        focus->setFocus();
        // The weekday field is a check box, for which the cast gives null; only edits get their
        // text selected.
        if (auto *edit = qobject_cast<QLineEdit *>(focus))
            edit->selectAll();
        return;
    }
    const ScheduledProgramRecord record = buildScheduleRecord(form, m_services.clock);
    switch (saveScheduleRecord(m_services.programFolder, form, record, m_listed ? &*m_listed : nullptr)) {
    case ScheduleSave::CouldNotSave: showMessage(ScheduleMessage::CouldNotSave); return;
    // m_changedElsewhere is set before reject(), so this end can be told from a plain Cancel,
    // which closes the same way.
    case ScheduleSave::Changed:
        m_changedElsewhere = true;
        showMessage(ScheduleMessage::ChangedElsewhere);
        reject();
        return;
    case ScheduleSave::Saved: break;
    }
    // Asked only for a start at load with entry 0. The record is already saved, so a failed start
    // is reported but the dialog still ends as accepted.
    if (form.runAtLoad && form.entry == 0 &&
        askQuestion(ScheduleMessage::StartNow, "Vantorel Calendar", MsgButtons::YesNo) == MsgResult::Yes) {
        if (!m_services.start || !m_services.start(record))
            showMessage(ScheduleMessage::StartFailed);
    }
    // The base class must be named: a plain accept() would run this method again.
    QDialog::accept();
}

} // namespace vt
