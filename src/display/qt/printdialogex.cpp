/*
 * Builds the dialog for the calendar's print options, fills it from the stored profile and writes
 * the choices back on OK. Check boxes are not kept as members: each carries its control id as
 * object name, and check() finds it again by that name. One method, applyRules(), brings dependent
 * controls into line, first after filling and then on each change of stretch, title or position.
 * accept() turns the controls into a profile, derives the print options from it and then tries to
 * save it.
 */
#include "display/qt/printdialogex.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/messagebox.h"
#include "platform/qt/qtstrings.h"

namespace vt {
namespace {

// The object name is what check() searches for, so it has to be the plain decimal id. The
// accessible name drops the shortcut marker: "&Stretch to page" is announced as "Stretch to page".
QCheckBox *checkBox(QWidget *parent, int id, const QString &text)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QString::number(id));
    box->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return box;
}

} // namespace

CPrintDialogEx::CPrintDialogEx(Registry &registry, bool wallpaperOn, QWidget *parent)
    : QDialog(parent), m_registry(registry), m_profile(loadPrintProfile(registry))
{
    setObjectName(QStringLiteral("1538"));
    setWindowTitle(tr("Print"));
    setAccessibleName(tr("Print"));

    auto *include = new QGroupBox(tr("Include"), this);
    include->setAccessibleName(tr("Include"));
    auto *grid = new QGridLayout(include);
    QCheckBox *occasions = checkBox(include, IdOccasions, tr("Occasions"));
    QCheckBox *pictures = checkBox(include, IdHolidayPictures, tr("Holiday pictures"));
    QCheckBox *names = checkBox(include, IdHolidayNames, tr("Holiday names"));
    QCheckBox *background = checkBox(include, IdBackground, tr("Background"));
    QCheckBox *title = checkBox(include, IdMonthTitle, tr("Month title"));
    m_position = new QComboBox(include);
    m_position->setObjectName(QString::number(IdTitlePosition));
    m_position->setAccessibleName(tr("Month title position"));
    m_position->addItems({tr("Top"), tr("Bottom-right")});
    QCheckBox *year = checkBox(include, IdYear, tr("include Year"));
    QCheckBox *comments = checkBox(include, IdComments, tr("Monthly comments (bottom-right)"));
    grid->addWidget(occasions, 0, 0);
    grid->addWidget(names, 0, 1);
    grid->addWidget(pictures, 1, 0);
    grid->addWidget(background, 1, 1);
    grid->addWidget(title, 2, 0);
    grid->addWidget(m_position, 2, 1);
    grid->addWidget(year, 3, 1);
    grid->addWidget(comments, 4, 0, 1, 2);

    auto *size = new QGroupBox(tr("Size"), this);
    size->setAccessibleName(tr("Size"));
    auto *sizeRow = new QHBoxLayout;
    QCheckBox *stretch = checkBox(size, IdStretch, tr("&Stretch to page"));
    m_calendarLabel = new QLabel(tr("Calendar:"), size);
    m_size = new QComboBox(size);
    m_size->setObjectName(QString::number(IdSize));
    m_size->setAccessibleName(tr("Calendar:"));
    m_calendarLabel->setBuddy(m_size);
    m_squareLabel = new QLabel(tr("(w/ square tiles)"), size);
    sizeRow->addWidget(m_calendarLabel);
    sizeRow->addWidget(m_size);
    sizeRow->addWidget(m_squareLabel);
    sizeRow->addStretch(1);
    auto *sizeLayout = new QVBoxLayout(size);
    sizeLayout->addWidget(stretch);
    sizeLayout->addLayout(sizeRow);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(tr("Cancel"));
    // accept() is virtual, so connecting the base class's member still runs the override below,
    // which stores the options.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(include);
    layout->addWidget(size);
    layout->addWidget(buttons);

    // Start: the stored entries, then the rules once.
    m_size->addItem(QStringLiteral("100%"), 100);
    m_size->addItem(QStringLiteral("75%"), 75);
    m_size->addItem(QStringLiteral("50%"), 50);
    // The stored ratio is the index in the list just filled: 0, 1 and 2 mean 100, 75 and 50
    // percent. The items must therefore keep this order, and any other value falls back to 100%.
    m_size->setCurrentIndex(m_profile.ratio >= 0 && m_profile.ratio <= 2 ? m_profile.ratio : 0);
    occasions->setChecked(m_profile.occasions != 0);
    names->setChecked(m_profile.holidayNames != 0);
    pictures->setChecked(m_profile.holidayPictures != 0);
    comments->setChecked(m_profile.comments != 0);
    title->setChecked(m_profile.monthTitle != 0);
    year->setChecked(m_profile.year != 0);
    stretch->setChecked(m_profile.stretch != 0);
    // With the wallpaper off the box is both unchecked and disabled, whatever the profile holds.
    background->setChecked(wallpaperOn && m_profile.background != 0);
    background->setEnabled(wallpaperOn);
    // The profile keeps title and position in one number: 0 is no title, 1 top, 2 bottom-right.
    // Both 0 and 1 select "Top" here, and accept() does the reverse.
    m_position->setCurrentIndex(m_profile.monthTitle == 2 ? 1 : 0);
    applyRules();

    // Connected only after the controls are filled, so the rules do not run on a half-loaded
    // dialog.
    for (QCheckBox *box : {stretch, title})
        connect(box, &QCheckBox::toggled, this, &CPrintDialogEx::applyRules);
    connect(m_position, &QComboBox::currentIndexChanged, this, &CPrintDialogEx::applyRules);
}

