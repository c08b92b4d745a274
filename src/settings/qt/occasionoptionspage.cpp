/*
 * Builds the settings page for occasion categories, their display, the user's own categories and
 * holidays, and the removal of old occasions. Names, colours, ticks, font and common holidays wait
 * in the page: load() fills them, values() gathers them and apply() stores them. Custom
 * categories, custom holidays and removals act at once on the folder taken from the loaded state,
 * and tellOccasionsChanged() then reports the change. Changes to the look go through
 * refreshSample(), which redraws the sample tile, and updateButtons() decides which of the
 * immediate actions are open.
 */
#include "settings/qt/occasionoptionspage.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/localtime.h"
#include "platform/messagebox.h"
#include "platform/qt/qtstrings.h"
#include "rules/names.h"
#include "settings/occasionremoval.h"
#include "settings/qt/commonholidaysdlg.h"
#include "settings/qt/pagecontrols.h"
#include "settings/qt/qtfonts.h"
#include "settings/qt/settingsservices.h"
#include "store/categories.h"
#include "store/customholidays.h"
#include "widgets/colourswatch.h"

namespace vt {

// The services are kept as a reference and must outlive the page. Nothing here reads a setting;
// load() must run before the page is of use, as it also supplies the folder and language.
CMoreOptions::CMoreOptions(const SettingsServices &services, QWidget *parent)
    : CSettingsPage(parent), m_services(services)
{
    setObjectName(QStringLiteral("162"));
    setAccessibleName(tr("Occasion Options"));

    auto *categories = new QGroupBox(tr("Occasions"), this);
    buildRows(categories);

    auto *show = new QGroupBox(tr("Display"), this);
    m_messages = makeCheckBox(show, IdShowMessages, tr("Display occasion messages"));
    // Hidden, but still loaded, saved and used for the sample, and its state enables the font
    // button.
    m_messages->setVisible(false);
    m_holidayNames = makeCheckBox(show, IdHolidayNames, tr("Display holiday names"));
    m_holidayImages = makeCheckBox(show, IdHolidayImages, tr("Display holiday images"));
    m_colours = makeCheckBox(show, IdOccasionColors, tr("Use occasion colors"));
    m_bold = makeCheckBox(show, IdDaysBold, tr("Make days bold"));
    m_monthly = makeCheckBox(show, IdMonthly, tr("Display monthly occasions"));
    m_monthly->setVisible(false);
    m_daily = makeCheckBox(show, IdDaily, tr("Display daily occasions"));
    m_prefix = makeCheckBox(show, IdPrefix, tr("Display occasion prefix"));
    m_time = makeCheckBox(show, IdTime, tr("Display time"));
    m_zodiac = makeCheckBox(show, IdZodiac, tr("Display zodiac symbols"));
    m_font = makeButton(show, IdFont, tr("Font ..."));
    // No member is kept for this button or the next one, as nothing outside the constructor
    // touches them.
    auto *useDefaults = makeButton(show, IdUseDefaults, tr("Use Defaults"));
    useDefaults->setVisible(false);
    auto *commonHolidays = makeButton(show, IdCommonHolidays, tr("Defaults"), tr("Common holidays"));
    auto *showLayout = new QGridLayout(show);
    const QList<QWidget *> boxes{m_holidayNames, m_holidayImages, m_colours, m_bold,
                                 m_daily,        m_prefix,        m_time,    m_zodiac};
    // Fills downwards, four boxes to a column: the prefix box has i = 5 and goes to row 1, column
    // 1. The buttons below use row 4, the first one free.
    for (int i = 0; i < boxes.size(); ++i)
        showLayout->addWidget(boxes[i], i % 4, i / 4);
    showLayout->addWidget(m_font, 4, 0);
    showLayout->addWidget(commonHolidays, 4, 1);

    // The tile comes back through m_tile, which may be null; refreshSample() allows for that.
    QWidget *sampleBox = makeSampleBox(this, m_services.makeSampleTile, m_tile);

    auto *custom = new QGroupBox(tr("Custom"), this);
    m_categories = makeCombo(custom, IdCategoryList, tr("Custom categories"));
    m_categoryAdd = makeButton(custom, IdCategoryAdd, tr("Add"), tr("Add a custom category"));
    m_categoryEdit = makeButton(custom, IdCategoryEdit, tr("Edit"), tr("Edit the custom category"));
    m_categoryDelete = makeButton(custom, IdCategoryDelete, tr("Del"), tr("Delete the custom category"));
    m_holidays = makeCombo(custom, IdHolidayList, tr("Custom holidays"));
    m_holidayAdd = makeButton(custom, IdHolidayAdd, tr("Add"), tr("Add a custom holiday"));
    m_holidayEdit = makeButton(custom, IdHolidayEdit, tr("Edit"), tr("Edit the custom holiday"));
    m_holidayDelete = makeButton(custom, IdHolidayDelete, tr("Del"), tr("Delete the custom holiday"));
    auto *customLayout = new QGridLayout(custom);
    customLayout->addWidget(makeLabel(custom, tr("Custom categories"), m_categories), 0, 0);
    customLayout->addWidget(m_categories, 0, 1);
    customLayout->addWidget(m_categoryAdd, 0, 2);
    customLayout->addWidget(m_categoryEdit, 0, 3);
    customLayout->addWidget(m_categoryDelete, 0, 4);
    customLayout->addWidget(makeLabel(custom, tr("Custom holidays"), m_holidays), 1, 0);
    customLayout->addWidget(m_holidays, 1, 1);
    customLayout->addWidget(m_holidayAdd, 1, 2);
    customLayout->addWidget(m_holidayEdit, 1, 3);
    customLayout->addWidget(m_holidayDelete, 1, 4);
    customLayout->setColumnStretch(1, 1);

    auto *removal = new QGroupBox(tr("Remove all occasions from:"), this);
    m_removeMonth = makeCombo(removal, IdRemoveMonth, tr("Remove all occasions from:"));
    m_removeYear = makeEdit(removal, IdRemoveYear, tr("Year to remove from"), 4);
    // Limits typing to a number from 0 to 9999. The year is judged again by checkRemovalYear()
    // when the removal starts.
    m_removeYear->setValidator(new QIntValidator(0, 9999, m_removeYear));
    m_remove = makeButton(removal, IdRemove, tr("Remove Occasion(s)"));
    auto *removalLayout = new QHBoxLayout(removal);
    removalLayout->addWidget(m_removeMonth, 1);
    removalLayout->addWidget(m_removeYear);
    removalLayout->addWidget(m_remove);

    auto *top = new QHBoxLayout;
    top->addWidget(categories, 1);
    top->addWidget(sampleBox);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(show);
    layout->addWidget(custom);
    layout->addWidget(removal);
    layout->addStretch();

    // toggled, unlike clicked, is also sent when load() changes a box, so the sample may be
    // redrawn from a partly filled page until load() ends with its own refresh. The daily, monthly
    // and zodiac boxes are left out because the sample does not use them.
    for (QCheckBox *box : {m_messages, m_holidayNames, m_holidayImages, m_colours, m_bold, m_prefix, m_time})
        connect(box, &QCheckBox::toggled, this, &CMoreOptions::refreshSample);
    connect(m_messages, &QCheckBox::toggled, m_font, &QWidget::setEnabled);
    connect(m_font, &QPushButton::clicked, this, &CMoreOptions::chooseFont);
    connect(useDefaults, &QPushButton::clicked, this, &CMoreOptions::useDefaults);
    connect(commonHolidays, &QPushButton::clicked, this, &CMoreOptions::openCommonHolidays);
    // These signals also come while the lists are cleared and filled, so updateButtons() may look
    // at the current indexes but not at the offsets, which can lag behind.
    connect(m_categories, &QComboBox::currentIndexChanged, this, &CMoreOptions::updateButtons);
    connect(m_holidays, &QComboBox::currentIndexChanged, this, &CMoreOptions::updateButtons);
    connect(m_removeMonth, &QComboBox::currentIndexChanged, this, &CMoreOptions::updateButtons);
    connect(m_categoryAdd, &QPushButton::clicked, this, [this] { editCategory(true); });
    connect(m_categoryEdit, &QPushButton::clicked, this, [this] { editCategory(false); });
    connect(m_categoryDelete, &QPushButton::clicked, this, &CMoreOptions::deleteCategory);
    connect(m_holidayAdd, &QPushButton::clicked, this, [this] { editHoliday(true); });
    connect(m_holidayEdit, &QPushButton::clicked, this, [this] { editHoliday(false); });
    connect(m_holidayDelete, &QPushButton::clicked, this, &CMoreOptions::deleteHoliday);
    connect(m_remove, &QPushButton::clicked, this, &CMoreOptions::removeOccasions);
}

// Makes one row per category: name, swatch and colour button. The codes and the three id tables
// are read with the same index, so they must keep the same order and cover every row.
void CMoreOptions::buildRows(QWidget *box)
{
    auto *grid = new QGridLayout(box);
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        const char code = OccasionOptionsValues::kCodes[i];
        const QString row = fromCp1252(builtInCategoryName(code));
        m_names[i] = makeEdit(box, kNameIds[i], tr("Name of the %1 category").arg(row),
                              i >= 2 ? static_cast<int>(kEditableCategoryNameMax) : 0);
        // The first two names are fixed. values() uses the same limit of 2 and takes only later
        // names from the edits.
        m_names[i]->setReadOnly(i < 2);
        m_swatches[i] = new ColourSwatch(box, kSwatchIds[i]);
        auto *button = makeButton(box, kColourButtonIds[i], QStringLiteral("..."), tr("Color of %1").arg(row));
        button->setMaximumWidth(30);
        // The index is captured by value; a reference to the loop variable would be dead by the
        // time of the click.
        connect(button, &QPushButton::clicked, this, [this, i] { chooseColour(static_cast<int>(i)); });
        grid->addWidget(m_names[i], static_cast<int>(i), 0);
        grid->addWidget(m_swatches[i], static_cast<int>(i), 1);
        grid->addWidget(button, static_cast<int>(i), 2);
    }
}

