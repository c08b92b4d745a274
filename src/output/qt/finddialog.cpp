/*
 * Runs an occasion search from a modeless dialog and lists what it found. find() turns the
 * controls into a request, calls findOccasions and hands the results to showResults(), which keeps
 * them in m_found and gives each row its index there. The progress callbacks run the event loop in
 * the middle of the search, so m_searching blocks a second search and m_cancel carries a Close
 * click into the running one. showOver() has to come before the first search by hand, because it
 * fills the year boxes that the constructor leaves empty.
 */
#include "output/qt/finddialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include "output/storedoptions.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "platform/messagebox.h"
#include "platform/qt/qtstrings.h"
#include "settings/configuration.h"
#include "store/categories.h"

namespace vt {
namespace {

// Rows carry the index rather than rely on their position, so resultOf() still finds the right
// result after a header click has reordered them.
constexpr int kResultRole = Qt::UserRole + 1; // index into m_found, -1 for none

// Rows sort by the clicked column's text without regard to case.
class ResultItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
        // An item that is in no tree yet has no sort column, so it falls back to column 0. "lunch"
        // and "Lunch" compare as equal, and neither goes before the other.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

// The control id becomes the object name, and the accessible name is the label without its "&"
// shortcut marks.
QCheckBox *checkBox(int id, const QString &text, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QString::number(id));
    box->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return box;
}

QString plain(const char *text)
{
    return QString::fromLatin1(text);
}

} // namespace

CFindDialog::CFindDialog(Services services, QWidget *parent) : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("242"));
    setWindowTitle(tr("Find Occasions"));
    setModal(false);
    buildControls();
    readOptions();
}

CFindDialog::~CFindDialog() = default;

void CFindDialog::buildControls()
{
    auto *text = new QLabel(tr("Message contains:"), this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QString::number(IdText));
    m_text->setMaxLength(40);
    m_text->setAccessibleName(tr("Message contains:"));
    text->setBuddy(m_text);
    m_wholeWord = checkBox(IdWholeWord, tr("Match whole word only"), this);
    m_matchCase = checkBox(IdMatchCase, tr("Match case"), this);

    auto *years = new QLabel(tr("Include occasions from years:"), this);
    const auto yearBox = [this](int id, const QString &name) {
        auto *box = new QComboBox(this);
        box->setObjectName(QString::number(id));
        // Editable, so a year outside the list can be typed. NoInsert keeps typed text from
        // joining the list, and find() has the text checked before it is used.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->lineEdit()->setMaxLength(4);
        box->setAccessibleName(name);
        box->lineEdit()->setAccessibleName(name);
        return box;
    };
    m_firstYear = yearBox(IdFirstYear, tr("Include occasions from years:"));
    m_lastYear = yearBox(IdLastYear, tr("to"));
    years->setBuddy(m_firstYear);
    auto *to = new QLabel(tr("to"), this);
    to->setBuddy(m_lastYear);

    auto *lookIn = new QGroupBox(tr("Look in"), this);
    m_birthday = checkBox(IdBirthday, tr("Birthday"), lookIn);
    m_anniversary = checkBox(IdAnniversary, tr("Anniversary"), lookIn);
    m_special = checkBox(IdSpecial, tr("Special"), lookIn);
    m_meeting = checkBox(IdMeeting, tr("Meeting"), lookIn);
    m_others = checkBox(IdOthers, tr("Misc./Custom types"), lookIn);
    auto *lookLayout = new QGridLayout(lookIn);
    lookLayout->addWidget(m_birthday, 0, 0);
    lookLayout->addWidget(m_anniversary, 0, 1);
    lookLayout->addWidget(m_special, 0, 2);
    lookLayout->addWidget(m_meeting, 1, 0);
    lookLayout->addWidget(m_others, 1, 1, 1, 2);

    m_results = new QTreeWidget(this);
    m_results->setObjectName(QString::number(IdResults));
    m_results->setAccessibleName(tr("Occasions found"));
    m_results->setRootIsDecorated(false);
    m_results->setUniformRowHeights(true);
    m_results->setHeaderLabels({tr("Message"), tr("Date"), tr("Occasion")});
    m_results->setColumnWidth(0, 200);
    m_results->setColumnWidth(1, 100);
    m_results->setColumnWidth(2, 80);
    m_results->setSortingEnabled(true);
    m_results->sortByColumn(-1, Qt::AscendingOrder); // results come in search order until a header is clicked
    m_results->header()->setSortIndicatorShown(true);
    m_results->header()->setSectionsClickable(true);
    connect(m_results, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { openRow(item); });
    connect(m_results, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { openRow(item); });

    m_status = new QLabel(this);
    m_status->setObjectName(QString::number(IdStatus));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QString::number(IdProgress));
    m_progress->setAccessibleName(tr("Progress"));
    m_progress->setTextVisible(false);
    m_progress->setValue(0);

    m_find = new QPushButton(tr("&Find"), this);
    m_find->setObjectName(QString::number(IdFind));
    m_find->setAccessibleName(tr("Find"));
    m_find->setDefault(true);
    m_close = new QPushButton(tr("Close"), this);
    m_close->setObjectName(QString::number(IdClose));
    m_close->setAccessibleName(tr("Close"));
    connect(m_find, &QPushButton::clicked, this, &CFindDialog::find);
    connect(m_close, &QPushButton::clicked, this, &CFindDialog::reject);

    auto *grid = new QGridLayout(this);
    grid->addWidget(text, 0, 0);
    grid->addWidget(m_text, 0, 1, 1, 3);
    grid->addWidget(m_find, 0, 4);
    grid->addWidget(m_wholeWord, 1, 1, 1, 3);
    grid->addWidget(m_close, 1, 4);
    grid->addWidget(m_matchCase, 2, 1, 1, 3);
    grid->addWidget(years, 3, 0);
    grid->addWidget(m_firstYear, 3, 1);
    grid->addWidget(to, 3, 2);
    grid->addWidget(m_lastYear, 3, 3);
    grid->addWidget(lookIn, 4, 0, 1, 5);
    grid->addWidget(m_results, 5, 0, 1, 5);
    grid->addWidget(m_status, 6, 0, 1, 3);
    grid->addWidget(m_progress, 6, 3, 1, 2);
    grid->setRowStretch(5, 1);
    // Resizable in height only.
    setFixedWidth(qMax(sizeHint().width(), 420 + 2 * grid->contentsMargins().left()));
}

