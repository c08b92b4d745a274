/*
 * Runs the Add/Edit Occasion dialog on top of an OccasionForm, which holds the rules and does the
 * saving. The static functions create the form for a new, stored or monthly occasion; build() then
 * makes the controls and fill() shows the form's initial input. After that, input() turns the
 * controls back into an OccasionInput whenever a handler needs the current state, and the form
 * decides from it what is enabled and whether it can be saved. A successful save() remembers the
 * choices, posts the reload and closes the dialog.
 */
#include "editing/qt/occasiondialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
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

QString idName(int id)
{
    return QString::number(id);
}

// For 29 February 2023 the first date is invalid and the picker gets 29 February 2000, a leap
// year. The substitute year does no harm, because input() reads back just the month and the day.
QDate pickerDate(int year, int month, int day)
{
    QDate d(year, month, day);
    // A day the shown year lacks (29 February) still shows in the picker.
    return d.isValid() ? d : QDate(2000, month, day);
}

} // namespace

// The form has to be in place before build(), which asks it for the folder of the category names,
// and the controls have to exist before fill().
COccasionDialog::COccasionDialog(const EditingContext &context, OccasionForm form, QWidget *parent)
    : QDialog(parent), m_ctx(context), m_form(std::move(form))
{
    setObjectName(idName(kResourceId));
    build();
    fill();
}

// The form starts in the folder used by the last save and on the given day. As with the other
// functions that create a dialog here, the caller has to delete the result if it passes no parent.
COccasionDialog *COccasionDialog::forNew(const EditingContext &ctx, int year, int month, int day, QWidget *parent)
{
    return new COccasionDialog(ctx,
                               OccasionForm::newOccasion(ctx.formEnv(year), ctx.config.record.LastSaveTo, month, day),
                               parent);
}

COccasionDialog *COccasionDialog::forRecord(const EditingContext &ctx, int folder, PairKind kind, std::int64_t offset,
                                            int year, QWidget *parent)
{
    return new COccasionDialog(ctx, OccasionForm::byOffset(ctx.formEnv(year), folder, kind, offset), parent);
}

COccasionDialog *COccasionDialog::forContent(const EditingContext &ctx, int folder, PairKind kind,
                                             const DateValue &date, const std::string &message, char category, int year,
                                             QWidget *parent)
{
    return new COccasionDialog(ctx, OccasionForm::byContent(ctx.formEnv(year), folder, kind, date, message, category),
                               parent);
}

COccasionDialog *COccasionDialog::forMonthly(const EditingContext &ctx, int folder, TimeStamp32 packedDate,
                                             const std::string &message, char category, int year, QWidget *parent)
{
    return new COccasionDialog(ctx,
                               OccasionForm::monthlyByContent(ctx.formEnv(year), folder, packedDate, message, category),
                               parent);
}

