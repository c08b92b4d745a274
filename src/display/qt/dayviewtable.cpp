/*
 * Draws one day's lines as a table, on screen with a scroll bar and on paper without one, and the
 * heading strip as a widget of its own. Screen and paper share paintRows(), while rowsHeight()
 * repeats its measuring to decide whether the bar is needed, so the two must change together. A
 * screen paint records where each row landed, and lineAt() answers from that record. New settings
 * have to be stored before setContent(), which measures and describes with them.
 */
#include "display/qt/dayviewtable.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "display/dayweekview.h"
#include "platform/qt/qtstrings.h"
#include "widgets/colourswatch.h"

namespace vt {
namespace {

// Used both to measure the rows and to paint them; with different values the scroll range would no
// longer match the painted height.
constexpr int kTopOnScreen = 4;

void drawColumnLines(QPainter &p, const DayViewColumns &c, int height)
{
    for (int x : {c.firstLine, c.secondLine, c.thirdLine})
        p.drawLine(x, 0, x, height);
}

} // namespace

DayViewHeader::DayViewHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QString::number(kControlId));
    setAccessibleName(tr("Day view headings"));
    hide();
}

void DayViewHeader::setDay(int day, int tableWidth, const TilePaintSettings &settings)
{
    m_day = day;
    m_tableWidth = tableWidth;
    m_settings = settings;
    setAccessibleDescription(tr("Time, Message, Notify, day %1").arg(day));
    update();
}

void DayViewHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    p.setPen(m_settings.textColour);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setFont(m_settings.tileFont);
    // The columns follow the width passed to setDay(), not the strip's own width; only the day
    // number is placed from the strip's right edge.
    const DayViewColumns c = dayViewColumns(m_tableWidth);
    const int h = height();
    drawColumnLines(p, c, h);
    const auto text = [&](int x, int right, const QString &s, int align) {
        p.drawText(QRect(x, 0, right - x, h), align | Qt::AlignVCenter | Qt::TextSingleLine, s);
    };
    text(c.timeX, c.firstLine, tr("Time"), Qt::AlignLeft);
    text(c.messageX, c.secondLine, tr("Message"), Qt::AlignLeft);
    text(c.notifyX, c.thirdLine, tr("Notify"), Qt::AlignLeft);
    if (m_day > 0)
        text(c.kindX, width() - 13, QString::fromStdString(dayViewDayText(m_day)), Qt::AlignRight);
}

DayViewTable::DayViewTable(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dayView"));
    setFocusPolicy(Qt::StrongFocus);
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setAccessibleName(tr("Scroll the day"));
    m_scroll->hide();
    connect(m_scroll, &QScrollBar::valueChanged, this, [this] { update(); });
    hide();
}

void DayViewTable::setDay(const TileContent &content, const TilePaintSettings &settings, bool use24HourTime,
                          std::function<std::string(int)> folderName)
{
    m_settings = settings;
    m_use24HourTime = use24HourTime;
    m_folderName = std::move(folderName);
    // A new day starts at its first row; setContent() alone keeps the scroll position as far as
    // the new range allows.
    m_scroll->setValue(0);
    setContent(content);
}

void DayViewTable::setContent(const TileContent &content)
{
    m_content = content;
    // The old rectangles belong to the old lines. Until the next paint lineAt() gives -1, so a
    // double click cannot report an index the new content lacks.
    m_rowRects.clear();
    updateScrollBar();
    describe();
    update();
}

int DayViewTable::scrollPosition() const
{
    return m_scroll->isVisible() ? m_scroll->value() : 0;
}

int DayViewTable::lineAt(const QPoint &pos) const
{
    // Neighbouring rectangles share the pixel row of the dividing line, and there the upper row
    // wins because it is tested first.
    for (std::size_t i = 0; i < m_rowRects.size(); ++i) {
        if (m_rowRects[i].contains(pos))
            return static_cast<int>(i);
    }
    return -1;
}