// Refreshes what may have changed while the dialog was hidden: the current year and the category
// names. It also resets both year boxes, so showOver() calls it only when the dialog is not
// already on screen.
void CFindDialog::prepareLists()
{
    const auto now = epochToLocal(m_services.clock.now());
    // If the clock's time cannot be converted, 2000 stands in, which gives a list from 1997 to
    // 2010.
    const int thisYear = now ? now->year : 2000;
    for (QComboBox *box : {m_firstYear, m_lastYear}) {
        box->clear();
        // The list ends ten years ahead: with 2024 as this year it runs from 1997 to 2034. It is
        // empty when this year is before 1987, but the text set below still shows the year because
        // the box is editable.
        for (int y = 1997; y <= thisYear + 10; ++y)
            box->addItem(QString::number(y));
        box->setCurrentText(QString::number(thisYear));
    }
    const auto folder = m_services.config.occasionFolder();
    m_birthday->setText(fromCp1252(CategoryName('B', folder, m_services.registry)));
    m_anniversary->setText(fromCp1252(CategoryName('A', folder, m_services.registry)));
    m_meeting->setText(fromCp1252(CategoryName('M', folder, m_services.registry)));
    m_special->setText(fromCp1252(CategoryName('S', folder, m_services.registry)));
    // buildControls() set the accessible names from the fixed labels, so they have to follow the
    // new texts here.
    for (QCheckBox *box : {m_birthday, m_anniversary, m_meeting, m_special})
        box->setAccessibleName(box->text());
}

void CFindDialog::readOptions()
{
    const FindOptions o = loadFindOptions(m_services.registry);
    // The whole loaded set is kept, not just the fields with a check box, so that
    // optionsFromControls() can hand the others back unchanged.
    m_hiddenOptions = o;
    m_birthday->setChecked(o.birthdays);
    m_anniversary->setChecked(o.anniversaries);
    m_special->setChecked(o.special);
    m_meeting->setChecked(o.meetings);
    m_others->setChecked(o.others);
    m_matchCase->setChecked(o.matchCase);
    m_wholeWord->setChecked(o.wholeWord);
}

FindOptions CFindDialog::optionsFromControls() const
{
    // Starts from the loaded options and overwrites those with a control. Starting from an empty
    // FindOptions would lose the stored values of the rest at the next save.
    FindOptions o = m_hiddenOptions;
    o.birthdays = m_birthday->isChecked();
    o.anniversaries = m_anniversary->isChecked();
    o.special = m_special->isChecked();
    o.meetings = m_meeting->isChecked();
    o.others = m_others->isChecked();
    o.matchCase = m_matchCase->isChecked();
    o.wholeWord = m_wholeWord->isChecked();
    return o;
}