void COccasionDialog::build()
{
    const ConfigRecord &cfg = m_ctx.config.record;
    auto *top = new QVBoxLayout(this);

    auto *when = new QHBoxLayout;
    auto *dateLabel = m_dateLabel = new QLabel(tr("&Date:"), this);
    m_date = named(new QDateEdit(this), IdDate, tr("Date"));
    m_date->setDisplayFormat(QString::fromLatin1(datePickerFormat(cfg.DateOrder == 1).data()));
    dateLabel->setBuddy(m_date);
    m_timeOn = new QCheckBox(tr("&Time:"), this);
    // The time picker already has the plain id as its object name, so the check box adds a suffix
    // to stay distinct in a lookup by name.
    m_timeOn->setObjectName(idName(IdTime) + QStringLiteral("-check"));
    m_timeOn->setAccessibleName(tr("Give a time"));
    m_time = named(new QTimeEdit(this), IdTime, tr("Time"));
    m_time->setDisplayFormat(qtTimeFormat(timePickerFormat(cfg.Use24HourTime != 0)));
    when->addWidget(dateLabel);
    when->addWidget(m_date);
    when->addSpacing(12);
    when->addWidget(m_timeOn);
    when->addWidget(m_time);
    when->addStretch();
    top->addLayout(when);

    // The names come from the folder the form starts with. Choosing another folder in "Save to"
    // refills the custom list but leaves these captions as they are.
    const auto category = [this](char code) { return m_ctx.categoryName(code, m_form.folderIndex()); };
    m_common = addOccasionControls(this, top,
                                   {{category('B'), tr("Anniversary"), category('S'), category('M'), category('O'),
                                     tr("Custom:")},
                                    tr("&Years:"),
                                    tr("in advance."),
                                    64});

    m_occur = named(new QComboBox(this), IdOccur, tr("Occurrence"));
    top->addWidget(m_occur);

    auto *saveRow = new QHBoxLayout;
    m_saveToLabel = named(new QLabel(tr("Save &to:"), this), IdSaveToLabel, tr("Save to"));
    m_saveTo = named(new QComboBox(this), IdSaveTo, tr("Save to"));
    m_saveToLabel->setBuddy(m_saveTo);
    saveRow->addWidget(m_saveToLabel);
    saveRow->addWidget(m_saveTo, 1);
    top->addLayout(saveRow);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_save = named(new QPushButton(tr("&Save"), this), IdSave, tr("Save"));
    m_save->setDefault(true);
    auto *cancel = named(new QPushButton(tr("Cancel"), this), IdCancel, tr("Cancel"));
    buttons->addWidget(m_save);
    buttons->addWidget(cancel);
    top->addLayout(buttons);

    connect(m_save, &QPushButton::clicked, this, &COccasionDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_common.notify, &QCheckBox::toggled, this, [this] { updateEnabling(); });
    connect(m_timeOn, &QCheckBox::toggled, m_time, &QWidget::setEnabled);
    // idClicked comes from a click and not from setChecked(), so fill() has to call
    // categoryChosen() itself where it wants the effect.
    connect(m_common.categories, &QButtonGroup::idClicked, this, [this] { categoryChosen(); });
    // activated is sent for the user's choice alone, so the setCurrentIndex() calls in fill() and
    // categoryChosen() do not run occurChanged().
    connect(m_occur, &QComboBox::activated, this, [this] { occurChanged(); });
    connect(m_common.custom, &QComboBox::currentIndexChanged, this, [this] { updateMessageColour(); });
    // Custom categories belong to a folder, so another target needs another list. Folder 0 stands
    // in when the box yields no index.
    connect(m_saveTo, &QComboBox::activated, this, [this] {
        const auto index = chosenFolderIndex(m_saveTo, m_ctx.formEnv(m_form.shownYear()).folders);
        fillCustomList(index.value_or(0), 0);
    });
    // Runs when the box loses the focus or Enter is pressed, not at each digit, so a half-typed
    // number is left alone.
    connect(m_common.years, &QLineEdit::editingFinished, this, [this] { yearsLeft(); });
}

// Some of these calls fire handlers before the rest is filled: checking "Notify me" runs
// updateEnabling() while the occurrence list is still empty. input() copes with that, and the
// updateEnabling() at the end settles the final state.
void COccasionDialog::fill()
{
    const OccasionInput &in = m_form.initial();
    setWindowTitle(QString::fromLatin1(m_form.caption()));
    m_date->setDate(pickerDate(m_form.shownYear(), in.month, in.day));
    m_time->setTime(QTime(in.hour, in.minute));
    m_timeOn->setChecked(in.timeOn);
    // Needed besides the connection: a new check box is off, so setChecked(false) changes nothing,
    // emits no toggled signal and would leave the time picker enabled.
    m_time->setEnabled(in.timeOn);
    m_common.message->setPlainText(fromCp1252(in.message));
    m_common.notify->setChecked(in.notifyOn);
    m_common.advance->setText(QString::fromStdString(in.advance));
    m_common.unit->setCurrentIndex(static_cast<int>(in.unit));
    const auto entries = m_form.occurEntries();
    for (const std::string &e : entries)
        m_occur->addItem(fromCp1252(e));
    m_occur->setCurrentIndex(in.occur);
    // A monthly occasion whose first entry is empty keeps the list disabled even if the form would
    // allow it, and categoryChosen() then leaves the selection alone.
    m_occur->setEnabled(m_form.occurListEnabled() && !(m_form.monthly() && entries[0].empty()));
    if (m_form.monthly()) {
        // The day of a monthly occasion is in its rule; only the time shows.
        m_date->hide();
        m_dateLabel->hide();
    }
    fillSaveToBox(m_saveTo, m_saveToLabel, m_form.saveToChoices(), in.saveToIndex, m_form.saveToEnabled());
    m_common.radios[static_cast<std::size_t>(in.categoryRadio)]->setChecked(true);
    m_common.years->setText(QString::fromStdString(in.years));
    // The starting point for yearsLeft(), which needs the former value to judge a new one.
    m_previousYears = in.years;
    fillCustomList(in.saveToIndex, in.customCode);
    // For a new occasion the preselected category may bring its own occurrence. An existing one
    // skips this and keeps the occurrence it was stored with.
    if (!m_form.editing())
        categoryChosen();
    updateEnabling();
    m_common.message->setFocus();
}

