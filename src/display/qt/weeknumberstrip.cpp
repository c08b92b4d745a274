/*
 * Shows week numbers beside the calendar rows, taking its labels, text colour and wallpaper state
 * together from setLabels() and painting from those stored values.
 */
#include "display/qt/weeknumberstrip.h"

#include <QFontMetrics>
#include <QPainter>
#include <cstdio>

namespace vt {

WeekNumberStrip::WeekNumberStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("12"));
    setAccessibleName(tr("Week numbers"));
}

void WeekNumberStrip::setLabels(std::vector<WeekLabel> labels, const QColor &textColour, bool wallpaperOn)
{
    m_labels = std::move(labels);
    m_textColour = textColour;
    m_wallpaperOn = wallpaperOn;
    QStringList said;
    // Assistive tools cannot read painted text, so the same labels are also given as a
    // description, one line each.
    for (const auto &l : m_labels)
        said << (l.current ? tr("Week %1 (this week)") : tr("Week %1")).arg(l.number);
    setAccessibleDescription(said.join(QLatin1Char('\n')));
    update();
}

void WeekNumberStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    if (!m_wallpaperOn)
        p.fillRect(r, palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // Each label is centred vertically in its row's band. At a height of 600 and a text height of
    // 16, row 2 starts at 2 * 100 + (100 - 16) / 2 = 242.
    const int band = r.height() / 6;
    const int textHeight = QFontMetrics(font()).height();
    for (const auto &label : m_labels) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%2d", label.number);
        p.setPen(label.current ? QColor(0, 0, 255) : m_textColour);
        p.drawText(QRect(1, label.row * band + (band - textHeight) / 2, r.width() - 2, textHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(buf));
    }
}

} // namespace vt
