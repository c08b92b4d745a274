/*
 * Lets the user pick external programs with a custom caption, and manage a list of scheduled
 * programs. The two halves save differently: paths and caption live in the edits from load() until
 * apply() copies them to the state, while the schedule is read from and deleted in the program
 * folder directly and plays no part in apply(). m_listed mirrors the list widget row for row and
 * is the copy that edits and deletions are compared with before they go ahead. The list is read
 * again after each dialog or deletion, so it follows what is stored. Callbacks in the services,
 * where set, replace the file picker, dialog execution, URL opening and program start.
 */
#include "settings/qt/programspage.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "hyperlink/qorhlink.h"
#include "hyperlink/windowclassregistry.h"
#include "platform/messagebox.h"
#include "platform/qt/qtstrings.h"
#include "settings/configuration.h"
#include "settings/pathfield.h"
#include "settings/qt/pagecontrols.h"
#include "settings/qt/programlauncher.h"
#include "settings/qt/scheduledlg.h"
#include "settings/scheduleform.h"

namespace vt {
namespace {

// The record's path fields hold 270 bytes with their terminator.
constexpr std::size_t kPathBytes = ConfigRecord::kPathWidth - 1;

// Bundles what the schedule dialog needs from the page's services. Without a pickFile callback it
// supplies Qt's file dialog, whose empty result on cancel becomes nullopt, so both kinds of picker
// report a cancel alike.
ScheduleDlgServices makeScheduleServices(const ProgramsPageServices &s, int language)
{
    return ScheduleDlgServices{s.clock, s.programFolder, s.start,
                               s.pickFile ? s.pickFile
                                          : [](const QString &title, const QString &filter) -> std::optional<QString> {
                                   const QString file = QFileDialog::getOpenFileName(nullptr, title, {}, filter);
                                   if (file.isEmpty())
                                       return std::nullopt;
                                   return file;
                               },
                               language};
}

} // namespace

CProgramsPage::CProgramsPage(ProgramsPageServices services, QWidget *parent)
    : CSettingsPage(parent), m_services(std::move(services))
{
    setObjectName(QString::number(Id));
    setAccessibleName(tr("Programs"));
    // The fallback folds three results into a bool: NotFound and Failed both come out as false. It
    // is set here so that makeScheduleServices() always has a start function to pass on.
    if (!m_services.start)
        m_services.start = [](const ScheduledProgramRecord &r) {
            return startScheduledProgram(r) == StartResult::Started;
        };

    auto *external = new QGroupBox(tr("External Programs"), this);
    auto *grid = new QGridLayout(external);
    // The link comes from the control library by its class name.
    QorHLink();
    // If no widget comes back, grid row 0 just stays empty; the rows below have fixed positions
    // and don't shift.
    if (QWidget *link = WindowClassRegistry::instance().create(QString::fromLatin1(kHyperlinkClassName), external,
                                                               IdPlugins, tr("Download plug-ins"))) {
        link->setObjectName(QString::number(IdPlugins));
        link->setAccessibleName(tr("Download plug-ins"));
        // The link is known only as a QWidget, so the connection goes by name and is checked at
        // run time. Renaming the slot, or no longer declaring it as one, would still compile but
        // leave the link dead. The signal's int is dropped.
        connect(link, SIGNAL(clicked(int)), this, SLOT(openPluginPage()));
        grid->addWidget(link, 0, 0, 1, 4);
    }
    // The order is shared with kRows, m_paths, the array in load() and the indices in apply();
    // reordering one alone would store a path under the wrong program.
    const QString labels[] = {tr("To-Do List:"), tr("Diary:"), tr("Address Book:"), tr("Custom:")};
    for (std::size_t row = 0; row < kRows.size(); ++row) {
        const auto &ids = kRows[row];
        auto *label = new QLabel(labels[row], external);
        auto *edit = new QLineEdit(external);
        edit->setObjectName(QString::number(ids[0]));
        // Paths change only through the browse and clear buttons or load(), which is why check()
        // needs to test only the caption.
        edit->setReadOnly(true);
        // The name without its colon is reused in the button names below: "Diary:" gives "Diary",
        // then "Choose the Diary program".
        edit->setAccessibleName(QString(labels[row]).remove(QLatin1Char(':')));
        label->setBuddy(edit);
        auto *browse = new QPushButton(external);
        browse->setObjectName(QString::number(ids[1]));
        browse->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
        browse->setAccessibleName(tr("Choose the %1 program").arg(edit->accessibleName()));
        auto *clear = new QPushButton(QStringLiteral("X"), external);
        clear->setMaximumWidth(clear->fontMetrics().horizontalAdvance(QStringLiteral("XX")) + 20);
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 36);
        clear->setObjectName(QString::number(ids[2]));
        clear->setAccessibleName(tr("Clear the %1 program").arg(edit->accessibleName()));
        // Grid row 0 belongs to the link, so rows 0 to 3 land on 1 to 4 and the caption follows on
        // 5.
        const int r = static_cast<int>(row) + 1;
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
        grid->addWidget(browse, r, 2);
        grid->addWidget(clear, r, 3);
        m_paths[row] = edit;
        connect(browse, &QPushButton::clicked, this, [this, row] { browseRow(row); });
        // This only empties the edit; the record keeps its old path until apply() stores the empty
        // text.
        connect(clear, &QPushButton::clicked, edit, &QLineEdit::clear);
    }
    m_caption = new QLineEdit(external);
    m_caption->setObjectName(QString::number(IdCustomCaption));
    m_caption->setMaxLength(20);
    m_caption->setAccessibleName(tr("Caption:"));
    auto *captionLabel = new QLabel(tr("Caption:"), external);
    captionLabel->setBuddy(m_caption);
    grid->setColumnStretch(1, 1);
    grid->addWidget(captionLabel, 5, 0);
    grid->addWidget(m_caption, 5, 1);

