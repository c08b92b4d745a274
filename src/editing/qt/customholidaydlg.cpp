/*
 * Edits one custom holiday: name, month, day and an optional picture path. The constructor builds
 * the controls, then takes m_form from the stored record or from a new form on the given day, and
 * shows it. accept() reads the controls back into m_form and saves; a refusal names the field at
 * fault, and focusField() turns that into the control to correct. The picture button goes through
 * the choosePicture function, which starts out as choosePictureFile().
 */
#include "editing/qt/customholidaydlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "editing/qt/dialogtext.h"
#include "platform/qt/qtstrings.h"
#include "rules/names.h"
#include "store/customholidays.h"

namespace vt {

// Returns an absolute path, so the result does not depend on the working directory, or an empty
// string when the user cancels.
QString choosePictureFile(QWidget *parent)
{
    QFileDialog dialog(parent, QObject::tr("Image Location"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QObject::tr("Supported image files (*.bmp *.jpg *.gif)"), QObject::tr("All files (*)")});
    dialog.setLabelText(QFileDialog::Accept, QObject::tr("Select"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
}

CCustomHolidayDlg::CCustomHolidayDlg(std::filesystem::path folder, std::int64_t offset, int month, int day,
                                     int language, QWidget *parent)
    : QDialog(parent), choosePicture(choosePictureFile), m_folder(std::move(folder))
{
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("Add Custom Holiday"));
    auto *form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setMaxLength(static_cast<int>(kHolidayNameMax));
    nameControl(m_name, IdName, tr("Holiday Name:"));
    form->addRow(tr("Holiday Name:"), m_name);
    m_month = new QComboBox(this);
    // Added in calendar order with no item data, because the position is the month: index 0 is
    // January and index 11 December.
    for (int m = 1; m <= 12; ++m)
        m_month->addItem(fromCp1252(MonthName(m, language)));
    nameControl(m_month, IdMonth, tr("Month:"));
    form->addRow(tr("Month:"), m_month);
    m_day = new QLineEdit(this);
    // This limits typing to at most two digits and does not check the calendar: 0 or 45 can be
    // entered, and so can nothing at all. The text goes to the form as it is, and
    // saveCustomHolidayForm() answers for it.
    m_day->setValidator(new QIntValidator(0, 99, m_day));
    m_day->setMaxLength(2);
    nameControl(m_day, IdDay, tr("Day:"));
    form->addRow(tr("Day:"), m_day);
    m_image = new QLineEdit(this);
    m_image->setMaxLength(static_cast<int>(kHolidayImagePathMax));
    nameControl(m_image, IdImage, tr("Image Location: (optional)"));
    auto *browse = new QToolButton(this);
    browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    nameControl(browse, IdBrowse, tr("Choose a picture file"));
    browse->setToolTip(browse->accessibleName());
    auto *imageRow = new QHBoxLayout;
    imageRow->addWidget(m_image);
    imageRow->addWidget(browse);
    form->addRow(tr("Image Location:\n(optional)"), imageRow);
    connect(browse, &QToolButton::clicked, this, &CCustomHolidayDlg::browse);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(tr("Save"), QDialogButtonBox::AcceptRole);
    nameControl(save, 1, tr("Save"));
    save->setDefault(true);
    QPushButton *cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    nameControl(cancel, 2, tr("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CCustomHolidayDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CCustomHolidayDlg::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    if (offset >= 0) {
        CustomHolidayLoad load = loadCustomHolidayForm(m_folder, offset);
        if (!load.message.empty())
            tellUser(load.message, MsgIcon::Error);
        // The form is taken even when the load gave a message, so the dialog opens either way.
        m_form = std::move(load.form);
    } else {
        m_form = newCustomHolidayForm(month, day);
    }
    m_name->setText(QString::fromStdString(m_form.name));
    // Months count from 1 and list rows from 0, so March (3) selects row 2; accept() adds the 1
    // back.
    m_month->setCurrentIndex(m_form.month - 1);
    m_day->setText(QString::fromStdString(m_form.dayText));
    m_image->setText(QString::fromStdString(m_form.imagePath));
}

void CCustomHolidayDlg::browse()
{
    const QString path = choosePicture ? choosePicture(this) : QString();
    // An empty path means the choice was cancelled, and the path already in the box stays.
    if (!path.isEmpty())
        m_image->setText(path);
}

void CCustomHolidayDlg::focusField(CustomHolidayForm::Field field)
{
    using Field = CustomHolidayForm::Field;
    // The casts give the branches one common type, which the conditional operator needs. A field
    // without a control here gives null, and the focus stays where it is.
    QWidget *w = field == Field::Name        ? static_cast<QWidget *>(m_name)
                 : field == Field::Month     ? static_cast<QWidget *>(m_month)
                 : field == Field::Day       ? static_cast<QWidget *>(m_day)
                 : field == Field::ImagePath ? static_cast<QWidget *>(m_image)
                                             : nullptr;
    if (w)
        w->setFocus();
}

void CCustomHolidayDlg::accept()
{
    m_form.name = m_name->text().toStdString();
    m_form.month = m_month->currentIndex() + 1;
    // The day and the path lose blanks at their ends, while the name is passed on as typed.
    m_form.dayText = m_day->text().trimmed().toStdString();
    m_form.imagePath = m_image->text().trimmed().toStdString();
    const FormProblem problem = saveCustomHolidayForm(m_folder, m_form);
    // m_form already holds the new input at this point, so form() shows it even after a refusal.
    if (!problem.ok()) {
        tellUser(problem.message);
        focusField(problem.field);
        return;
    }
    QDialog::accept();
}

} // namespace vt
