/*
 * Builds the message box, category box and notify row that two occasion dialogs have in common,
 * and fills the list of custom categories. The caller gets the controls back in an
 * OccasionControls, sets their values and connects them itself. The one behaviour wired here is
 * the cut of a message that is too long.
 */
#include "editing/qt/occasioncontrols.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "editing/qt/dialogtext.h"
#include "platform/qt/qtstrings.h"
#include "store/categories.h"
#include "store/records.h"

namespace vt {
namespace {

using Ids = OccasionControlIds;

QPlainTextEdit *addMessage(QDialog *dialog, QBoxLayout *top, int height)
{
    auto *box = new QGroupBox(QObject::tr("Message"), dialog);
    auto *layout = new QVBoxLayout(box);
    auto *message = named(new QPlainTextEdit(box), Ids::IdMessage, QObject::tr("Message"));
    // Tab moves to the next control instead of going into the message as a character.
    message->setTabChangesFocus(true);
    message->setFixedHeight(height);
    layout->addWidget(message);
    top->addWidget(box);
    QObject::connect(message, &QPlainTextEdit::textChanged, dialog, [message] {
        // The record keeps the message with its terminating zero.
        const int most = static_cast<int>(kMessageWidth) - 1;
        const QString text = message->toPlainText();
        if (text.size() > most) {
            // setPlainText() would emit textChanged again and re-enter this handler, so signals
            // are held back while the text is replaced.
            const QSignalBlocker block(message);
            message->setPlainText(text.left(most));
            // Replacing the text puts the cursor at the start, so it is moved to the end where
            // typing can go on.
            message->moveCursor(QTextCursor::End);
        }
    });
    return message;
}

void addCategories(QDialog *dialog, QBoxLayout *top, const OccasionControlTexts &texts, OccasionControls &c)
{
    auto *box = new QGroupBox(QObject::tr("Occasion"), dialog);
    auto *grid = new QGridLayout(box);
    c.categories = new QButtonGroup(dialog);
    // In the same order as the captions. The position is also the button's id in the group, and
    // the dialogs use it as the category radio's index, so both lists have to change together.
    const int ids[] = {Ids::IdBirthday, Ids::IdAnniversary,   Ids::IdSpecial,
                       Ids::IdMeeting,  Ids::IdMiscellaneous, Ids::IdCustom};
    for (int i = 0; i < 6; ++i) {
        const QString &caption = texts.categoryCaptions[static_cast<std::size_t>(i)];
        auto *radio = named(new QRadioButton(caption, box), ids[i], caption);
        c.radios.push_back(radio);
        c.categories->addButton(radio, i);
        // Three to a row: index 4, Miscellaneous, lands in row 1, column 1. Row 2 is left for the
        // custom list and the years.
        grid->addWidget(radio, i / 3, i % 3);
    }
    c.custom = named(new QComboBox(box), Ids::IdCustomList, QObject::tr("Custom category"));
    grid->addWidget(c.custom, 2, 0, 1, 2);
    auto *yearsLabel = new QLabel(texts.yearsCaption, box);
    c.years = named(new QLineEdit(box), Ids::IdYears, QObject::tr("Years"));
    c.years->setMaxLength(3);
    c.years->setValidator(new QIntValidator(0, 999, c.years));
    c.years->setMaximumWidth(48);
    yearsLabel->setBuddy(c.years);
    auto *yearsRow = new QHBoxLayout;
    yearsRow->addWidget(yearsLabel);
    yearsRow->addWidget(c.years);
    grid->addLayout(yearsRow, 2, 2);
    top->addWidget(box);
}

void addNotifyRow(QDialog *dialog, QBoxLayout *top, const OccasionControlTexts &texts, OccasionControls &c)
{
    auto *row = new QHBoxLayout;
    c.notify = named(new QCheckBox(QObject::tr("&Notify me"), dialog), Ids::IdNotify, QObject::tr("Notify me"));
    c.advance = named(new QLineEdit(dialog), Ids::IdAdvance, QObject::tr("Advance"));
    c.advance->setMaxLength(2);
    c.advance->setValidator(new QIntValidator(0, 99, c.advance));
    c.advance->setMaximumWidth(36);
    c.unit = named(new QComboBox(dialog), Ids::IdAdvanceUnit, QObject::tr("Advance unit"));
    // The position is the value: the occasion dialog casts the current index to AdvanceUnit, so
    // the order has to match that enum.
    c.unit->addItems({QObject::tr("Day(s)"), QObject::tr("Hour(s)"), QObject::tr("Minute(s)")});
    c.inAdvance = named(new QLabel(texts.inAdvance, dialog), Ids::IdInAdvance, texts.inAdvance);
    row->addWidget(c.notify);
    row->addWidget(c.advance);
    row->addWidget(c.unit);
    row->addWidget(c.inAdvance);
    row->addStretch();
    top->addLayout(row);
}

} // namespace

OccasionControls addOccasionControls(QDialog *dialog, QBoxLayout *top, const OccasionControlTexts &texts)
{
    OccasionControls c;
    c.message = addMessage(dialog, top, texts.messageHeight);
    addCategories(dialog, top, texts, c);
    addNotifyRow(dialog, top, texts, c);
    return c;
}

void fillCustomCategories(QComboBox *custom, const std::filesystem::path &folder, char select)
{
    // Keeps currentIndexChanged from firing while the list is rebuilt. A caller that depends on
    // the selection has to refresh afterwards.
    const QSignalBlocker block(custom);
    // Cleared before the test for an empty path, so the categories of a former folder do not stay
    // in the list.
    custom->clear();
    if (folder.empty())
        return;
    for (const CustomCategoryEntry &e : listCustomCategories(folder)) {
        // The code goes through unsigned char so that one above 127 is stored as a positive
        // number, 0xE9 as 233 and not as -23 where char is signed.
        custom->addItem(fromCp1252(e.record.name), static_cast<int>(static_cast<unsigned char>(e.record.code)));
        // Without a match the first entry stays selected, because Qt selects the first item added
        // to an empty box.
        if (categoryUpper(e.record.code) == categoryUpper(select))
            custom->setCurrentIndex(custom->count() - 1);
    }
}

} // namespace vt
