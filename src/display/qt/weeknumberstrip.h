#pragma once

#include <QColor>
#include <QWidget>
#include <vector>

#include "display/monthgrid.h"

namespace vt {

// The narrow strip left of the tiles with the week numbers of the six rows
// (control 12). It paints the labels it is given; the current week's in blue.
class WeekNumberStrip : public QWidget {
    Q_OBJECT
public:
    explicit WeekNumberStrip(QWidget *parent = nullptr);
    void setLabels(std::vector<WeekLabel> labels, const QColor &textColour, bool wallpaperOn);
    const std::vector<WeekLabel> &labels() const { return m_labels; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<WeekLabel> m_labels;
    QColor m_textColour = Qt::black;
    bool m_wallpaperOn = false;
};

} // namespace vt