void CFindDialog::showOver(QWidget *over)
{
    // A dialog already on screen is only brought to the front, so typed years and changed check
    // boxes survive a second call.
    if (!isVisible()) {
        prepareLists();
        readOptions();
        // The size has to be settled before the move, since the position is worked out from it.
        // With an area centred at (500, 400) and a 420 by 300 dialog, rect().center() is (209,
        // 149) and the top left corner goes to (291, 251).
        adjustSize();
        const QRect area = over && over->isVisible() ? over->frameGeometry()
                           : screen()                ? screen()->availableGeometry()
                                                     : QRect();
        if (area.isValid())
            move(area.center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}

// Does nothing until a search has got past the year check once, or while one is running. The
// repeat reads the controls as they are now, not as they were at the earlier search.
void CFindDialog::searchAgain()
{
    if (m_searched && !m_searching)
        find();
}

void CFindDialog::find()
{
    // The progress callbacks process events, so this slot can be entered again before the running
    // search returns.
    if (m_searching)
        return;
    // The options are stored before the years are checked, so they are kept even when the search
    // is refused. A failed save does not stop the search.
    const FindOptions options = optionsFromControls();
    (void)saveFindOptions(m_services.registry, options);
    // Both go together, since the rows index into m_found. showResults() only adds rows and relies
    // on this clearing.
    m_results->clear();
    m_found.clear();
    const FindYears years = checkFindYears(m_firstYear->currentText().toStdString(),
                                           m_lastYear->currentText().toStdString());
    if (!years.ok) {
        showMessage(years.message);
        m_firstYear->setFocus();
        return;
    }
    m_searched = true;
    m_searching = true;
    // Clears a cancel left from an earlier search, which would otherwise end this one at once.
    m_cancel = false;
    m_find->setEnabled(false);
    // Override cursors stack, so this needs exactly one restore. No path between here and
    // restoreOverrideCursor() returns early.
    QApplication::setOverrideCursor(Qt::WaitCursor);

    FindRequest request;
    request.sources = loadOccasionSources(m_services.config.occasionFolder());
    // toStdString() gives UTF-8, while the texts coming back in the results are converted from
    // code page 1252.
    request.textUtf8 = m_text->text().toStdString();
    request.firstYear = years.first;
    request.lastYear = years.last;
    request.options = options;
    request.dayFirst = m_services.config.record.DateOrder == 1;
    request.use24Hour = m_services.config.record.Use24HourTime != 0;
    FindProgress progress;
    progress.status = [this](const std::string &status) {
        m_status->setText(fromCp1252(status));
        // Repaints the label and lets a click on Close reach reject() while findOccasions is still
        // on the stack.
        QApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    };
    progress.file = [this](std::size_t done, std::size_t total) {
        // The progress bar takes int, so larger counts are capped at INT_MAX before the cast.
        m_progress->setRange(0, static_cast<int>(std::min<std::size_t>(total, INT_MAX)));
        m_progress->setValue(static_cast<int>(std::min<std::size_t>(done, INT_MAX)));
        QApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    };
    progress.cancelled = [this] { return m_cancel; };
    std::vector<FindResult> results = findOccasions(m_services.registry, request, progress);

    QApplication::restoreOverrideCursor();
    m_find->setEnabled(true);
    m_searching = false;
    showResults(std::move(results));
}

void CFindDialog::showResults(std::vector<FindResult> results)
{
    m_found = std::move(results);
    // All rows at once with sorting off, then the chosen order again.
    const bool sorting = m_results->isSortingEnabled();
    // With sorting on, the tree would reorder itself as rows go in. Turning it on again afterwards
    // sorts once by the header's column, if one was chosen.
    m_results->setSortingEnabled(false);
    QList<QTreeWidgetItem *> rows;
    rows.reserve(static_cast<qsizetype>(m_found.size()));
    for (std::size_t i = 0; i < m_found.size(); ++i) {
        const FindResult &r = m_found[i];
        auto *row = new ResultItem(
            QStringList{fromCp1252(r.message), fromCp1252(r.dateText), fromCp1252(r.occasionText)});
        row->setData(0, kResultRole, static_cast<int>(i));
        rows.append(row);
    }
    if (rows.isEmpty()) {
        auto *none = new ResultItem(QStringList{plain(FindMessage::NoneFound)});
        // No valid index is negative, so resultOf() returns null for this row and openRow()
        // ignores it.
        none->setData(0, kResultRole, -1);
        rows.append(none);
    }
    m_results->addTopLevelItems(rows);
    if (sorting && m_results->header()->sortIndicatorSection() >= 0)
        m_results->setSortingEnabled(true);
    else
        m_results->setSortingEnabled(sorting);
    m_status->setText(fromCp1252(findSummary(m_found.size())));
    m_progress->setValue(0);
}

// The pointer goes into m_found, so it is valid only until the next find() clears or replaces that
// vector.
const FindResult *CFindDialog::resultOf(const QTreeWidgetItem *item) const
{
    if (!item)
        return nullptr;
    const int i = item->data(0, kResultRole).toInt();
    return i >= 0 && i < static_cast<int>(m_found.size()) ? &m_found[static_cast<std::size_t>(i)] : nullptr;
}

void CFindDialog::openRow(QTreeWidgetItem *item)
{
    const FindResult *result = resultOf(item);
    if (!result)
        return; // the "none" row
    if (result->kind == FindResult::Kind::Event) {
        showMessage(FindMessage::EventsNotViewable);
        return;
    }
    // The record may have been edited or deleted since the search, so it is checked again at the
    // moment of opening.
    if (!findResultStillThere(*result)) {
        showMessage(FindMessage::ResultGone);
        return;
    }
    emit editOccasionRequested(*result);
}

// Escape and the window's close button arrive here too, as QDialog sends both through reject().
// During a search the first call only asks it to stop, and a later call hides the dialog.
void CFindDialog::reject()
{
    // Close stops a running search first; the results stay.
    if (m_searching) {
        m_cancel = true;
        return;
    }
    hide();
}

} // namespace vt