int DayViewTable::rowsHeight(int width) const
{
    const QFontMetrics fm(m_settings.tileFont);
    const DayViewColumns c = dayViewColumns(width);
    int y = kTopOnScreen;
    for (const TileLine &line : m_content.lines) {
        // The huge height lets the message wrap without limit, and the width is kept to at least
        // 1. The same room is used in paintRows().
        const QRect room(c.messageX, 0, std::max(1, c.secondLine - c.messageX), 100000);
        const int height = fm.boundingRect(room, Qt::TextWordWrap, fromCp1252(line.message)).height();
        // An empty message still takes one font line. The 5 is the gap to the next row, with the
        // dividing line inside it.
        y += std::max(height, fm.height()) + 5;
    }
    return y;
}

void DayViewTable::updateScrollBar()
{
    const int lineHeight = QFontMetrics(m_settings.tileFont).height();
    const int barWidth = m_scroll->sizeHint().width();
    // The rows that fit without the bar need none; with it the table is
    // narrower, so the rows are measured at that width.
    const bool needed = rowsHeight(width()) > height();
    const int total = rowsHeight(needed ? width() - barWidth : width());
    m_scroll->setVisible(needed);
    if (needed) {
        m_scroll->setGeometry(width() - barWidth, 0, barWidth, height());
        // The range is what does not fit: rows 500 high in a table of 300 scroll from 0 to 200.
        m_scroll->setRange(0, std::max(0, total - height()));
        m_scroll->setSingleStep(lineHeight);
        m_scroll->setPageStep(3 * lineHeight);
    } else {
        // Should the bar be needed again later, it starts from the top.
        m_scroll->setValue(0);
    }
}

void DayViewTable::describe()
{
    setAccessibleName(fromCp1252(tileAccessibleName(m_content, m_settings.language)));
    QStringList rows;
    for (const TileLine &line : m_content.lines) {
        QString row = QString::fromStdString(dayViewTimeText(line, m_use24HourTime)) + QStringLiteral(", ") +
                      fromCp1252(line.message);
        if (line.notify)
            row += QStringLiteral(", ") + tr("notify");
        rows << row;
    }
    setAccessibleDescription(rows.join(QLatin1Char('\n')));
}

void DayViewTable::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width decides how messages wrap, so a resize can change the rows' height and the need
    // for the bar.
    updateScrollBar();
}

// Here y runs in unscrolled coordinates and s is taken off at each drawing call. The caller sets
// the painter's font first, since the rows are measured with it, and sizes `rects` to the number
// of lines, as it is written by index.
void DayViewTable::paintRows(QPainter &p, int w, int h, int top, int s, std::vector<QRect> *rects) const
{
    const QFontMetrics fm(p.font());
    const DayViewColumns c = dayViewColumns(w);
    int y = top;
    for (std::size_t i = 0; i < m_content.lines.size(); ++i) {
        const TileLine &line = m_content.lines[i];
        p.setPen(m_settings.textColour);
        p.save();
        // A long time text is cut at the first column line. The clip is intersected so that a
        // printed page's own clip still holds, and restored before the message, which lies outside
        // it.
        p.setClipRect(QRect(0, y - s, c.firstLine, h), Qt::IntersectClip);
        p.drawText(QRect(c.timeX, y - s, c.firstLine - c.timeX, h), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromStdString(dayViewTimeText(line, m_use24HourTime)));
        p.restore();
        const QString message = fromCp1252(line.message);
        const QRect room(c.messageX, y - s, std::max(1, c.secondLine - c.messageX), 100000);
        const int height = std::max(fm.boundingRect(room, Qt::TextWordWrap, message).height(), fm.height());
        // The line's own colour applies to the message only; the pen goes back to the text colour
        // for the rest of the row.
        if (m_settings.useOccasionColors && line.colour)
            p.setPen(colourFromRef(*line.colour));
        p.drawText(QRect(room.topLeft(), QSize(room.width(), height)), Qt::TextWordWrap | Qt::AlignTop, message);
        p.setPen(m_settings.textColour);
        // With y 4, height 16 and no scrolling, the row covers 1 to 22, its dividing line is at 22
        // and the next row's text starts at 25.
        if (rects)
            (*rects)[i] = QRect(QPoint(2, y - s - 3), QPoint(w - 2, y + height - s + 2));
        p.drawLine(0, y + height - s + 2, w, y + height - s + 2);
        p.drawText(QRect(c.notifyX, y - s, c.thirdLine - c.notifyX, height), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromStdString(dayViewNotifyText(line)));
        // The name is asked for only with a positive folder number and a callback present, because
        // calling an empty std::function throws.
        const std::string folderName = line.folder > 0 && m_folderName ? m_folderName(line.folder) : std::string();
        const QString kind = fromCp1252(lineKindLabel(line, folderName));
        const QRect kindRoom(c.kindX, y - s, std::max(1, w - 2 - c.kindX), height);
        // The kind wraps only when the message made the row at least two font lines high: with a
        // font height of 16, from 32 up.
        if (height < 2 * fm.height())
            p.drawText(kindRoom, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                       fm.elidedText(kind, Qt::ElideNone, kindRoom.width()));
        else
            p.drawText(kindRoom, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, kind);
        y += height + 5;
    }
    // Set again because the loop sets no pen when the day has no lines.
    p.setPen(m_settings.textColour);
    drawColumnLines(p, c, h);
}