// The search is recursive, which matters because the boxes are children of the group boxes. An id
// that belongs to no check box, such as IdSize, gives null, and the callers here use the result
// without testing it.
QCheckBox *CPrintDialogEx::check(int id) const
{
    return findChild<QCheckBox *>(QString::number(id));
}

// Safe to repeat: the controls whose values it changes are not connected back to it, so it does
// not call itself. Values it overrides are not remembered. After stretch is switched off the size
// stays at 100%, and comments stay unchecked once the position returns to "Top".
void CPrintDialogEx::applyRules()
{
    const bool stretch = check(IdStretch)->isChecked();
    if (stretch)
        m_size->setCurrentIndex(0);
    // The casts give the list one element type; a combo box and labels would not deduce to one.
    for (QWidget *w : {static_cast<QWidget *>(m_size), static_cast<QWidget *>(m_calendarLabel),
                       static_cast<QWidget *>(m_squareLabel)})
        w->setEnabled(!stretch);
    const bool title = check(IdMonthTitle)->isChecked();
    m_position->setEnabled(title);
    check(IdYear)->setEnabled(title);
    QCheckBox *comments = check(IdComments);
    if (m_position->currentIndex() == 1) {
        comments->setChecked(false);
        comments->setEnabled(false);
    } else {
        comments->setEnabled(true);
    }
}

// Greyed boxes still report their check mark, so the "include Year" choice is kept even while the
// title is off.
void CPrintDialogEx::accept()
{
    const auto on = [this](int id) { return check(id)->isChecked() ? 1 : 0; };
    // Starting from the loaded profile preserves any field that has no control in this dialog.
    PrintProfile stored = m_profile;
    stored.ratio = m_size->currentIndex();
    stored.occasions = on(IdOccasions);
    stored.stretch = on(IdStretch);
    stored.holidayNames = on(IdHolidayNames);
    stored.holidayPictures = on(IdHolidayPictures);
    stored.year = on(IdYear);
    stored.background = on(IdBackground);
    stored.comments = on(IdComments);
    // Position index 0 or 1 is stored as 1 or 2, leaving 0 for no title.
    stored.monthTitle = on(IdMonthTitle) ? m_position->currentIndex() + 1 : 0;

    m_options = printOptionsFrom(stored);
    m_background = stored.background != 0;
    // The options hold for this print whether or not they could be kept.
    if (!savePrintProfile(m_registry, stored))
        showMessage("The print options could not be saved. They are used for this print only.");
    m_profile = stored;
    QDialog::accept();
}

} // namespace vt
