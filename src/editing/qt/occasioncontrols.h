#pragma once

#include <QString>
#include <array>
#include <filesystem>
#include <vector>

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace vt {

// The control ids of the shared controls, the same in both dialogs; the
// dialogs take them over by deriving from this.
struct OccasionControlIds {
    enum : int {
        IdMessage = 1070,
        IdBirthday = 1065,
        IdAnniversary = 1069,
        IdSpecial = 1066,
        IdMeeting = 1067,
        IdMiscellaneous = 1112,
        IdCustom = 1413,
        IdCustomList = 1365,
        IdYears = 1013,
        IdNotify = 1068,
        IdAdvance = 1085,
        IdAdvanceUnit = 1425,
        IdInAdvance = 1166,
    };
};

// The controls the Add/Edit Occasion and the recurring occasion dialogs share:
// the message, the category with its custom list and "Years", and the notify
// row.
struct OccasionControls {
    QPlainTextEdit *message = nullptr;
    QButtonGroup *categories = nullptr; // button id = the category radio's index
    std::vector<QRadioButton *> radios;
    QComboBox *custom = nullptr;
    QLineEdit *years = nullptr;
    QCheckBox *notify = nullptr;
    QLineEdit *advance = nullptr;
    QComboBox *unit = nullptr;
    QLabel *inAdvance = nullptr;
};

// Where the two dialogs word or size them differently.
struct OccasionControlTexts {
    // Birthday, Anniversary, Special, Meeting, Miscellaneous, "Custom:".
    std::array<QString, 6> categoryCaptions;
    QString yearsCaption;
    QString inAdvance;
    int messageHeight = 56;
};

// Adds the message box, the category box and the notify row to `top`, in
// this order. The message is held to what its record field takes.
OccasionControls addOccasionControls(QDialog *dialog, QBoxLayout *top, const OccasionControlTexts &texts);

// Fills the custom category list with the categories of `folder` (none for an
// empty path) and selects the one whose code is `select`, in either case.
void fillCustomCategories(QComboBox *custom, const std::filesystem::path &folder, char select);

} // namespace vt
