/*
 * Keeps two date pickers, a unit and a span text in step. A change to a picker or the unit runs
 * recompute(), which rewrites the span; typing a span runs spanEdited(), which moves Date #2 from
 * Date #1. Signals are blocked or connected late wherever one direction would otherwise set off
 * the other. Values pass through DateValue for the arithmetic and back to QDateTime for display.
 */
#include "editing/qt/timespandlg.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "editing/qt/dialogtext.h"

namespace vt {
namespace {

constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;

DateValue toDateValue(const QDateTime &t)
{
    const QDate d = t.date();
    const QTime tm = t.time();
    return makeDateValue(d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second());
}

// Gives an invalid QDateTime when the value cannot be split into date fields.
QDateTime fromDateValue(const DateValue &v)
{
    const auto f = readDateValue(v);
    if (!f)
        return {};
    return QDateTime(QDate(f->year, f->month, f->day), QTime(f->hour, f->minute, f->second), Qt::UTC);
}

// The pickers keep the fields as given, in UTC, where no hour is skipped or
// repeated.
QDateTime wallClock(const QDateTime &t)
{
    // Only whole seconds are copied, so milliseconds in the source time cannot put a fraction into
    // the span.
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()), Qt::UTC);
}

QDateTimeEdit *makePicker(QWidget *parent)
{
    auto *edit = new QDateTimeEdit(parent);
    edit->setTimeSpec(Qt::UTC);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // These are the same year limits that spanEdited() passes to dateForSpan(), so the picker's
    // range and the limits of a computed date must change together.
    edit->setDateTimeRange(QDateTime(QDate(kMinYear, 1, 1), QTime(0, 0), Qt::UTC),
                           QDateTime(QDate(kMaxYear, 12, 31), QTime(23, 59, 59), Qt::UTC));
    return edit;
}

} // namespace

CTimeSpanDlg::CTimeSpanDlg(const QDateTime &now, QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("Time Between Dates"));
    m_date1 = makePicker(this);
    nameControl(m_date1, IdDate1, tr("Date #1"));
    m_date2 = makePicker(this);
    nameControl(m_date2, IdDate2, tr("Date #2"));
    m_span = new QLineEdit(this);
    nameControl(m_span, IdSpan, tr("Time span:"));
    m_unit = new QComboBox(this);
    // The index of an entry is cast straight to SpanUnit, so the order here must follow that enum.
    m_unit->addItems({tr("Seconds"), tr("Minutes"), tr("Hours"), tr("Days")});
    nameControl(m_unit, IdUnit, tr("Unit"));

    auto *form = new QFormLayout;
    form->addRow(tr("Date #1"), m_date1);
    form->addRow(tr("Date #2"), m_date2);
    auto *spanRow = new QHBoxLayout;
    spanRow->addWidget(m_span, 1);
    spanRow->addWidget(m_unit);
    form->addRow(tr("Time span:"), spanRow);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *apply = buttons->addButton(tr("&Apply"), QDialogButtonBox::ApplyRole);
    nameControl(apply, IdApply, tr("Apply"));
    QPushButton *close = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
    nameControl(close, 1, tr("Close"));
    close->setDefault(true);
    // Apply rebuilds the span from the two pickers, replacing typed text that did not lead to a
    // new Date #2.
    connect(apply, &QPushButton::clicked, this, &CTimeSpanDlg::recompute);
    connect(close, &QPushButton::clicked, this, &CTimeSpanDlg::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    const QDateTime start = wallClock(now);
    m_date1->setDateTime(start);
    m_date2->setDateTime(start);
    m_unit->setCurrentIndex(static_cast<int>(SpanUnit::Days));
    // Runs once by hand because the change signals are connected only below, after the starting
    // values are in place.
    recompute();
    connect(m_date1, &QDateTimeEdit::dateTimeChanged, this, &CTimeSpanDlg::recompute);
    connect(m_date2, &QDateTimeEdit::dateTimeChanged, this, &CTimeSpanDlg::recompute);
    connect(m_unit, &QComboBox::currentIndexChanged, this, &CTimeSpanDlg::recompute);
    // Only the person's typing moves Date #2; the dialog's own writes to the
    // edit (setText) do not emit textEdited.
    connect(m_span, &QLineEdit::textEdited, this, &CTimeSpanDlg::spanEdited);
}

void CTimeSpanDlg::setDates(const QDateTime &date1, const QDateTime &date2)
{
    {
        // Without the blockers the first setDateTime() would compute a span from the new Date #1
        // and the old Date #2; the single recompute() below sees both new dates.
        const QSignalBlocker b1(m_date1);
        const QSignalBlocker b2(m_date2);
        m_date1->setDateTime(wallClock(date1));
        m_date2->setDateTime(wallClock(date2));
    }
    recompute();
}

QDateTime CTimeSpanDlg::date1() const
{
    return m_date1->dateTime();
}

QDateTime CTimeSpanDlg::date2() const
{
    return m_date2->dateTime();
}

void CTimeSpanDlg::recompute()
{
    const auto text = spanText(toDateValue(m_date1->dateTime()), toDateValue(m_date2->dateTime()),
                               static_cast<SpanUnit>(m_unit->currentIndex()));
    // When no span can be given, the edit keeps its previous text.
    if (text)
        m_span->setText(QString::fromStdString(*text));
}

void CTimeSpanDlg::spanEdited(const QString &text)
{
    const auto moved = dateForSpan(toDateValue(m_date1->dateTime()), text.trimmed().toStdString(),
                                   static_cast<SpanUnit>(m_unit->currentIndex()), kMinYear, kMaxYear);
    // Half-typed or out-of-range text gives no date, and Date #2 then stays where it was while
    // typing goes on.
    if (!moved)
        return;
    // The typed text stays as typed: the picker changes without rewriting it.
    const QSignalBlocker block(m_date2);
    m_date2->setDateTime(fromDateValue(*moved));
}

} // namespace vt