// Shows a state and keeps the parts the page needs later: m_values as the base for values(), and
// the folder, language and clock style. The folder must be set before fillCustomLists() and the
// colours before the last refresh.
void CMoreOptions::load(const ConfigState &state)
{
    m_values = loadOccasionOptions(state, m_services.env.registry);
    m_folder = state.occasionFolder();
    m_language = state.record.Language;
    m_use24 = state.record.Use24HourTime != 0;
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        m_names[i]->setText(fromCp1252(m_values.names[i]));
        m_swatches[i]->setColour(m_values.colours[i]);
    }
    m_messages->setChecked(m_values.showOccasionMessages);
    // The toggled signal comes only when the tick changes, so the button is set here for the case
    // that it stays the same.
    m_font->setEnabled(m_values.showOccasionMessages);
    m_holidayNames->setChecked(m_values.showHolidayNames);
    m_holidayImages->setChecked(m_values.showHolidayImages);
    m_colours->setChecked(m_values.useOccasionColors);
    m_bold->setChecked(m_values.makeDaysBold);
    m_monthly->setChecked(m_values.showMonthlyOccasions);
    m_daily->setChecked(m_values.showDailyOccasions);
    m_prefix->setChecked(m_values.showOccasionPrefix);
    m_time->setChecked(m_values.showTime);
    m_zodiac->setChecked(m_values.showZodiac);
    m_removeYear->setText(QString::number(state.DisplayedYear));
    m_removeMonth->clear();
    // With this entry at index 0 the months sit at their own numbers, March at 3, so
    // removeOccasions() can use the index as the month.
    m_removeMonth->addItem(QStringLiteral("<ALL>"));
    for (int month = 1; month <= 12; ++month)
        m_removeMonth->addItem(fromCp1252(trimmedName(MonthName(month, m_language))));
    // Qt selects the first entry added to an empty combo, which would be "<ALL>". Clearing the
    // selection keeps the remove button off until the user has chosen.
    m_removeMonth->setCurrentIndex(-1);
    fillCustomLists();
    refreshSample();
}

