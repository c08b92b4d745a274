/*
 * Lets the user name and colour one custom category and saves it to a folder. The constructor
 * fills the controls from m_form, which keeps its defaults for a new category or is loaded from
 * the record at the offset. What the user types or picks stays in the controls until accept()
 * copies it into m_form and saves, and the dialog closes if that succeeded.
 */
#include "editing/qt/customcategorydlg.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "editing/qt/dialogtext.h"
#include "store/categories.h"
#include "widgets/colourswatch.h"

namespace vt {

CCustomCategoryDlg::CCustomCategoryDlg(std::filesystem::path folder, std::int64_t offset, QWidget *parent)
    : QDialog(parent), m_folder(std::move(folder))
{
    // A cancelled QColorDialog returns an invalid colour, which pickColour() takes as "keep the
    // present one". A replacement has to cancel the same way.
    chooseColour = [](const QColor &initial, QWidget *p) {
        return QColorDialog::getColor(initial, p, tr("Category Colour"));
    };
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("Custom Category"));
    auto *nameLabel = new QLabel(tr("Name"), this);
    m_name = new QLineEdit(this);
    m_name->setMaxLength(static_cast<int>(kCategoryNameMax));
    nameControl(m_name, IdName, tr("Name"));
    nameLabel->setBuddy(m_name);
    m_swatch = new ColourSwatch(this, IdSwatch);
    m_swatch->setAccessibleName(tr("Colour"));
    m_swatch->setMinimumSize(40, 20);
    auto *choose = new QToolButton(this);
    choose->setText(QStringLiteral("..."));
    nameControl(choose, IdChooseColour, tr("Choose the colour"));
    choose->setToolTip(choose->accessibleName());
    connect(choose, &QToolButton::clicked, this, &CCustomCategoryDlg::pickColour);

    auto *row = new QHBoxLayout;
    row->addWidget(nameLabel);
    row->addWidget(m_name, 1);
    row->addWidget(m_swatch);
    row->addWidget(choose);

    auto *buttons = new QDialogButtonBox(this);
    m_save = buttons->addButton(tr("Save"), QDialogButtonBox::AcceptRole);
    nameControl(m_save, 1, tr("Save"));
    m_save->setDefault(true);
    QPushButton *cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    nameControl(cancel, 2, tr("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CCustomCategoryDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CCustomCategoryDlg::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);

    if (offset >= 0) {
        CustomCategoryLoad load = loadCustomCategoryForm(m_folder, offset);
        if (!load.message.empty())
            tellUser(load.message, MsgIcon::Error);
        // After a load that gave a message the dialog still opens, with whatever form came back.
        m_form = std::move(load.form);
    }
    m_name->setText(QString::fromStdString(m_form.name));
    m_swatch->setColour(m_form.color);
    // Set by hand because the name was put in before textChanged was connected, so no signal has
    // set the button yet.
    m_save->setEnabled(m_form.canSave());
    connect(m_name, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_save->setEnabled(!text.isEmpty()); });
}

void CCustomCategoryDlg::pickColour()
{
    const QColor chosen = chooseColour ? chooseColour(colourFromRef(m_swatch->colour()), this) : QColor();
    if (chosen.isValid())
        m_swatch->setColour(colourRefOf(chosen));
}

void CCustomCategoryDlg::accept()
{
    m_form.name = m_name->text().toStdString();
    m_form.color = m_swatch->colour();
    // accept() is a public slot and can be called while Save is disabled, so the condition is
    // tested again.
    if (!m_form.canSave())
        return;
    const std::string problem = saveCustomCategoryForm(m_folder, m_form, &m_savedCode);
    // A refusal leaves the dialog open with the input intact, so the user can change the name and
    // save again.
    if (!problem.empty()) {
        tellUser(problem);
        m_name->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace vt