// The list is filled with its signals blocked, so the colour of the message, which can depend on
// the selected custom category, is refreshed here.
void COccasionDialog::fillCustomList(int folderIndex, char select)
{
    fillCustomCategories(m_common.custom, FolderSet::fromConfig(m_ctx.config).pathOf(folderIndex), select);
    updateMessageColour();
}

OccasionInput COccasionDialog::input() const
{
    OccasionInput in;
    in.month = m_date->date().month();
    in.day = m_date->date().day();
    // The date picker is hidden for a monthly occasion, so the form gets back the month and day it
    // supplied.
    if (m_form.monthly()) {
        in.month = m_form.initial().month;
        in.day = m_form.initial().day;
    }
    in.timeOn = m_timeOn->isChecked();
    in.hour = m_time->time().hour();
    in.minute = m_time->time().minute();
    in.message = toCp1252(m_common.message->toPlainText());
    in.notifyOn = m_common.notify->isChecked();
    in.advance = m_common.advance->text().toStdString();
    in.unit = static_cast<AdvanceUnit>(std::max(0, m_common.unit->currentIndex()));
    // A box without a selection reports -1, which becomes 0 so that the form receives a usable
    // index. The same goes for the unit and the category radio.
    in.occur = std::max(0, m_occur->currentIndex());
    const FolderSet folders = FolderSet::fromConfig(m_ctx.config);
    // Here -1 is kept and means that no folder could be read from the box; updateMessageColour()
    // raises it to 0 for its own lookup.
    in.saveToIndex = chosenFolderIndex(m_saveTo, folders).value_or(-1);
    in.categoryRadio = std::max(0, m_common.categories->checkedId());
    // The list stores the code as an int from 0 to 255, and the cast restores the char. With an
    // empty list the code is 0.
    in.customCode = m_common.custom->currentIndex() >= 0 ? static_cast<char>(m_common.custom->currentData().toInt())
                                                         : 0;
    in.years = m_common.years->text().toStdString();
    return in;
}

// Moves the occurrence to the one the form pairs with the chosen category, unless the list is
// disabled. updateEnabling() comes after that and reads the controls afresh, since the input taken
// here still has the old occurrence.
void COccasionDialog::categoryChosen()
{
    OccasionInput in = input();
    const int occur = m_form.occurForCategory(in);
    if (occur != in.occur && m_occur->isEnabled())
        m_occur->setCurrentIndex(occur);
    updateEnabling();
    updateMessageColour();
}

void COccasionDialog::occurChanged()
{
    const OccasionInput in = input();
    // With notification on, choosing the first occurrence of a monthly occasion resets the advance
    // to 0. Other choices keep what was typed.
    if (m_form.monthly() && in.notifyOn && in.occur == 0)
        m_common.advance->setText(QStringLiteral("0"));
    updateEnabling();
}