// Starts from m_values and not from an empty struct, since the font, the common holidays and the
// two fixed names are not read from any control here.
OccasionOptionsValues CMoreOptions::values() const
{
    OccasionOptionsValues v = m_values;
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        v.colours[i] = m_swatches[i]->colour();
        if (i >= 2)
            v.names[i] = toCp1252(m_names[i]->text());
    }
    v.showOccasionMessages = m_messages->isChecked();
    v.showHolidayNames = m_holidayNames->isChecked();
    v.showHolidayImages = m_holidayImages->isChecked();
    v.useOccasionColors = m_colours->isChecked();
    v.makeDaysBold = m_bold->isChecked();
    v.showMonthlyOccasions = m_monthly->isChecked();
    v.showDailyOccasions = m_daily->isChecked();
    v.showOccasionPrefix = m_prefix->isChecked();
    v.showTime = m_time->isChecked();
    v.showZodiac = m_zodiac->isChecked();
    return v;
}

bool CMoreOptions::check(Problem &problem) const
{
    const auto found = checkOccasionOptions(values());
    if (!found)
        return true;
    problem.message = fromCp1252(found->message);
    // The field number is used directly as the row, so it must be a valid index into m_names.
    problem.focus = m_names[static_cast<std::size_t>(found->field)];
    return false;
}

void CMoreOptions::apply(ConfigState &state) const
{
    applyOccasionOptions(values(), state);
}

