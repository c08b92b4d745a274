/*
 * Edits one recurring occasion, new or stored, by moving values between the widgets and a
 * RecurringForm that holds the rules. The constructor opens the form, build() creates the widgets
 * and fill() loads the form's initial values into them. After that, input() is the single way
 * back: it gathers the widgets' current state for the enabling, the message colour and the save.
 * save() passes that state to the form, then stores the background colour under the id the form
 * returns, remembers the last choices and posts the reload. A refused save keeps the dialog open
 * with the focus on the field concerned.
 */
#include "editing/qt/recurringdialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "display/colourstore.h"
#include "editing/qt/dialogtext.h"
#include "editing/qt/occasioncontrols.h"
#include "editing/qt/savetobox.h"
#include "platform/messagebox.h"
#include "platform/qt/qtstrings.h"
#include "rules/formats.h"
#include "settings/configuration.h"
#include "store/categories.h"
#include "widgets/colourswatch.h"

namespace vt {
namespace {

// Together with fromQDate() this keeps Qt's date type out of the form, which works with
// CalendarDay.
QDate toQDate(const CalendarDay &d)
{
    return QDate(d.year, d.month, d.day);
}

CalendarDay fromQDate(const QDate &d)
{
    return {d.year(), d.month(), d.day()};
}

} // namespace

// The form is opened before build(), which already asks it for the folder index, and build() goes
// before fill(), which writes to the widgets. A loading failure is kept in the form and shown by
// exec().
CRecurringOccasionDialog::CRecurringOccasionDialog(const EditingContext &context, int folderIndex, std::int32_t id,
                                                   QWidget *parent)
    : QDialog(parent), m_ctx(context),
      m_form(RecurringForm::open(context.formEnv(context.config.DisplayedYear), folderIndex, id))
{
    setObjectName(QString::number(kResourceId));
    build();
    fill();
}

void CRecurringOccasionDialog::build()
{
    const ConfigRecord &cfg = m_ctx.config.record;
    setWindowTitle(QString::fromLatin1(RecurringText::Caption));
    auto *top = new QVBoxLayout(this);
    const QString dateFormat = QString::fromLatin1(datePickerFormatWithYear(cfg.DateOrder == 1).data());

    auto *dates = new QGridLayout;
    auto *startLabel = new QLabel(tr("Start on:"), this);
    m_start = named(new QDateEdit(this), IdStart, tr("Start on"));
    m_start->setDisplayFormat(dateFormat);
    m_start->setCalendarPopup(true);
    startLabel->setBuddy(m_start);
    m_endOn = new QCheckBox(tr("End on:"), this);
    m_endOn->setObjectName(QString::number(IdEnd) + QStringLiteral("-check"));
    m_endOn->setAccessibleName(tr("Give an end"));
    m_end = named(new QDateEdit(this), IdEnd, tr("End on"));
    m_end->setDisplayFormat(dateFormat);
    m_end->setCalendarPopup(true);
    m_timeOn = new QCheckBox(tr("Time:"), this);
    m_timeOn->setObjectName(QString::number(IdTime) + QStringLiteral("-check"));
    m_timeOn->setAccessibleName(tr("Give a time"));
    m_time = named(new QTimeEdit(this), IdTime, tr("Time"));
    m_time->setDisplayFormat(qtTimeFormat(timePickerFormat(cfg.Use24HourTime != 0)));
    dates->addWidget(startLabel, 0, 0);
    dates->addWidget(m_start, 0, 1);
    dates->addWidget(m_endOn, 1, 0);
    dates->addWidget(m_end, 1, 1);
    dates->addWidget(m_timeOn, 2, 0);
    dates->addWidget(m_time, 2, 1);
    top->addLayout(dates);

    const auto category = [this](char code) { return m_ctx.categoryName(code, m_form.folderIndex()); };
    // The order of these captions is the meaning of categoryRadio: 0 is Birthday and 1 is
    // Anniversary, the two that updateEnabling() switches by rule. Reordering them would change
    // which category is saved.
    m_common = addOccasionControls(this, top,
                                   {{tr("Birthday"), tr("Anniversary"), category('S'), category('M'), category('O'),
                                     tr("Custom:")},
                                    tr("Years:"),
                                    tr("in advance"),
                                    56});

    auto *ruleBox = new QGroupBox(tr("Occurrence"), this);
    auto *rl = new QGridLayout(ruleBox);
    m_rules = new QButtonGroup(this);
    const int ruleIds[] = {IdEvery, IdNthWeekday, IdAnnually};
    const QString ruleCaptions[] = {tr("Occur every"), tr("Occur on the"), tr("Occur annually")};
    // The group id i, not the control id, is what input() reports as the rule, and it is also the
    // index into m_ruleRadios. The caption of rule 1 is provisional, as startChanged() replaces
    // it.
    for (int i = 0; i < 3; ++i) {
        auto *radio = named(new QRadioButton(ruleCaptions[i], ruleBox), ruleIds[i], ruleCaptions[i]);
        m_ruleRadios.push_back(radio);
        m_rules->addButton(radio, i);
        rl->addWidget(radio, i, 0);
    }
    m_every = named(new QLineEdit(ruleBox), IdEveryCount, tr("Occur every how many"));
    m_every->setMaxLength(2);
    // The validator limits typing to 0 to 99 but lets the field be empty, so the text goes to the
    // form as it stands and is judged there on saving.
    m_every->setValidator(new QIntValidator(0, 99, m_every));
    m_every->setMaximumWidth(36);
    m_everyUnit = named(new QComboBox(ruleBox), IdEveryUnit, tr("Occur every unit"));
    m_everyUnit->addItems({tr("Days"), tr("Weeks"), tr("Months")});
    rl->addWidget(m_every, 0, 1);
    rl->addWidget(m_everyUnit, 0, 2);
    top->addWidget(ruleBox);

    auto *bottom = new QHBoxLayout;
    m_saveToLabel = named(new QLabel(tr("Save &to:"), this), IdSaveToLabel, tr("Save to"));
    m_saveTo = named(new QComboBox(this), IdSaveTo, tr("Save to"));
    m_saveToLabel->setBuddy(m_saveTo);
    bottom->addWidget(m_saveToLabel);
    bottom->addWidget(m_saveTo, 1);
    auto *colourLabel = new QLabel(tr("Background color"), this);
    m_swatch = new ColourSwatch(this, IdColour);
    m_swatch->setAccessibleName(tr("Background color"));
    m_chooseColour = named(new QPushButton(tr("..."), this), IdChooseColour, tr("Choose background color"));
    m_chooseColour->setMaximumWidth(32);
    m_noColour = new QLabel(tr("(none)"), this);
    m_noColour->setAccessibleName(tr("No background color"));
    bottom->addWidget(colourLabel);
    bottom->addWidget(m_swatch);
    bottom->addWidget(m_noColour);
    bottom->addWidget(m_chooseColour);
    top->addLayout(bottom);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *save = named(new QPushButton(tr("&Save"), this), IdSave, tr("Save"));
    save->setDefault(true);
    auto *cancel = named(new QPushButton(tr("Cancel"), this), IdCancel, tr("Cancel"));
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    top->addLayout(buttons);

    connect(save, &QPushButton::clicked, this, &CRecurringOccasionDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_common.notify, &QCheckBox::toggled, this, [this] { updateEnabling(); });
    connect(m_timeOn, &QCheckBox::toggled, m_time, &QWidget::setEnabled);
    connect(m_endOn, &QCheckBox::toggled, m_end, &QWidget::setEnabled);
    // idClicked comes from the user's clicks, not from setChecked(). Code that checks a radio
    // itself has to call these updates too, as ruleChanged() does.
    connect(m_common.categories, &QButtonGroup::idClicked, this, [this] {
        updateEnabling();
        updateMessageColour();
    });
    connect(m_rules, &QButtonGroup::idClicked, this, [this] { ruleChanged(); });
    connect(m_start, &QDateEdit::dateChanged, this, [this] { startChanged(); });
    connect(m_common.custom, &QComboBox::currentIndexChanged, this, [this] { updateMessageColour(); });
    // Custom categories belong to a folder, so another target folder needs its own list. activated
    // reports only the user's choice; fill() therefore loads the first list itself. The code
    // selected in the old folder is not carried over.
    connect(m_saveTo, &QComboBox::activated, this, [this] {
        const FolderSet folders = FolderSet::fromConfig(m_ctx.config);
        const int index = chosenFolderIndex(m_saveTo, folders).value_or(0);
        fillCustomList(index, 0);
    });
    connect(m_chooseColour, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(m_colour ? colourFromRef(*m_colour) : Qt::white, this,
                                                     tr("Background color"));
        // Cancelling the colour dialog returns an invalid colour, and the present choice,
        // including none, then stays.
        if (chosen.isValid())
            setColour(colourRefOf(chosen));
    });
}

