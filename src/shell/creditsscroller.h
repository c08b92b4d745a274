#pragma once

#include <QImage>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace vt {

// The acknowledgements of the About box, rolling up white on black one
// pixel row every 100 ms. Two lines are markers: one stands for the
// version line, the other for a picture that rises row by row.
class CreditsScroller : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kVersionMarker = "%version%";
    static constexpr const char *kPictureMarker = "%picture%";
    static constexpr int kTickMs = 100;

    CreditsScroller(QStringList lines, QString versionLine, QImage picture, QWidget *parent = nullptr);

    // One step of the roll (the timer's tick).
    void tick();
    void stop() { m_timer.stop(); }
    int currentLine() const { return m_line; }
    const QImage &canvas() const { return m_canvas; }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    void drawBand();
    bool onPicture() const { return m_lines.value(m_line) == QLatin1String(kPictureMarker); }

    QStringList m_lines;
    QString m_versionLine;
    QImage m_picture;
    QImage m_canvas;
    QTimer m_timer;
    int m_line = 0;
    int m_counter = 0;
    int m_strip = 0;
};

} // namespace vt
