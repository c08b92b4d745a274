#pragma once

#include <QDialog>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "editing/customholidayform.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vt {

// "Add Custom Holiday" (dialog 202): one custom holiday of the user folder.
// Save checks and writes through the form; a refusal keeps the dialog open
// with the input and the focus on the field at fault.
class CCustomHolidayDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlId { IDD = 202, IdName = 1198, IdMonth = 1201, IdDay = 1202, IdImage = 1200, IdBrowse = 1089 };

    // offset -1: a new holiday on `month`/`day`; else the record at offset.
    CCustomHolidayDlg(std::filesystem::path folder, std::int64_t offset, int month, int day, int language,
                      QWidget *parent = nullptr);

    const CustomHolidayForm &form() const { return m_form; }
    // The picture chooser; tests replace it.
    std::function<QString(QWidget *parent)> choosePicture;

public slots:
    void accept() override;

private:
    void browse();
    void focusField(CustomHolidayForm::Field field);

    std::filesystem::path m_folder;
    CustomHolidayForm m_form;
    QLineEdit *m_name = nullptr;
    QComboBox *m_month = nullptr;
    QLineEdit *m_day = nullptr;
    QLineEdit *m_image = nullptr;
};

// The file-open dialog of the picture button: images first, the file must
// exist, the button reads "Select".
QString choosePictureFile(QWidget *parent);

} // namespace vt