void CRecurringOccasionDialog::setColour(std::optional<std::uint32_t> colour)
{
    // m_colour keeps the difference between no colour and white. The white fallback below only
    // feeds a swatch that is hidden in that case, while a white chosen by the user is stored and
    // shown.
    m_colour = colour;
    m_swatch->setColour(colour.value_or(0xFFFFFF));
    // No colour reads as none, not as white.
    m_swatch->setVisible(colour.has_value());
    m_noColour->setVisible(!colour.has_value());
}

void CRecurringOccasionDialog::fill()
{
    const RecurringInput &in = m_form.initial();
    m_start->setDate(toQDate(in.start));
    m_end->setDate(toQDate(in.end));
    m_endOn->setChecked(in.endOn);
    // Set directly because toggled fires only on a change: unchecking a box that is already
    // unchecked would leave the date field enabled. The time field below is handled the same way.
    m_end->setEnabled(in.endOn);
    m_time->setTime(QTime(in.hour, in.minute));
    m_timeOn->setChecked(in.timeOn);
    m_time->setEnabled(in.timeOn);
    m_common.message->setPlainText(fromCp1252(in.message));
    m_common.radios[static_cast<std::size_t>(in.categoryRadio)]->setChecked(true);
    m_common.years->setText(QString::fromStdString(in.years));
    m_common.notify->setChecked(in.notifyOn);
    m_common.advance->setText(QString::fromStdString(in.advance));
    m_common.unit->setCurrentIndex(in.advanceUnit);
    m_ruleRadios[static_cast<std::size_t>(in.rule)]->setChecked(true);
    m_every->setText(QString::fromStdString(in.every));
    m_everyUnit->setCurrentIndex(in.unit);
    // The folder box is filled before the custom list, because filling that list recolours the
    // message, and the colour is looked up in the folder chosen in this box.
    fillSaveToBox(m_saveTo, m_saveToLabel, m_form.saveToChoices(), in.saveToIndex, m_form.saveToEnabled());
    fillCustomList(in.saveToIndex, in.customCode);
    std::optional<std::uint32_t> stored;
    // Only a stored record has an id to look up. kNoColour becomes an empty optional, so the rest
    // of the dialog has one way to say none.
    if (m_form.editing()) {
        const ColourValue c = GetRecurringColour(m_ctx.config.occasionFolder(), m_form.id());
        if (c != kNoColour)
            stored = c;
    }
    setColour(stored);
    // Called explicitly since dateChanged stays silent when the start date equals the one the
    // widget already had; the weekday caption would then keep its provisional text.
    startChanged();
    updateEnabling();
    m_common.message->setFocus();
}

