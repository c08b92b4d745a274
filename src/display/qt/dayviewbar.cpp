/*
 * Builds and paints a strip with a button at each end and passes their clicks on as its own
 * signals. The buttons are placed at each resize, and the background and frame are drawn only
 * while the wallpaper is off.
 */
#include "display/qt/dayviewbar.h"

#include <QPainter>
#include <QPushButton>

namespace vt {

CDayViewBar::CDayViewBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QString::number(IdBar));
    setAccessibleName(tr("Day and week navigation"));
    m_previous = new QPushButton(tr("< Previous"), this);
    m_previous->setObjectName(QString::number(IdPrevious));
    m_previous->setAccessibleName(tr("Previous"));
    m_next = new QPushButton(tr("Next >"), this);
    m_next->setObjectName(QString::number(IdNext));
    m_next->setAccessibleName(tr("Next"));
    connect(m_previous, &QPushButton::clicked, this, &CDayViewBar::previousClicked);
    connect(m_next, &QPushButton::clicked, this, &CDayViewBar::nextClicked);
    hide();
}

void CDayViewBar::setLook(bool wallpaperOn, const QColor &frame)
{
    m_wallpaperOn = wallpaperOn;
    m_frame = frame;
    update();
}

void CDayViewBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_previous->setGeometry(5, 5, 85, 20);
    // The 90 is the button's 85 pixels plus a margin of 5: in a bar 400 wide it starts at 310 and
    // leaves 5 free.
    m_next->setGeometry(width() - 90, 5, 85, 20);
}

void CDayViewBar::paintEvent(QPaintEvent *)
{
    if (m_wallpaperOn)
        return;
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    p.setPen(m_frame);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace vt