// Works from one reading of the controls and changes no values, so it can be called after any
// change. The form rules on the advance and the years; the custom list depends solely on its radio
// button.
void COccasionDialog::updateEnabling()
{
    const OccasionInput in = input();
    const bool advance = m_form.advanceEnabled(in);
    m_common.advance->setEnabled(advance);
    m_common.unit->setEnabled(advance);
    m_common.inAdvance->setEnabled(advance);
    m_common.years->setEnabled(m_form.yearsEnabled(in));
    m_common.custom->setEnabled(in.categoryRadio == kCustomCategoryRadio);
}

void COccasionDialog::updateMessageColour()
{
    // With occasion colours off, the palette is not touched and the message keeps its normal text
    // colour.
    if (!m_ctx.config.record.UseOccasionColors)
        return;
    const OccasionInput in = input();
    const char code = categoryForRadio(in.categoryRadio, in.customCode);
    const ConfigRecord &c = m_ctx.config.record;
    // The values are matched by position: anniversary comes before birthday here, while the radio
    // buttons start with birthday.
    const CategoryColors colours{c.AnniversaryColor, c.BirthdayColor, c.SpecialColor,
                                 c.MeetingColor,     c.OthersColor,   c.CustomTextColor};
    const FolderSet folders = FolderSet::fromConfig(m_ctx.config);
    QPalette p = m_common.message->palette();
    p.setColor(QPalette::Text,
               colourFromRef(CategoryColor(code, folders.pathOf(std::max(0, in.saveToIndex)), colours)));
    m_common.message->setPalette(p);
}

// Settles the years when the box is left. The form picks the value to keep from the typed and the
// former text, and that result is both shown and kept for the next time. An emptied box is
// accepted and clears the former value too.
void COccasionDialog::yearsLeft()
{
    const std::string typed = m_common.years->text().toStdString();
    if (typed.empty()) {
        m_previousYears.clear();
        return;
    }
    const std::string kept = OccasionForm::yearsAfterLeaving(typed, m_previousYears);
    m_common.years->setText(QString::fromStdString(kept));
    m_previousYears = kept;
}

void COccasionDialog::focusField(OccasionField field)
{
    QWidget *w = nullptr;
    switch (field) {
    case OccasionField::Message: w = m_common.message; break;
    // A hidden control cannot take the focus. For a monthly occasion the date is hidden and the
    // time gets it instead; a hidden "Save to" passes it to the message in the same way.
    case OccasionField::Date: w = m_date->isVisible() ? static_cast<QWidget *>(m_date) : m_time; break;
    case OccasionField::Time: w = m_time; break;
    case OccasionField::Advance: w = m_common.advance; break;
    case OccasionField::Years: w = m_common.years; break;
    case OccasionField::SaveTo: w = m_saveTo->isVisible() ? static_cast<QWidget *>(m_saveTo) : m_common.message; break;
    case OccasionField::Category: w = m_common.custom; break;
    case OccasionField::None: break;
    }
    if (w)
        w->setFocus();
}

void COccasionDialog::save()
{
    // Tested before input() converts the text, since that conversion cannot report a character it
    // failed to keep. An empty message passes, because the optional then holds an empty string.
    if (!cp1252Exactly(m_common.message->toPlainText())) {
        showMessage(kNotCp1252);
        m_common.message->setFocus();
        return;
    }
    m_saved = m_form.save(input());
    if (!m_saved.result.ok) {
        // The form may refuse without a text. Then no message appears, but the focus still moves
        // and the dialog stays open.
        if (!m_saved.result.message.empty())
            showMessage(m_saved.result.message);
        focusField(m_saved.focus);
        return;
    }
    // Reached after a successful save, so a refused or cancelled input does not change the
    // defaults of the next new occasion.
    m_ctx.remember(m_saved.last);
    // The callback is optional, and it runs while the dialog is still open.
    if (m_ctx.postReload)
        m_ctx.postReload();
    accept();
}

// Tells of a problem met while loading the record, then opens the dialog all the same. The message
// depends on exec(): show() or open() would not bring it up.
int COccasionDialog::exec()
{
    if (!m_form.loadMessage().empty())
        showMessage(m_form.loadMessage());
    return QDialog::exec();
}

} // namespace vt
