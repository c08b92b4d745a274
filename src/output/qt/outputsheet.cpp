/*
 * Collects the output choices on a two-page dialog and writes the occasions of a year to a text
 * file, an HTML file or a printer. Stored options go into the controls through applyOptions() and
 * come back through optionsFromControls(); requestFromControls() adds the range, the year and the
 * configuration to make the request. accept() drives the run: it checks the year, calls
 * runOutput(), and saves the options and closes only if that returns true. In runOutput() and
 * runPrint(), false means the sheet stays open for another try. The month and day lists are
 * checked before the user is asked for a file or printer.
 */
#include "output/qt/outputsheet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "output/linereport.h"
#include "output/outputjob.h"
#include "output/qt/fileviewer.h"
#include "output/qt/reportprinter.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "platform/messagebox.h"
#include "platform/qt/qtstrings.h"
#include "rules/names.h"
#include "settings/configuration.h"
#include "store/categories.h"

namespace vt {
namespace {

// Holds the OutputColumn value of a list item, so a column is recognised by its value and not by
// the text shown.
constexpr int kColumnRole = Qt::UserRole + 1;

// Returns the widget with its own type, so creating, naming and storing it fit in one statement.
// The accessible name loses its shortcut mark: "&Text file" is announced as "Text file".
template <typename W>
W *named(W *w, int id, const QString &accessible)
{
    w->setObjectName(QString::number(id));
    w->setAccessibleName(QString(accessible).remove(QLatin1Char('&')));
    return w;
}

QListWidgetItem *columnItem(OutputColumn c)
{
    auto *item = new QListWidgetItem(QString::fromLatin1(columnName(c).data(), columnName(c).size()));
    item->setData(kColumnRole, static_cast<int>(c));
    return item;
}

// Reads the items from top to bottom, so the order on screen becomes the order of the columns in
// the options and in the output.
std::vector<OutputColumn> columnsOf(const QListWidget *list)
{
    std::vector<OutputColumn> out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(static_cast<OutputColumn>(list->item(i)->data(kColumnRole).toInt()));
    return out;
}

// The lowest byte is red, then green, then blue. 0x00FF8000 gives red 0, green 128 and blue 255.
// pickColour() packs in the same order, and the two have to stay in step.
QColor qColour(std::uint32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace

// Returns an empty string when the dialog is cancelled, which runOutput() takes as a reason to
// stop without writing.
QString askOutputSavePath(QWidget *parent, bool html)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog's own question would be about the name as typed. runOutput() asks instead, once
    // the default suffix has been added and the real file name is known.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(
        html ? QStringList{QStringLiteral("HTML Files (*.html *.htm)"), QStringLiteral("All Files (*)")}
             : QStringList{QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")});
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}

// The dialog stores its choices in the printer object it is given, so that same object is
// returned. Null means the user cancelled.
std::unique_ptr<QPrinter> askOutputPrinter(QWidget *parent)
{
    auto printer = std::make_unique<QPrinter>();
    QPrintDialog dialog(printer.get(), parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

COutputOccasionSheet::COutputOccasionSheet(Services services, QWidget *parent)
    : QDialog(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("COutputOccasionSheet"));
    setWindowTitle(tr("Output Occasions"));
    m_tabs = new QTabWidget(this);
    auto *outputPage = new QWidget(m_tabs);
    outputPage->setObjectName(QStringLiteral("201"));
    auto *columnsPage = new QWidget(m_tabs);
    columnsPage->setObjectName(QStringLiteral("213"));
    // Both pages have to be built before applyOptions() below, which sets controls on each of
    // them.
    buildOutputPage(outputPage);
    buildColumnsPage(columnsPage);
    m_tabs->addTab(outputPage, tr("Output Occasions"));
    m_tabs->addTab(columnsPage, tr("Columns and Headers"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &COutputOccasionSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &COutputOccasionSheet::reject);
    QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
    help->setObjectName(QStringLiteral("9"));
    help->setAccessibleName(tr("Help"));
    connect(help, &QPushButton::clicked, this,
            [this] { emit helpRequested(QStringLiteral("calendar.chm::/html/cale444z.htm")); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);

    applyOptions(loadOutputOptions(m_services.registry));
    // The year is not among the stored options, so each new sheet starts with the year the
    // configuration has as displayed.
    m_year->setText(QString::number(m_services.config.DisplayedYear));
}

COutputOccasionSheet::~COutputOccasionSheet() = default;

void COutputOccasionSheet::buildOutputPage(QWidget *page)
{
    const auto folder = m_services.config.occasionFolder();
    const auto categoryName = [&](char code) { return fromCp1252(CategoryName(code, folder, m_services.registry)); };

    auto *range = new QGroupBox(tr("Range"), page);
    m_allMonths = named(new QRadioButton(tr("All months"), range), IdAllMonths, tr("All months"));
    m_months = named(new QRadioButton(tr("Months"), range), IdMonths, tr("Months"));
    m_monthsText = named(new QLineEdit(range), IdMonthsText, tr("Months"));
    m_allDays = named(new QRadioButton(tr("All days"), range), IdAllDays, tr("All days"));
    m_days = named(new QRadioButton(tr("Days"), range), IdDays, tr("Days"));
    m_daysText = named(new QLineEdit(range), IdDaysText, tr("Days"));
    // All four radio buttons share one parent, and Qt would treat them as a single exclusive set.
    // Separate groups let the month choice and the day choice stand side by side.
    auto *monthGroup = new QButtonGroup(this);
    monthGroup->addButton(m_allMonths);
    monthGroup->addButton(m_months);
    auto *dayGroup = new QButtonGroup(this);
    dayGroup->addButton(m_allDays);
    dayGroup->addButton(m_days);
    m_allMonths->setChecked(true);
    m_allDays->setChecked(true);
    // Typing a list selects the matching radio button. textEdited comes only from the user's
    // typing, so text set by code, as in currentDay(), has to select the button itself.
    connect(m_monthsText, &QLineEdit::textEdited, this, [this] { m_months->setChecked(true); });
    connect(m_daysText, &QLineEdit::textEdited, this, [this] { m_days->setChecked(true); });
    auto *current = named(new QPushButton(tr("Current Day"), range), IdCurrentDay, tr("Current Day"));
    connect(current, &QPushButton::clicked, this, &COutputOccasionSheet::currentDay);
    auto *yearLabel = new QLabel(tr("Year"), range);
    m_year = named(new QLineEdit(range), IdYear, tr("Year"));
    m_year->setMaxLength(4);
    yearLabel->setBuddy(m_year);
    auto *rangeLayout = new QGridLayout(range);
    rangeLayout->addWidget(yearLabel, 0, 0);
    rangeLayout->addWidget(m_year, 0, 1);
    rangeLayout->addWidget(current, 0, 2);
    rangeLayout->addWidget(m_allMonths, 1, 0);
    rangeLayout->addWidget(m_months, 1, 1);
    rangeLayout->addWidget(m_monthsText, 1, 2);
    rangeLayout->addWidget(m_allDays, 2, 0);
    rangeLayout->addWidget(m_days, 2, 1);
    rangeLayout->addWidget(m_daysText, 2, 2);

    auto *include = new QGroupBox(tr("Include"), page);
    m_birthday = named(new QCheckBox(categoryName('B'), include), IdBirthday, categoryName('B'));
    m_anniversary = named(new QCheckBox(tr("Anniversary"), include), IdAnniversary, tr("Anniversary"));
    m_special = named(new QCheckBox(categoryName('S'), include), IdSpecial, categoryName('S'));
    m_meetings = named(new QCheckBox(categoryName('M'), include), IdMeetings, categoryName('M'));
    m_others = named(new QCheckBox(tr("Other\\Custom"), include), IdOthers, tr("Other\\Custom"));
    m_notificationsOnly = named(new QCheckBox(tr("Notifications only"), include), IdNotificationsOnly,
                                tr("Notifications only"));
    // The box is hidden but still in use: applyOptions() puts the stored value in it, and
    // optionsFromControls() reads it back for the request and the next save.
    m_notificationsOnly->hide();
    auto *includeLayout = new QGridLayout(include);
    includeLayout->addWidget(m_birthday, 0, 0);
    includeLayout->addWidget(m_anniversary, 0, 1);
    includeLayout->addWidget(m_special, 0, 2);
    includeLayout->addWidget(m_meetings, 1, 0);
    includeLayout->addWidget(m_others, 1, 1);

    auto *target = new QGroupBox(tr("Output to"), page);
    m_textFile = named(new QRadioButton(tr("&Text file"), target), IdTextFile, tr("&Text file"));
    m_htmlFile = named(new QRadioButton(tr("&HTML file"), target), IdHtmlFile, tr("&HTML file"));
    m_printer = named(new QRadioButton(tr("&Printer"), target), IdPrinter, tr("&Printer"));
    m_save = named(new QRadioButton(tr("Save"), target), IdSave, tr("Save"));
    m_view = named(new QRadioButton(tr("View"), target), IdView, tr("View"));
    auto *targetGroup = new QButtonGroup(this);
    targetGroup->addButton(m_textFile);
    targetGroup->addButton(m_htmlFile);
    targetGroup->addButton(m_printer);
    // Save and View share a parent with the three targets, so they need a group of their own.
    // Otherwise choosing View would clear the choice of text or HTML.
    auto *saveGroup = new QButtonGroup(this);
    saveGroup->addButton(m_save);
    saveGroup->addButton(m_view);
    // buttonClicked comes only from a click, not from setChecked(), which is why applyOptions()
    // calls applyTarget() itself.
    connect(targetGroup, &QButtonGroup::buttonClicked, this, [this] { applyTarget(); });
    m_hideBorders = named(new QCheckBox(tr("Hide borders"), target), IdHideBorders, tr("Hide borders"));
    m_pageBreak = named(new QCheckBox(tr("Page break per month"), target), IdPageBreak, tr("Page break per month"));
    m_background = named(new QPushButton(tr("Background Color"), target), IdBackgroundColor, tr("Background Color"));
    m_textColour = named(new QPushButton(tr("Text Color"), target), IdTextColor, tr("Text Color"));
    // The member is passed by reference, so one method serves both colours and changes the value
    // that the next request and save will use.
    connect(m_background, &QPushButton::clicked, this, [this] { pickColour(m_backgroundColour); });
    connect(m_textColour, &QPushButton::clicked, this, [this] { pickColour(m_textColourValue); });
    auto *targetLayout = new QGridLayout(target);
    targetLayout->addWidget(m_textFile, 0, 0);
    targetLayout->addWidget(m_htmlFile, 1, 0);
    targetLayout->addWidget(m_printer, 2, 0);
    targetLayout->addWidget(m_save, 0, 1);
    targetLayout->addWidget(m_view, 1, 1);
    targetLayout->addWidget(m_hideBorders, 0, 2);
    targetLayout->addWidget(m_pageBreak, 1, 2);
    targetLayout->addWidget(m_background, 0, 3);
    targetLayout->addWidget(m_textColour, 1, 3);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(range);
    layout->addWidget(include);
    layout->addWidget(target);
    layout->addStretch(1);
}

void COutputOccasionSheet::buildColumnsPage(QWidget *page)
{
    m_displayYears = named(new QCheckBox(tr("Display years"), page), IdDisplayYears, tr("Display years"));
    m_displayMonths = named(new QCheckBox(tr("Display months"), page), IdDisplayMonths, tr("Display months"));
    m_defineColumns = named(new QCheckBox(tr("Define columns"), page), IdDefineColumns, tr("Define columns"));
    auto *availableLabel = new QLabel(tr("Available columns "), page);
    auto *currentLabel = new QLabel(tr("Current columns "), page);
    m_available = named(new QListWidget(page), IdAvailable, tr("Available columns"));
    m_current = named(new QListWidget(page), IdCurrent, tr("Current columns"));
    availableLabel->setBuddy(m_available);
    currentLabel->setBuddy(m_current);
    // Lets the user drag columns into another order within this list, besides using the Move Up
    // and Move Down buttons.
    m_current->setDragDropMode(QAbstractItemView::InternalMove);
    m_add = named(new QPushButton(tr("Add ->"), page), IdAdd, tr("Add"));
    m_remove = named(new QPushButton(tr("<- Remove"), page), IdRemove, tr("Remove"));
    m_up = named(new QPushButton(tr("Move Up"), page), IdMoveUp, tr("Move Up"));
    m_down = named(new QPushButton(tr("Move Down"), page), IdMoveDown, tr("Move Down"));
    auto *previewLabel = new QLabel(tr("Output format"), page);
    m_preview = named(new QPlainTextEdit(page), IdPreview, tr("Output format"));
    m_preview->setReadOnly(true);
    previewLabel->setBuddy(m_preview);

    connect(m_add, &QPushButton::clicked, this, [this] { moveColumn(m_available, m_current); });
    connect(m_remove, &QPushButton::clicked, this, [this] { moveColumn(m_current, m_available); });
    connect(m_available, &QListWidget::itemDoubleClicked, this, [this] { moveColumn(m_available, m_current); });
    connect(m_current, &QListWidget::itemDoubleClicked, this, [this] { moveColumn(m_current, m_available); });
    connect(m_up, &QPushButton::clicked, this, [this] { swapCurrent(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { swapCurrent(+1); });
    // The buttons depend on the selection in both lists, so a change in either one updates them.
    for (QListWidget *list : {m_available, m_current})
        connect(list, &QListWidget::itemSelectionChanged, this, &COutputOccasionSheet::updateColumnButtons);
    // A drag changes the order without going through moveColumn() or swapCurrent(), so the preview
    // follows the model's own signal.
    connect(m_current->model(), &QAbstractItemModel::rowsMoved, this, &COutputOccasionSheet::updatePreview);
    for (QCheckBox *box : {m_displayYears, m_displayMonths, m_defineColumns})
        connect(box, &QCheckBox::toggled, this, &COutputOccasionSheet::updatePreview);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addWidget(m_up);
    buttons->addWidget(m_down);
    buttons->addStretch(1);
    auto *grid = new QGridLayout(page);
    grid->addWidget(m_displayYears, 0, 0);
    grid->addWidget(m_displayMonths, 1, 0);
    grid->addWidget(m_defineColumns, 2, 0);
    grid->addWidget(availableLabel, 3, 0);
    grid->addWidget(currentLabel, 3, 2);
    grid->addWidget(m_available, 4, 0);
    grid->addLayout(buttons, 4, 1);
    grid->addWidget(m_current, 4, 2);
    grid->addWidget(previewLabel, 5, 0, 1, 3);
    grid->addWidget(m_preview, 6, 0, 1, 3);
}

// Puts a full set of options into the controls. An outputTo other than 1 or 2 selects the text
// file, and a view other than 1 selects Save, so an unexpected stored number still leaves one
// button chosen in each group.
void COutputOccasionSheet::applyOptions(const OutputOptions &o)
{
    m_birthday->setChecked(o.birthdays);
    m_special->setChecked(o.special);
    m_meetings->setChecked(o.meetings);
    m_anniversary->setChecked(o.anniversaries);
    m_others->setChecked(o.others);
    m_notificationsOnly->setChecked(o.notificationsOnly);
    (o.outputTo == 1 ? m_htmlFile : o.outputTo == 2 ? m_printer : m_textFile)->setChecked(true);
    (o.view == 1 ? m_view : m_save)->setChecked(true);
    m_backgroundColour = o.htmlBackground;
    m_textColourValue = o.htmlText;
    // The lists are emptied first, since adding to what is there would show columns twice. clear()
    // also deletes the old items.
    m_available->clear();
    m_current->clear();
    for (const OutputColumn c : o.columns.available)
        m_available->addItem(columnItem(c));
    for (const OutputColumn c : o.columns.current)
        m_current->addItem(columnItem(c));
    m_displayYears->setChecked(o.displayYear);
    m_displayMonths->setChecked(o.displayMonth);
    m_defineColumns->setChecked(o.displayColumns);
    // These calls are needed even though signals are connected: a check box reports only a change,
    // so options equal to the present state would leave the buttons and the preview out of date.
    applyTarget();
    updateColumnButtons();
    updatePreview();
}

// Enables only what fits the chosen target: colours for HTML, Save and View for the two file
// kinds, page breaks for the printer. Disabled controls keep their state, so switching back brings
// the earlier choice with it.
void COutputOccasionSheet::applyTarget()
{
    const bool html = m_htmlFile->isChecked();
    const bool printer = m_printer->isChecked();
    m_background->setEnabled(html);
    m_textColour->setEnabled(html);
    m_save->setEnabled(!printer);
    m_view->setEnabled(!printer);
    m_pageBreak->setEnabled(printer);
}

// The counterpart of applyOptions(), with the same numbers: 0 text, 1 HTML, 2 printer, and 1 for
// View. A new option has to be added to both, or it will be lost at the next save. The range
// fields, the border box and the page break box are not part of the stored options.
OutputOptions COutputOccasionSheet::optionsFromControls() const
{
    OutputOptions o;
    o.birthdays = m_birthday->isChecked();
    o.special = m_special->isChecked();
    o.meetings = m_meetings->isChecked();
    o.anniversaries = m_anniversary->isChecked();
    o.others = m_others->isChecked();
    o.notificationsOnly = m_notificationsOnly->isChecked();
    o.outputTo = m_htmlFile->isChecked() ? 1 : m_printer->isChecked() ? 2 : 0;
    o.view = m_view->isChecked() ? 1 : 0;
    o.htmlBackground = m_backgroundColour;
    o.htmlText = m_textColourValue;
    o.columns.current = columnsOf(m_current);
    o.columns.available = columnsOf(m_available);
    o.displayYear = m_displayYears->isChecked();
    o.displayMonth = m_displayMonths->isChecked();
    o.displayColumns = m_defineColumns->isChecked();
    return o;
}

void COutputOccasionSheet::updateColumnButtons()
{
    const int row = m_current->currentRow();
    // A list can have a current row with nothing selected, so both are tested before a button is
    // enabled.
    const bool currentSelected = row >= 0 && !m_current->selectedItems().isEmpty();
    m_add->setEnabled(!m_available->selectedItems().isEmpty());
    m_remove->setEnabled(currentSelected);
    m_up->setEnabled(currentSelected && row > 0);
    // With three columns the last row is 2, and 2 < 2 is false, so the bottom column cannot go
    // further down. In the same way row 0 cannot go up.
    m_down->setEnabled(currentSelected && row < m_current->count() - 1);
}

// Builds a sample heading from the three check boxes, with month 1 as the example month and the
// current columns in list order. It works from the controls and collects no occasions.
void COutputOccasionSheet::updatePreview()
{
    QString text;
    if (m_displayYears->isChecked())
        text += QStringLiteral("Year of %1\r\n").arg(m_services.config.DisplayedYear);
    if (m_displayMonths->isChecked())
        text += fromCp1252(MonthName(1, m_services.config.record.Language)) + QStringLiteral("\r\n");
    if (m_defineColumns->isChecked()) {
        text += QStringLiteral("\r\n");
        for (int i = 0; i < m_current->count(); ++i)
            text += m_current->item(i)->text() + QStringLiteral("  ");
    }
    text += QStringLiteral("\r\n\r\n\r\n\r\n\r\n");
    m_preview->setPlainText(text);
    // Adding, removing or moving a column can change which moves are possible, so the buttons are
    // updated along with the text.
    updateColumnButtons();
}

// Serves both directions: Add passes the available list first, Remove the current one. The item
// goes to the end of the target list. Nothing happens when no row is selected.
void COutputOccasionSheet::moveColumn(QListWidget *from, QListWidget *to)
{
    const int row = from->currentRow();
    if (row < 0 || from->selectedItems().isEmpty())
        return;
    // takeItem() gives up ownership without deleting the item, and addItem() hands it to the other
    // list, so its text and column value move with it.
    to->addItem(from->takeItem(row));
    // Keeps a row selected so that several columns can be moved in succession. Taking row 2 of
    // three leaves two rows, and min(2, 1) selects row 1, the new last one.
    if (from->count() > 0)
        from->setCurrentRow(std::min(row, from->count() - 1));
    if (to->count() == 1)
        to->setCurrentRow(0);
    updatePreview();
}

// Moves the current column by delta, -1 for up and +1 for down, and keeps it selected so that
// repeated clicks carry it further.
void COutputOccasionSheet::swapCurrent(int delta)
{
    const int row = m_current->currentRow();
    const int to = row + delta;
    // The row needs its own test: with no current row it is -1, and a delta of +1 would give
    // target 0, which looks valid.
    if (row < 0 || to < 0 || to >= m_current->count())
        return;
    QListWidgetItem *item = m_current->takeItem(row);
    // The target index still fits after the item is taken out. To move row 1 down, the old row 2
    // has slipped to 1, and inserting at 2 puts the item just after it.
    m_current->insertItem(to, item);
    m_current->setCurrentRow(to);
    updatePreview();
}

// Narrows the range to today by filling both lists with a single number. If the time cannot be
// converted, the fields stay as they were.
void COutputOccasionSheet::currentDay()
{
    const auto now = epochToLocal(m_services.clock.now());
    if (!now)
        return;
    // setText() below does not send textEdited, so the radio buttons have to be selected here, or
    // the new lists would not be used.
    m_days->setChecked(true);
    m_months->setChecked(true);
    m_daysText->setText(QString::number(now->day));
    m_monthsText->setText(QString::number(now->month));
}

void COutputOccasionSheet::pickColour(std::uint32_t &colour)
{
    const QColor chosen = QColorDialog::getColor(qColour(colour), this);
    // A cancelled colour dialog returns an invalid colour, and the old value then stays. Otherwise
    // red 255, green 128, blue 0 is packed as 0x000080FF, the order that qColour() unpacks.
    if (chosen.isValid())
        colour = static_cast<std::uint32_t>(chosen.red()) | (static_cast<std::uint32_t>(chosen.green()) << 8) |
                 (static_cast<std::uint32_t>(chosen.blue()) << 16);
}

// Takes a snapshot of everything the run needs, so planning, collecting and writing no longer look
// at the controls. The occasion sources are loaded anew for each request.
OutputRequest COutputOccasionSheet::requestFromControls() const
{
    const OutputOptions o = optionsFromControls();
    OutputRequest request;
    request.sources = loadOccasionSources(m_services.config.occasionFolder());
    request.filter.birthdays = o.birthdays;
    request.filter.anniversaries = o.anniversaries;
    request.filter.meetings = o.meetings;
    request.filter.special = o.special;
    request.filter.others = o.others;
    request.filter.notificationsOnly = o.notificationsOnly;
    // The list texts are passed on even when "All" is chosen; these flags decide whether they
    // count.
    request.selectMonths = m_months->isChecked();
    request.monthsText = toCp1252(m_monthsText->text());
    request.selectDays = m_days->isChecked();
    request.daysText = toCp1252(m_daysText->text());
    OutputLayout &layout = request.layout;
    // toInt() gives 0 for text that is no number, but accept() has already refused such a year
    // before the request is built.
    layout.year = m_year->text().toInt();
    layout.columns = o.columns.current;
    layout.displayYear = o.displayYear;
    layout.displayMonths = o.displayMonth;
    layout.defineColumns = o.displayColumns;
    layout.use24Hour = m_services.config.record.Use24HourTime != 0;
    layout.dayFirst = m_services.config.record.DateOrder == 1;
    layout.language = m_services.config.record.Language;
    layout.hideBorders = m_hideBorders->isChecked();
    layout.backgroundColor = o.htmlBackground;
    layout.textColor = o.htmlText;
    // If the time cannot be converted, today keeps the value a new OutputLayout has.
    if (const auto now = epochToLocal(m_services.clock.now()))
        layout.today = DateFields{now->year, now->month, now->day, 0, 0, 0};
    return request;
}

// Returns false in all cases, so the callers can return its result directly and the sheet stays
// open. It is called only for a failed plan, where anything but Days means the month list.
bool COutputOccasionSheet::focusList(int failed, const std::string &message)
{
    showMessage(message);
    QLineEdit *edit = failed == static_cast<int>(OutputPlan::Failed::Days) ? m_daysText : m_monthsText;
    // Both list fields are on the first page, which has to be in front for the user to see the
    // field at fault.
    m_tabs->setCurrentIndex(0);
    edit->setFocus();
    edit->selectAll();
    return false;
}

bool COutputOccasionSheet::runPrint()
{
    const OutputRequest request = requestFromControls();
    const OutputPlan plan = planOutput(request);
    if (plan.failed != OutputPlan::Failed::None)
        return focusList(static_cast<int>(plan.failed), plan.message);
    // An unset askPrinter function and a cancelled printer dialog end the same way: nothing is
    // printed and the sheet stays open.
    std::unique_ptr<QPrinter> printer = m_services.askPrinter ? m_services.askPrinter(this) : nullptr;
    if (!printer)
        return false;
    // Thirteen places let the month numbers 1 to 12 serve as indexes, with place 0 unused. A plan
    // for months 3 and 4 sets wanted[3] and wanted[4]; the order of printing comes from
    // plan.order, not from here.
    std::array<bool, 13> wanted{};
    for (const int m : plan.order)
        wanted[m] = true;
    const YearEntries entries = collectYear(plan.collect, wanted);
    CategoryNameCache names(m_services.registry, plan.collect.sources);
    // The return type is written out because a lambda would otherwise return a copy of the string.
    // It captures the cache by reference, so names has to live until the printing is over.
    const CategoryNamer namer = [&names](int folder, char code) -> const std::string & {
        return names.name(folder, code);
    };
    const bool pageBreak = m_pageBreak->isChecked();
    // The number of lines on a page is known only once the printer is being set up, so the layout
    // is passed as a function that printLineReport calls with that number.
    const PrintOutcome outcome = printLineReport(*printer, [&](int linesPerPage) {
        return layoutLineReport(request.layout, entries, plan.order, pageBreak, linesPerPage, namer);
    });
    if (outcome.done())
        return true;
    // The result below depends on the exact text of the message. Rewording it where it is produced
    // would change whether the sheet closes after such a print.
    showMessage(outcome.message);
    // A job that only could not be finished is still done.
    return outcome.message == "Unsuccessful print.";
}

// True means the output is done and accept() may save the options and close. False covers a bad
// list, a cancelled question and a failed write.
bool COutputOccasionSheet::runOutput()
{
    if (m_printer->isChecked())
        return runPrint();
    const bool html = m_htmlFile->isChecked();
    const OutputFormat format = html ? OutputFormat::Html : OutputFormat::Text;
    const OutputRequest request = requestFromControls();
    // The lists are checked before any file dialog or file.
    const OutputPlan plan = planOutput(request);
    if (plan.failed != OutputPlan::Failed::None)
        return focusList(static_cast<int>(plan.failed), plan.message);

    std::filesystem::path file;
    const bool view = m_view->isChecked();
    if (view) {
        // View writes to a fixed name in the program folder and replaces what an earlier View left
        // there, without asking.
        file = m_services.config.programFolder / viewFileName(format);
    } else {
        const QString chosen = m_services.askSavePath ? m_services.askSavePath(this, html) : QString();
        if (chosen.isEmpty())
            return false;
        // The suffix is added before the file is looked up, so the question names the file that
        // will be written: "cal" for a text file is looked up as "cal.txt".
        file = withDefaultSuffix(std::filesystem::path(chosen.toStdString()), format);
        // With an error code, exists() reports a failed lookup as false instead of throwing.
        std::error_code ec;
        if (std::filesystem::exists(file, ec) &&
            askQuestion(toCp1252(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                     .arg(QString::fromStdString(file.filename().string()))),
                        "Confirm Save As", MsgButtons::YesNo) != MsgResult::Yes)
            return false;
    }
    // The content is built in full before the file is touched. buildOutput() makes its own plan
    // from the same request that passed the check above.
    const OutputBuild build = buildOutput(m_services.registry, request, format);
    const std::string error = writeOutputFile(file, build.bytes);
    if (!error.empty()) {
        showMessage(error);
        return false;
    }
    // The file is already saved here, so a No still counts as a finished run and the sheet closes.
    if (!view &&
        askQuestion("Would you like to view the file?", "View saved file", MsgButtons::YesNo) != MsgResult::Yes)
        return true;
    const auto &record = m_services.config.record;
    const QString viewer = fromCp1252(html ? record.HtmlViewerPath : record.TextViewerPath);
    const QString path = QString::fromStdString(file.string());
    const QString folder = QString::fromStdString(file.parent_path().string());
    // An unset openFile function is treated like a viewer that could not be started. The message
    // does not change the result, because the file itself has been written.
    if (!m_services.openFile || !m_services.openFile(path, viewer, folder))
        showMessage(kViewerNotUsable);
    return true;
}

void COutputOccasionSheet::accept()
{
    bool yearOk = false;
    const int year = m_year->text().toInt(&yearOk);
    // The field takes four characters, so "-5" can be typed and needs the test for negative
    // numbers. Empty text and letters leave yearOk false.
    if (!yearOk || year < 0 || year > 9999) {
        showMessage("Please enter an integer between 0 and 9999.");
        m_tabs->setCurrentIndex(0);
        m_year->setFocus();
        m_year->selectAll();
        return;
    }
    if (!runOutput())
        return;
    // Options are stored only after a finished run, so closing the sheet with Cancel or giving up
    // in a later dialog leaves the stored ones alone.
    const OutputOptions o = optionsFromControls();
    if (!saveOutputPageOne(m_services.registry, o))
        showMessage(kNoPermissionMessage);
    // The second page is saved even if the first could not be, and the sheet closes in either
    // case, since the output itself is done.
    saveOutputPageTwo(m_services.registry, o);
    QDialog::accept();
}

} // namespace vt
