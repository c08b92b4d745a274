#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "display/qt/daytile.h"
#include "display/tilecontent.h"

class QPainter;
class QScrollBar;

namespace vt {

// The heading strip of the day view (page control 1144): "Time",
// "Message", "Notify" and the day number over the table's columns.
class DayViewHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControlId = 1144;
    static constexpr int kHeight = 20;

    explicit DayViewHeader(QWidget *parent = nullptr);
    // The table's width gives the columns.
    void setDay(int day, int tableWidth, const TilePaintSettings &settings);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_day = 0;
    int m_tableWidth = 0;
    TilePaintSettings m_settings;
};

// One day enlarged as a table: a row per occasion line with its time, its
// message word-wrapped, "YES" when it notifies and the kind of line, under
// an up-down scroll bar when the rows do not fit. It paints the tile's
// content; a double click on a row reports the line.
class DayViewTable : public QWidget {
    Q_OBJECT
public:
    explicit DayViewTable(QWidget *parent = nullptr);

    // `folderName` gives a shared folder's name for the kind column.
    void setDay(const TileContent &content, const TilePaintSettings &settings, bool use24HourTime,
                std::function<std::string(int folder)> folderName);
    void setContent(const TileContent &content);
    const TileContent &content() const { return m_content; }
    QScrollBar *scrollBar() const { return m_scroll; }
    int scrollPosition() const;
    // The row under a point, from the last paint; -1 for none.
    int lineAt(const QPoint &pos) const;
    // The day on a printed month page, in `paper` (printer pixels): the
    // headings over a line at the top, then the rows when the options print
    // occasions, in the tile font grown for the printer.
    void printTo(QPainter &p, const QRect &paper, int day, const PrintOptions &options, int dpiY) const;

signals:
    void lineActivated(int line);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // The rows from `top` scrolled up by `scroll`, in the painter's font,
    // with the column lines; each row's rectangle into `rects` when given.
    void paintRows(QPainter &p, int w, int h, int top, int scroll, std::vector<QRect> *rects) const;
    // The rows' total height for a width, measured as painted.
    int rowsHeight(int width) const;
    void updateScrollBar();
    void describe();

    TileContent m_content;
    TilePaintSettings m_settings;
    bool m_use24HourTime = false;
    std::function<std::string(int)> m_folderName;
    QScrollBar *m_scroll = nullptr;
    std::vector<QRect> m_rowRects;
};

} // namespace vt