void CRecurringOccasionDialog::fillCustomList(int folderIndex, char select)
{
    // The list is read from the given folder, and the message colour follows because the selected
    // custom code may have changed.
    fillCustomCategories(m_common.custom, FolderSet::fromConfig(m_ctx.config).pathOf(folderIndex), select);
    updateMessageColour();
}

// Can run while fill() is only half done: checking the notify box triggers updateEnabling() before
// a rule radio is checked. checkedId() and currentIndex() give -1 when nothing is chosen, so they
// are raised to 0 to remain usable as indexes.
RecurringInput CRecurringOccasionDialog::input() const
{
    RecurringInput in;
    in.start = fromQDate(m_start->date());
    in.endOn = m_endOn->isChecked();
    in.end = fromQDate(m_end->date());
    in.timeOn = m_timeOn->isChecked();
    in.hour = m_time->time().hour();
    in.minute = m_time->time().minute();
    in.message = toCp1252(m_common.message->toPlainText());
    in.categoryRadio = std::max(0, m_common.categories->checkedId());
    // The item data holds the category code as an int; 0 stands for no selection.
    in.customCode = m_common.custom->currentIndex() >= 0 ? static_cast<char>(m_common.custom->currentData().toInt())
                                                         : 0;
    in.years = m_common.years->text().toStdString();
    in.notifyOn = m_common.notify->isChecked();
    in.advance = m_common.advance->text().toStdString();
    in.advanceUnit = std::max(0, m_common.unit->currentIndex());
    in.rule = std::max(0, m_rules->checkedId());
    in.every = m_every->text().toStdString();
    in.unit = std::max(0, m_everyUnit->currentIndex());
    const FolderSet folders = FolderSet::fromConfig(m_ctx.config);
    // Here -1 is kept for no folder, so the form can tell it from the first folder. Users of the
    // index as a folder, such as updateMessageColour(), raise it to 0 themselves.
    in.saveToIndex = chosenFolderIndex(m_saveTo, folders).value_or(-1);
    return in;
}

void CRecurringOccasionDialog::ruleChanged()
{
    const RecurringInput in = input();
    // The form decides which category may go with the new rule. If its answer differs from the
    // checked radio, the radio is moved, so a category the rule excludes doesn't stay checked when
    // updateEnabling() disables it.
    const int radio = RecurringForm::categoryForRule(in.categoryRadio, in.rule);
    if (radio != in.categoryRadio)
        m_common.radios[static_cast<std::size_t>(radio)]->setChecked(true);
    // Both updates are needed here because setChecked() above doesn't emit idClicked.
    updateEnabling();
    updateMessageColour();
}