    auto *scheduled = new QGroupBox(tr("Scheduled Programs"), this);
    auto *list = new QGridLayout(scheduled);
    m_schedule = new QListWidget(scheduled);
    m_schedule->setObjectName(QString::number(IdSchedule));
    m_schedule->setAccessibleName(tr("Scheduled Programs"));
    auto *add = makeButton(scheduled, IdScheduleAdd, tr("&Add"), tr("Add a scheduled program"));
    m_edit = makeButton(scheduled, IdScheduleEdit, tr("&Edit"), tr("Edit the scheduled program"));
    m_delete = makeButton(scheduled, IdScheduleDelete, tr("&Del"), tr("Delete the scheduled program"));
    list->addWidget(m_schedule, 0, 0, 4, 1);
    list->addWidget(add, 0, 1);
    list->addWidget(m_edit, 1, 1);
    list->addWidget(m_delete, 2, 1);
    m_edit->setEnabled(false);
    m_delete->setEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(external);
    layout->addWidget(scheduled);

    connect(add, &QPushButton::clicked, this, &CProgramsPage::addSchedule);
    connect(m_edit, &QPushButton::clicked, this, &CProgramsPage::editSchedule);
    connect(m_delete, &QPushButton::clicked, this, &CProgramsPage::deleteSchedule);
    // The clicked item is not passed on: editSchedule() works from the current row.
    connect(m_schedule, &QListWidget::itemDoubleClicked, this, &CProgramsPage::editSchedule);
    // Qt reports row -1 when nothing is current, which turns both buttons off.
    connect(m_schedule, &QListWidget::currentRowChanged, this, [this](int row) {
        m_edit->setEnabled(row >= 0);
        m_delete->setEnabled(row >= 0);
    });
}

void CProgramsPage::load(const ConfigState &state)
{
    const auto &r = state.record;
    const std::string *paths[] = {&r.TodoProgramPath, &r.DiaryProgramPath, &r.AddressBookProgramPath,
                                  &r.CustomProgramPath};
    for (std::size_t i = 0; i < m_paths.size(); ++i)
        m_paths[i]->setText(fromCp1252(*paths[i]));
    m_caption->setText(fromCp1252(r.CustomProgramCaption));
    // No control here shows the time format or the language; they are kept for the schedule
    // dialogs opened later.
    m_use24Hour = r.Use24HourTime != 0;
    m_language = r.Language;
    fillSchedule();
}

// On refusal, problem carries the message and the edit that should get the focus.
bool CProgramsPage::check(Problem &problem) const
{
    // The paths were checked when they were picked; the caption is typed.
    if (!pathForField(m_caption->text().toStdString(), ConfigRecord::kCaptionWidth - 1)) {
        problem.message = QString::fromLatin1(kPathRefused);
        problem.focus = m_caption;
        return false;
    }
    return true;
}

void CProgramsPage::apply(ConfigState &state) const
{
    auto &r = state.record;
    r.TodoProgramPath = toCp1252(m_paths[0]->text());
    r.DiaryProgramPath = toCp1252(m_paths[1]->text());
    r.AddressBookProgramPath = toCp1252(m_paths[2]->text());
    r.CustomProgramPath = toCp1252(m_paths[3]->text());
    // Trimming comes before the empty test, so a caption of blanks is also stored as "Custom".
    const std::string caption = toCp1252(m_caption->text().trimmed());
    r.CustomProgramCaption = caption.empty() ? std::string("Custom") : caption;
}

