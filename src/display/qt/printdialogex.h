#pragma once

#include <QDialog>

#include "display/printlayout.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace vt {

class Registry;

// "Print" (dialog 1538): the calendar's own print options, kept under
// "PrintDlgEx". A Qt print dialog takes no extra controls, so this dialog
// comes first and the standard QPrintDialog (printer, copies, orientation)
// follows its OK; Cancel here ends the command with nothing stored.
//
// Rules: "&Stretch to page" selects "100%" and greys the size combo and
// its labels; "Month title" unchecked greys the position and "include
// Year"; "Bottom-right" unchecks and greys "Monthly comments (bottom-right)";
// "Background" only with the wallpaper on.
class CPrintDialogEx : public QDialog {
    Q_OBJECT
public:
    enum ControlId {
        IdStretch = 1371,
        IdOccasions = 1372,
        IdHolidayNames = 1374,
        IdHolidayPictures = 1375,
        IdMonthTitle = 1380,
        IdTitlePosition = 1381,
        IdYear = 1382,
        IdBackground = 1389,
        IdComments = 2013,
        IdSize = 1087,
    };

    CPrintDialogEx(Registry &registry, bool wallpaperOn, QWidget *parent = nullptr);

    // After OK: what the month prints with and whether the wallpaper goes
    // behind it.
    const PrintOptions &options() const { return m_options; }
    bool background() const { return m_background; }

    QCheckBox *check(int id) const;
    QComboBox *sizeBox() const { return m_size; }
    QComboBox *positionBox() const { return m_position; }

    void accept() override;

private:
    void applyRules();

    Registry &m_registry;
    PrintProfile m_profile;
    PrintOptions m_options;
    bool m_background = false;
    QComboBox *m_size = nullptr;
    QComboBox *m_position = nullptr;
    QLabel *m_calendarLabel = nullptr;
    QLabel *m_squareLabel = nullptr;
};

} // namespace vt