QString CMoreOptions::helpTopic() const
{
    return QStringLiteral("calendar.chm::/html/OccasionOptions.htm");
}

// While another user is previewed, removal is closed, both through the button and by the test in
// removeOccasions().
void CMoreOptions::setPreviewingOtherUser(bool previewing)
{
    m_previewing = previewing;
    updateButtons();
}

// The row is an index into m_swatches, passed by the row's own button. A cancelled dialog changes
// neither swatch nor sample.
void CMoreOptions::chooseColour(int row)
{
    ColourSwatch *swatch = m_swatches[static_cast<std::size_t>(row)];
    QColorDialog dialog(colourFromRef(swatch->colour()), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    swatch->setColour(colourRefOf(dialog.selectedColor()));
    refreshSample();
}

void CMoreOptions::chooseFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, fontFromLogFont(m_values.tileFont), this, tr("Font"));
    if (!ok)
        return;
    // No control shows the font, so the choice is kept in m_values, where values() and
    // refreshSample() pick it up.
    m_values.tileFont = logFontFromFont(font);
    refreshSample();
}

// Changes rows 1 to 4 in the page only; row 0 keeps its colour and name, and the state is not
// touched before apply().
void CMoreOptions::useDefaults()
{
    m_swatches[1]->setColour(0xFF0000);
    m_swatches[2]->setColour(0x00FF00);
    m_swatches[3]->setColour(0x0A3237);
    m_swatches[4]->setColour(0x0000FF);
    m_names[1]->setText(QStringLiteral("Birthday"));
    m_names[2]->setText(QStringLiteral("Special"));
    m_names[3]->setText(QStringLiteral("Meeting"));
    m_names[4]->setText(QStringLiteral("Miscellaneous"));
    refreshSample();
}

void CMoreOptions::openCommonHolidays()
{
    // The choice waits in the page until Save; Cancel of the sheet drops it.
    CCommonHolidaysDlg dialog(m_values.holidays, this);
    if (dialog.exec() == QDialog::Accepted)
        m_values.holidays = dialog.flags();
}

// Rebuilds the sample from the controls as they stand, so unsaved choices show at once. Clock
// style and font are not controls of this page and come from m_use24 and m_values.
void CMoreOptions::refreshSample()
{
    // If the time cannot be converted, default fields stand in and the sample is still drawn.
    const LocalFields now = epochToLocal(m_services.env.clock.now()).value_or(LocalFields{});
    m_sample.showHoliday = true;
    m_sample.showHolidayImages = m_holidayImages->isChecked();
    m_sample.showHolidayNames = m_holidayNames->isChecked();
    m_sample.useOccasionColors = m_colours->isChecked();
    m_sample.makeDaysBold = m_bold->isChecked();
    m_sample.showMessages = m_messages->isChecked();
    m_sample.showOccasionPrefix = m_prefix->isChecked();
    m_sample.showTime = m_time->isChecked();
    m_sample.use24HourTime = m_use24;
    // Row 1 supplies the birthday colour and row 2 the special one, matching the 'B' and 'S' lines
    // below.
    m_sample.birthdayColour = m_swatches[1]->colour();
    m_sample.specialColour = m_swatches[2]->colour();
    m_sample.font = m_values.tileFont;
    // The first line carries the present time and the second a fixed 18:30, which also lets the
    // 24-hour setting show.
    m_sample.lines = {{"Take my son to the park", 'S', now.hour, now.minute, false},
                      {"Take wife out to dinner", 'B', 18, 30, true}};
    if (m_tile)
        m_tile->showSample(m_sample);
}

// Reads both lists anew from the folder. Each combo entry and its offset are added together, so
// the combo's index also finds the offset; sorting or filtering one alone would make an edit hit
// the wrong entry. After a refill Qt has the first entry selected, if there is one.
void CMoreOptions::fillCustomLists()
{
    m_categories->clear();
    m_categoryOffsets.clear();
    for (const CustomCategoryEntry &entry : listCustomCategories(m_folder)) {
        m_categories->addItem(fromCp1252(entry.record.name));
        m_categoryOffsets.push_back(entry.offset);
    }
    m_holidays->clear();
    m_holidayOffsets.clear();
    for (const CustomHolidayEntry &entry : listCustomHolidays(m_folder)) {
        m_holidays->addItem(fromCp1252(entry.text));
        m_holidayOffsets.push_back(entry.offset);
    }
    updateButtons();
}