void CRecurringOccasionDialog::startChanged()
{
    // The second rule's wording is worked out from the start date and the configured language, so
    // it has to be renewed whenever that date changes. The accessible name is kept equal to the
    // visible caption.
    const QString caption = fromCp1252(
        RecurringForm::nthWeekdayCaption(fromQDate(m_start->date()), m_ctx.config.record.Language));
    m_ruleRadios[1]->setText(caption);
    m_ruleRadios[1]->setAccessibleName(caption);
}

void CRecurringOccasionDialog::updateEnabling()
{
    // Derives the enabled state afresh from the present input, so it can be called after any
    // change and in any order. The notify box governs the advance fields, the rule governs the
    // count, its unit and the first two categories, and the category governs the years and the
    // custom list. The end and time fields are not covered; their check boxes drive them directly.
    const RecurringInput in = input();
    const bool advance = in.notifyOn;
    m_common.advance->setEnabled(advance);
    m_common.unit->setEnabled(advance);
    m_common.inAdvance->setEnabled(advance);
    m_every->setEnabled(RecurringForm::everyEnabled(in.rule));
    m_everyUnit->setEnabled(RecurringForm::everyEnabled(in.rule));
    m_common.radios[0]->setEnabled(RecurringForm::birthdayAllowed(in.rule));
    m_common.radios[1]->setEnabled(RecurringForm::birthdayAllowed(in.rule));
    m_common.years->setEnabled(RecurringForm::yearsEnabled(in.categoryRadio));
    m_common.custom->setEnabled(in.categoryRadio == kCustomCategoryRadio);
}

void CRecurringOccasionDialog::updateMessageColour()
{
    if (!m_ctx.config.record.UseOccasionColors)
        return;
    const RecurringInput in = input();
    const ConfigRecord &c = m_ctx.config.record;
    // The colours are given by position, anniversary before birthday, while the radios have
    // Birthday first. categoryForRadio() turns the radio into a category code, so the two orders
    // never have to match.
    const CategoryColors colours{c.AnniversaryColor, c.BirthdayColor, c.SpecialColor,
                                 c.MeetingColor,     c.OthersColor,   c.CustomTextColor};
    const FolderSet folders = FolderSet::fromConfig(m_ctx.config);
    // Works on a copy of the widget's palette and replaces only the text colour, leaving its other
    // roles as they were.
    QPalette p = m_common.message->palette();
    p.setColor(QPalette::Text, colourFromRef(CategoryColor(categoryForRadio(in.categoryRadio, in.customCode),
                                                           folders.pathOf(std::max(0, in.saveToIndex)), colours)));
    m_common.message->setPalette(p);
}

void CRecurringOccasionDialog::save()
{
    // Checked before input() converts the text to CP1252, the encoding the form receives.
    // Characters outside that set are reported while the user can still change them.
    if (!cp1252Exactly(m_common.message->toPlainText())) {
        showMessage(kNotCp1252);
        m_common.message->setFocus();
        return;
    }
    m_saved = m_form.save(input());
    if (!m_saved.result.ok) {
        // A refusal may come without a text; the dialog then just stays open and moves the focus.
        // With RecurringField::None the focus stays where it is.
        if (!m_saved.result.message.empty())
            showMessage(m_saved.result.message);
        QWidget *focus = nullptr;
        switch (m_saved.focus) {
        case RecurringField::Start: focus = m_start; break;
        case RecurringField::End: focus = m_end; break;
        case RecurringField::Time: focus = m_time; break;
        case RecurringField::Message: focus = m_common.message; break;
        case RecurringField::Advance: focus = m_common.advance; break;
        case RecurringField::Every: focus = m_every; break;
        case RecurringField::SaveTo: focus = m_saveTo; break;
        case RecurringField::Category: focus = m_common.custom; break;
        case RecurringField::None: break;
        }
        if (focus)
            focus->setFocus();
        return;
    }
    // The colour belongs to the id the save wrote; a new record also clears
    // whatever an earlier record of the same id left there.
    if (m_colour || !m_form.editing()) {
        // A failure here is reported but doesn't stop the rest, since the form's save has already
        // succeeded by this point.
        if (!SetRecurringColour(m_ctx.config.occasionFolder(), m_saved.savedId, m_colour.value_or(kNoColour)))
            showMessage(DbMessage::CouldNotOpen);
    }
    // Reached only after a successful save, so refused input never becomes the remembered choice.
    m_ctx.remember(m_saved.last);
    if (m_ctx.postReload)
        m_ctx.postReload();
    accept();
}

int CRecurringOccasionDialog::exec()
{
    // Shown here rather than in the constructor, so it appears just before the dialog, which opens
    // in either case.
    if (!m_form.loadMessage().empty())
        showMessage(m_form.loadMessage());
    return QDialog::exec();
}

} // namespace vt
