#pragma once

#include <QDialog>
#include <array>

#include "settings/configfile.h"

class QCheckBox;

namespace vt {

// "Common Holidays" (dialog 220): which of the fourteen common holidays the
// calendar shows. It edits the flags it is given; the opener keeps them
// until its own OK or Save.
class CCommonHolidaysDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCommonHolidaysDlg(const CommonHolidayFlags &flags, QWidget *parent = nullptr);
    CommonHolidayFlags flags() const;

    // Control ids in the order of the flag bytes.
    static constexpr std::array<int, CommonHolidayFlags::kSize> kControlIds{1275, 1276, 1277, 1278, 1050, 1279, 1280,
                                                                            1281, 1282, 1283, 1285, 1284, 1378, 1286};

private:
    std::array<QCheckBox *, CommonHolidayFlags::kSize> m_boxes{};
    CommonHolidayFlags m_flags;
};

} // namespace vt
