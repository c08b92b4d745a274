#pragma once

#include <QColor>
#include <QWidget>

class QPushButton;

namespace vt {

// The navigation bar of the day and week views (page control 1145): "<
// Previous" (button 1) and "Next >" (button 2), with the tile it navigates
// from (the day-view tile, or the last tile of the shown week row). Created
// hidden with the page.
class CDayViewBar : public QWidget {
    Q_OBJECT
public:
    enum ControlId { IdBar = 1145, IdPrevious = 1, IdNext = 2 };

    explicit CDayViewBar(QWidget *parent = nullptr);

    void setTile(int tileId) { m_tile = tileId; }
    int tile() const { return m_tile; }
    // Over the wallpaper the bar paints nothing; otherwise the window colour
    // in a one-pixel frame of the text colour.
    void setLook(bool wallpaperOn, const QColor &frame);
    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }

signals:
    void previousClicked();
    void nextClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    int m_tile = 0;
    bool m_wallpaperOn = false;
    QColor m_frame = Qt::black;
};

} // namespace vt