void CMoreOptions::updateButtons()
{
    // Custom categories and holidays are kept at once in the folder of the
    // user shown, also one the Users page previews; removing occasions waits
    // until that user is the running one.
    const bool category = m_categories->currentIndex() >= 0;
    const bool holiday = m_holidays->currentIndex() >= 0;
    // Adding and editing need a dialog from the services; if that function is empty, the buttons
    // stay off. Deleting needs only a selected entry.
    m_categoryAdd->setEnabled(static_cast<bool>(m_services.editCustomCategory));
    m_categoryEdit->setEnabled(category && static_cast<bool>(m_services.editCustomCategory));
    m_categoryDelete->setEnabled(category);
    m_holidayAdd->setEnabled(static_cast<bool>(m_services.editCustomHoliday));
    m_holidayEdit->setEnabled(holiday && static_cast<bool>(m_services.editCustomHoliday));
    m_holidayDelete->setEnabled(holiday);
    m_remove->setEnabled(!m_previewing && m_removeMonth->currentIndex() >= 0);
}

// The same service call adds and edits: -1 stands for a new entry, otherwise the entry's offset is
// given. Without a selection the index is -1, so the guard must come before the offset is looked
// up.
void CMoreOptions::editCategory(bool add)
{
    const int index = m_categories->currentIndex();
    if (!m_services.editCustomCategory || (!add && index < 0))
        return;
    if (m_services.editCustomCategory(this, m_folder, add ? -1 : m_categoryOffsets[static_cast<std::size_t>(index)])) {
        fillCustomLists();
        tellOccasionsChanged(m_services);
    }
}

// Deletes by the stored offset, at once and without waiting for apply(). On failure the result's
// own message is shown, or a general one if that is empty, and the list is not refilled.
void CMoreOptions::deleteCategory()
{
    const int index = m_categories->currentIndex();
    if (index < 0)
        return;
    const DbResult result = deleteCustomCategory(m_folder, m_categoryOffsets[static_cast<std::size_t>(index)]);
    if (!result.ok) {
        showMessage(result.message.empty() ? CategoryMessage::NotFound : result.message);
        return;
    }
    fillCustomLists();
    tellOccasionsChanged(m_services);
}

void CMoreOptions::editHoliday(bool add)
{
    const int index = m_holidays->currentIndex();
    if (!m_services.editCustomHoliday || (!add && index < 0))
        return;
    if (add) {
        // Only adding needs room, so editing skips this test. The count is that of the entries
        // last listed.
        const DbResult room = checkCanAddCustomHoliday(m_holidayOffsets.size());
        if (!room.ok) {
            showMessage(room.message);
            return;
        }
    }
    if (m_services.editCustomHoliday(this, m_folder, add ? -1 : m_holidayOffsets[static_cast<std::size_t>(index)],
                                     m_language)) {
        fillCustomLists();
        tellOccasionsChanged(m_services);
    }
}

// Unlike categories, a holiday is deleted by its text, turned back to the code page it was read
// from. A result that is ok but has a count of 0 is treated as a failure too, and the list is read
// again to show what the folder really holds.
void CMoreOptions::deleteHoliday()
{
    if (m_holidays->currentIndex() < 0)
        return;
    const DbResult result = deleteCustomHoliday(m_folder, toCp1252(m_holidays->currentText()));
    if (!result.ok || result.count == 0) {
        showMessage(result.message.empty() ? HolidayMessage::CouldNotDelete : result.message);
        fillCustomLists();
        return;
    }
    fillCustomLists();
    tellOccasionsChanged(m_services);
}

// Index 0 removes a whole year and asks first; 1 to 12 removes that month without a question here.
// The outcome's message is shown either way, but the change is reported only if something was
// changed.
void CMoreOptions::removeOccasions()
{
    const int choice = m_removeMonth->currentIndex();
    if (choice < 0 || m_previewing)
        return;
    // An empty field gives 0, which goes through the same year check as a typed number.
    const int year = m_removeYear->text().toInt();
    if (const auto refused = checkRemovalYear(year)) {
        showMessage(*refused);
        m_removeYear->setFocus();
        return;
    }
    RemovalOutcome outcome;
    if (choice == 0) {
        if (askQuestion(confirmYearRemovalText(year), "Vantorel Calendar", MsgButtons::YesNo) != MsgResult::Yes)
            return;
        outcome = removeYearOccasions(m_folder, year);
    } else {
        // The button is off while the month is removed. updateButtons() then sets it by the usual
        // conditions instead of simply switching it on.
        m_remove->setEnabled(false);
        outcome = removeMonthOccasions(m_folder, year, choice, m_language);
        updateButtons();
    }
    if (outcome.changed)
        tellOccasionsChanged(m_services);
    showMessage(outcome.message);
}

} // namespace vt