QString CProgramsPage::helpTopic() const
{
    return QStringLiteral("calendar.chm::/html/Programs.htm");
}

void CProgramsPage::openPluginPage()
{
    const QUrl url(QString::fromLatin1(kPluginPageUrl));
    if (m_services.openUrl)
        m_services.openUrl(url);
    else
        QDesktopServices::openUrl(url);
}

void CProgramsPage::browseRow(std::size_t row)
{
    const QString title = tr("Open");
    const QString filter = tr("Programs (*.exe);;All Files (*)");
    std::optional<QString> chosen;
    if (m_services.pickFile) {
        chosen = m_services.pickFile(title, filter);
    } else {
        const QString file = QFileDialog::getOpenFileName(this, title, {}, filter);
        if (!file.isEmpty())
            chosen = file;
    }
    // A cancelled picker leaves the row's path as it was.
    if (!chosen)
        return;
    // The length is tested before the edit changes, so a refused path never reaches apply() and
    // the earlier choice stays.
    if (!pathForField(chosen->toStdString(), kPathBytes)) {
        showMessage(kPathRefused);
        return;
    }
    m_paths[row]->setText(*chosen);
}

// Both dialog openers go through here, so an exec callback can stand in for the modal loop. They
// ignore the result and refill the list either way.
int CProgramsPage::run(QDialog &dialog)
{
    return m_services.exec ? m_services.exec(dialog) : dialog.exec();
}

// Rebuilds the list and m_listed together from the stored schedule, so that a row number indexes
// both. If reading fails, both end up empty.
void CProgramsPage::fillSchedule()
{
    // Read before clear(), which resets the current row to -1.
    const int previous = m_schedule->currentRow();
    m_schedule->clear();
    m_listed.clear();
    if (const auto records = readScheduledPrograms(m_services.programFolder)) {
        m_listed = *records;
        for (const auto &r : m_listed)
            m_schedule->addItem(fromCp1252(r.programPath));
    }
    const int keep = keptSelection(previous, m_schedule->count());
    m_schedule->setCurrentRow(keep);
    // Set directly because currentRowChanged fires only on a change: with an empty list the row
    // stays -1 and no signal comes.
    m_edit->setEnabled(keep >= 0);
    m_delete->setEnabled(keep >= 0);
}

// Compares the stored record at this index with the one listed there. If another program removed
// row 0 while row 2 is selected, the former row 3 now sits at 2 and the comparison fails, unless
// the two records are equal. A mismatch also refills the list and tells the user, so callers just
// return. Changes to other rows that leave this position alone pass.
bool CProgramsPage::listedStillThere(int index)
{
    const auto now = readScheduledPrograms(m_services.programFolder);
    const auto i = static_cast<std::size_t>(index);
    if (now && i < now->size() && i < m_listed.size() && (*now)[i] == m_listed[i])
        return true;
    // Another program changed the file since the list was filled.
    fillSchedule();
    showMessage(ScheduleMessage::ChangedElsewhere);
    return false;
}

// nullopt tells the dialog that there is no listed record to replace. The refill then shows
// whatever was stored.
void CProgramsPage::addSchedule()
{
    CScheduleDlg dlg(makeScheduleServices(m_services, m_language), newScheduleForm(m_services.clock, m_use24Hour),
                     std::nullopt, this);
    run(dlg);
    fillSchedule();
}

void CProgramsPage::editSchedule()
{
    const int index = m_schedule->currentRow();
    if (index < 0 || !listedStillThere(index))
        return;
    // A copy, not a reference: fillSchedule() clears m_listed, and the record must outlast that
    // while the dialog is open.
    const ScheduledProgramRecord listed = m_listed[static_cast<std::size_t>(index)];
    // The form takes a number counted from 1, so row 0 is passed as 1.
    CScheduleDlg dlg(makeScheduleServices(m_services, m_language), scheduleFormFor(listed, index + 1, m_use24Hour),
                     listed, this);
    run(dlg);
    fillSchedule();
}

// Passes the listed record along with its index, so the deletion is tied to what the user saw and
// not to a position alone.
void CProgramsPage::deleteSchedule()
{
    const int index = m_schedule->currentRow();
    if (index < 0 || static_cast<std::size_t>(index) >= m_listed.size())
        return;
    if (!deleteScheduledProgram(m_services.programFolder, static_cast<std::size_t>(index),
                                &m_listed[static_cast<std::size_t>(index)])) {
        // Separates two reasons for failure. If the record moved or changed, listedStillThere()
        // has already refilled the list and shown its message; if it is still in place, the
        // deletion itself failed and that is reported instead.
        if (!listedStillThere(index))
            return;
        showMessage(ScheduleMessage::CouldNotDelete);
    }
    fillSchedule();
}

} // namespace vt
