#pragma once

#include <QDateTime>
#include <QDialog>

#include "editing/timespanform.h"

class QComboBox;
class QDateTimeEdit;
class QLineEdit;

namespace vt {

// "Time Between Dates" (dialog 233): the span between two dates in seconds,
// minutes, hours or days, and Date #2 moved by a span typed in. The pickers
// hold wall-clock fields (no time zone), so a span across a change of summer
// time counts the hours the clock shows. Nothing is stored.
class CTimeSpanDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlId { IDD = 233, IdDate1 = 1407, IdDate2 = 1408, IdSpan = 1085, IdUnit = 1087, IdApply = 1318 };

    // Both dates start at `now` (local wall clock), the unit at "Days".
    explicit CTimeSpanDlg(const QDateTime &now, QWidget *parent = nullptr);

    void setDates(const QDateTime &date1, const QDateTime &date2);
    QDateTime date1() const;
    QDateTime date2() const;

private:
    void recompute();
    void spanEdited(const QString &text);

    QDateTimeEdit *m_date1 = nullptr;
    QDateTimeEdit *m_date2 = nullptr;
    QLineEdit *m_span = nullptr;
    QComboBox *m_unit = nullptr;
};

} // namespace vt
