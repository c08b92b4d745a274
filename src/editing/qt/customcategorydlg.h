#pragma once

#include <QDialog>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "editing/customcategoryform.h"

class QColor;
class QLineEdit;
class QPushButton;

namespace vt {

class ColourSwatch;

// "Custom Category" (dialog 277): the name and text colour of one custom
// category of the user folder. "Save" is enabled exactly while there is a
// name.
class CCustomCategoryDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlId { IDD = 277, IdName = 1013, IdSwatch = 1406, IdChooseColour = 1405 };

    // offset -1: a new category; else the record at offset.
    CCustomCategoryDlg(std::filesystem::path folder, std::int64_t offset, QWidget *parent = nullptr);

    const CustomCategoryForm &form() const { return m_form; }
    // The code the last save wrote.
    char savedCode() const { return m_savedCode; }
    // The colour chooser, starting at the swatch's colour; tests replace it.
    std::function<QColor(const QColor &initial, QWidget *parent)> chooseColour;

public slots:
    void accept() override;

private:
    void pickColour();

    std::filesystem::path m_folder;
    CustomCategoryForm m_form;
    QLineEdit *m_name = nullptr;
    ColourSwatch *m_swatch = nullptr;
    QPushButton *m_save = nullptr;
    char m_savedCode = 0;
};

} // namespace vt
