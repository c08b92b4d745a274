/*
 * Shows one check box per holiday flag and turns the boxes back into flags on request. Captions,
 * control ids, boxes and flag bytes share one index, so their orders must agree. The flags passed
 * in stay unchanged in m_flags as the base for comparison; flags() reads the boxes whether or not
 * OK was pressed, so the opener has to look at the dialog's result first.
 */
#include "settings/qt/commonholidaysdlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/qt/pagecontrols.h"

namespace vt {

CCommonHolidaysDlg::CCommonHolidaysDlg(const CommonHolidayFlags &flags, QWidget *parent)
    : QDialog(parent), m_flags(flags)
{
    setObjectName(QStringLiteral("220"));
    setWindowTitle(tr("Common Holidays"));
    static const std::array<const char *, CommonHolidayFlags::kSize> captions{
        "New Year's Day",   "Martin Luther King, Jr. Day",
        "Valentine's Day",  "St. Patrick's Day",
        "Mother's Day",     "Father's Day",
        "Independence Day", "Halloween",
        "Thanksgiving Day", "Christmas",
        "Veterans' Day",    "Labor Day",
        "President's Day",  "Easter"};
    auto *grid = new QGridLayout;
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i] = makeCheckBox(this, kControlIds[i], QString::fromLatin1(captions[i]));
        m_boxes[i]->setChecked(flags.show[i] == 1);
        // Two columns of seven, filled downwards: index 9, Christmas, lands in row 2 of column 1.
        grid->addWidget(m_boxes[i], static_cast<int>(i % 7), static_cast<int>(i / 7));
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    // The ampersand that marks a shortcut key is taken out, so that screen readers get the plain
    // caption.
    for (QAbstractButton *button : buttons->buttons())
        button->setAccessibleName(button->text().remove(QLatin1Char('&')));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Select the common holidays to show on the calendar"), this));
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

CommonHolidayFlags CCommonHolidaysDlg::flags() const
{
    // Starts from the original bytes and changes only boxes that differ from their first state: a
    // stored 5 shows unchecked and stays 5 if left alone, but becomes 1 once checked.
    CommonHolidayFlags flags = m_flags;
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        // A byte other than 0 or 1 that was left alone stays as it was.
        if (m_boxes[i]->isChecked() != (m_flags.show[i] == 1))
            flags.show[i] = m_boxes[i]->isChecked() ? 1 : 0;
    }
    return flags;
}

} // namespace vt