void DayViewTable::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = m_scroll->isVisible() ? width() - m_scroll->width() : width();
    if (!m_settings.wallpaperOn)
        p.fillRect(rect(), palette().color(QPalette::Base));
    p.setFont(m_settings.tileFont);
    // Sized before painting, as paintRows() fills in the entries by index.
    m_rowRects.assign(m_content.lines.size(), QRect());
    paintRows(p, w, height(), kTopOnScreen, scrollPosition(), &m_rowRects);
    p.setPen(palette().color(QPalette::Button));
    // Two frames, one inside the other, drawn last so that they lie over the rows and column
    // lines.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(m_settings.textColour);
    p.drawRect(rect().adjusted(1, 1, -2, -2));
}

void DayViewTable::printTo(QPainter &p, const QRect &paper, int day, const PrintOptions &options, int dpiY) const
{
    if (paper.width() <= 0 || paper.height() <= 0)
        return;
    p.save();
    p.translate(paper.topLeft());
    const int w = paper.width();
    const int h = paper.height();
    // Set after the translation, so it is relative to the paper's corner; rows that run past the
    // bottom are cut off here.
    p.setClipRect(QRect(0, 0, w, h));
    QFont font = m_settings.tileFont;
    font.setPixelSize(
        std::max(1, tileFontOnPaper(QFontInfo(m_settings.tileFont).pixelSize(), options.printSize, dpiY)));
    p.setFont(font);
    const QFontMetrics fm(font);
    // On paper the headings sit on the page itself, over a line.
    const DayViewColumns c = dayViewColumns(w);
    // If the letter's box is 40 high, top is 49: the headings get the upper 45 pixels, the line is
    // drawn at 45 and the rows start at 49.
    const int top = fm.boundingRect(QStringLiteral("A")).height() + 9;
    p.setPen(m_settings.textColour);
    const auto heading = [&](int x, int right, const QString &text, int align) {
        p.drawText(QRect(x, 0, std::max(1, right - x), top - 4), align | Qt::AlignVCenter | Qt::TextSingleLine, text);
    };
    heading(c.timeX, c.firstLine, tr("Time"), Qt::AlignLeft);
    heading(c.messageX, c.secondLine, tr("Message"), Qt::AlignLeft);
    heading(c.notifyX, c.thirdLine, tr("Notify"), Qt::AlignLeft);
    if (day > 0)
        heading(c.kindX, w - 13, QString::fromStdString(dayViewDayText(day)), Qt::AlignRight);
    p.drawLine(0, top - 4, w, top - 4);
    if (options.printOccasions)
        paintRows(p, w, h, top, 0, nullptr);
    else
        drawColumnLines(p, c, h);
    p.setPen(m_settings.textColour);
    p.drawRect(QRect(0, 0, w, h).adjusted(0, 0, -1, -1));
    p.restore();
}

void DayViewTable::wheelEvent(QWheelEvent *event)
{
    // The wheel scrolls the rows wherever the pointer is over the table.
    if (m_scroll->isVisible())
        QCoreApplication::sendEvent(m_scroll, event);
    else
        QWidget::wheelEvent(event);
}

void DayViewTable::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int line = lineAt(event->position().toPoint());
    if (line >= 0)
        emit lineActivated(line);
    QWidget::mouseDoubleClickEvent(event);
}

} // namespace vt
