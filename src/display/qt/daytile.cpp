/*
 * Draws one day, on screen and on paper, and turns mouse, keyboard and menu input into signals.
 * setContent and setPaintSettings supply the data. Each paint works out line rectangles and cut
 * flags, which the mouse, tooltip and menu code read afterwards, so hit tests work on what was
 * last painted; new content empties them until the next paint. m_selected is the line the commands
 * take, set by hovering or by opening the menu. Custom holiday pictures are decoded through
 * DetachedWork and checked against m_loadGeneration before use.
 */
#include "display/qt/daytile.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cstdio>

#include "display/picturecells.h"
#include "display/qt/tilepictures.h"
#include "display/tilelayout.h"
#include "platform/qt/detachedwork.h"
#include "platform/qt/qtstrings.h"
#include "widgets/colourswatch.h"

namespace vt {
namespace {

const QColor kTodayFill(0xBB, 0xFF, 0xFF);
const QColor kTodayFrame(0, 0, 255);

QString dayNumberText(int day)
{
    char buf[8];
    // Day 5 becomes two spaces and the digit, day 12 just its two digits.
    std::snprintf(buf, sizeof buf, day < 10 ? " %2d" : "%2d", day);
    return QString::fromLatin1(buf);
}

constexpr int kWrap = Qt::TextWordWrap;

} // namespace

QFont CDayTile::smallFont() const
{
    QFont f(QStringLiteral("Arial"));
    // Kept at 1 or more because Qt does not accept a pixel size of zero.
    f.setPixelSize(std::max(1, scaled(7)));
    return f;
}

// The picture sheets are not owned and may be null, in which case paintHoliday draws no picture.
// The id is stored before describe(), so the tile has an accessible name before any content
// arrives.
CDayTile::CDayTile(int id, const TilePictures *pictures, QWidget *parent)
    : QWidget(parent), m_id(id), m_pictures(pictures), m_work(std::make_unique<DetachedWork>(this))
{
    setObjectName(QString::number(id));
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint the tile when the pointer enters or leaves, which markedLine needs to show
    // and remove its frame.
    setAttribute(Qt::WA_Hover);
    // Without tracking, moves would arrive only while a button is held, and hovering could not
    // choose a line.
    setMouseTracking(true);
    m_content.id = id;
    describe();
}

CDayTile::~CDayTile() = default;

void CDayTile::setContent(TileContent content)
{
    // Compared before the move replaces the old path. A reload with the same picture keeps the
    // decoded image and does not read the file again.
    const bool pictureChanged = content.mark.imagePath != m_content.mark.imagePath;
    m_content = std::move(content);
    if (!m_content.id)
        m_content.id = m_id;
    contentChanged(pictureChanged);
}

void CDayTile::setPaintSettings(const TilePaintSettings &settings)
{
    m_settings = settings;
    update();
}

// Passing true drops the decoded custom picture along with the lines.
void CDayTile::clearLines()
{
    m_content.lines.clear();
    m_content.notListedCount = 0;
    contentChanged(true);
}

// What the last paint worked out refers to the old lines by index, so all of it is emptied here.
// Until the next paint lineAt finds nothing and no line is chosen.
void CDayTile::contentChanged(bool dropPicture)
{
    if (dropPicture) {
        // A load under way for the old picture is dropped when it ends.
        ++m_loadGeneration;
        // Reset at once, although the old load may still be running, so that the new picture can
        // start its own.
        m_loading = false;
        m_custom.Clear();
    }
    m_lineRects.clear();
    m_lineCut.clear();
    m_overflow = false;
    m_laidOut = false;
    m_selected = -1;
    describe();
    update();
}

void CDayTile::describe()
{
    setAccessibleName(fromCp1252(tileAccessibleName(m_content, m_settings.language)));
    setAccessibleDescription(fromCp1252(tileAccessibleDescription(m_content)));
}

// A line that got no room keeps a null rectangle, which contains no point, so it is not hit.
int CDayTile::lineAt(const QPoint &pos) const
{
    for (std::size_t i = 0; i < m_lineRects.size(); ++i) {
        if (m_lineRects[i].contains(pos))
            return static_cast<int>(i);
    }
    return -1;
}

// A line's own colour wins even on a day of a neighbouring month; only lines without one are
// greyed there.
QColor CDayTile::lineColour(const TileLine &line) const
{
    if (m_settings.useOccasionColors && line.colour)
        return colourFromRef(*line.colour);
    return m_content.neighbour ? palette().color(QPalette::Disabled, QPalette::WindowText) : m_settings.textColour;
}

// A tile with a single line counts as having none chosen, so it is highlighted as a whole. The
// upper bound guards the index against a shorter list of lines.
bool CDayTile::oneLineChosen() const
{
    return m_content.lines.size() > 1 && m_selected >= 0 &&
           static_cast<std::size_t>(m_selected) < m_content.lines.size();
}

bool CDayTile::drawnSelected() const
{
    // The whole tile shows selected while it has the keyboard focus, and
    // while its menu is open without one line of several chosen.
    if (m_settings.preview || m_content.empty())
        return false;
    return hasFocus() || (m_menuOpen && !oneLineChosen());
}

int CDayTile::markedLine() const
{
    // One line of several stands out: the one the open menu acts on, else
    // the one under the pointer (the line the commands take).
    if (!oneLineChosen() || drawnSelected())
        return -1;
    // The test covers both conditions, as || binds tighter than the question mark. m_selected
    // outlives the pointer's visit, so underMouse() is what takes the frame away once the pointer
    // has left.
    return m_menuOpen || underMouse() ? m_selected : -1;
}

// Painted from back to front: background, today's fill, highlight, holiday picture and name, day
// number, lines, then the frames. Moving a fill further down would cover what was drawn before it.
void CDayTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    const bool selected = drawnSelected();
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor highlightText = palette().color(QPalette::HighlightedText);
    const QColor buttonFace = palette().color(QPalette::Button);
    const QColor textColour = selected              ? highlightText
                              : m_content.neighbour ? palette().color(QPalette::Disabled, QPalette::WindowText)
                                                    : m_settings.textColour;

    // Background: the day's own colour, the weekend shade, the window colour,
    // or nothing, so the wallpaper behind shows through.
    if (m_content.background)
        p.fillRect(r, colourFromRef(*m_content.background));
    else if (m_content.weekend)
        p.fillRect(r, m_settings.weekendShade);
    else if (!m_settings.wallpaperOn || m_settings.preview)
        p.fillRect(r, palette().color(QPalette::Base));

    // Marker 1 both fills and frames today's tile, marker 2 only frames it, and other values show
    // nothing.
    const bool today = !m_content.empty() && m_content.today && !m_settings.preview &&
                       (m_settings.todayMarker == 1 || m_settings.todayMarker == 2);
    // A QRect made from two points includes both corners: at width 100 the fill runs from pixel 2
    // to 97 and leaves two pixels free on each side.
    if (today && m_settings.todayMarker == 1 && !selected)
        p.fillRect(QRect(QPoint(2, 2), QPoint(r.width() - 3, r.height() - 3)), kTodayFill);
    if (selected) {
        // (1, 1)-(width - 1, height - 1) in the highlight colour, outlined
        // in the button face.
        p.fillRect(QRect(QPoint(1, 1), QPoint(r.width() - 2, r.height() - 2)), highlight);
        p.setPen(buttonFace);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(QPoint(1, 1), QPoint(r.width() - 2, r.height() - 2)));
    }

    if (m_content.mark.marked())
        paintHoliday(p, r, selected);

    // One entry for each line, even for lines that get no room, so that the other methods can
    // index both arrays by line number.
    m_lineRects.assign(m_content.lines.size(), QRect());
    m_lineCut.assign(m_content.lines.size(), false);
    m_overflow = false;
    if (!m_content.empty()) {
        QFont dayFont(QStringLiteral("Arial"));
        dayFont.setPixelSize(12);
        dayFont.setBold(m_settings.makeDaysBold);
        p.setFont(dayFont);
        p.setPen(textColour);
        p.drawText(QRect(0, 0, r.width() - 4, r.height()), Qt::AlignRight | Qt::AlignTop, dayNumberText(m_content.day));
        if (m_settings.showMessages) {
            paintTextLines(p, r, selected);
            // Set only after the lines were laid out as text; mouseMoveEvent does not choose a
            // line before that.
            m_laidOut = true;
        } else
            paintLetters(p, selected);
    }

    // The frame: a light edge with a dark line just inside.
    p.setBrush(Qt::NoBrush);
    p.setPen(buttonFace);
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's size, so the -1
    // keeps the right and bottom edges inside the tile.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawRect(r.adjusted(1, 1, -2, -2));
    if (selected) {
        // The selected tile's mark on its top edge, from the middle rightwards.
        p.setPen(highlightText);
        p.drawLine(r.width() / 2, 0, r.width() - 1, 0);
    }
    if (today) {
        QPen pen(kTodayFrame, 2);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.drawRect(QRectF(2, 2, r.width() - 4, r.height() - 4));
    }
    const int marked = markedLine();
    // The marked line may have had no room in the layout, and its rectangle is then invalid.
    if (marked >= 0 && static_cast<std::size_t>(marked) < m_lineRects.size() &&
        m_lineRects[static_cast<std::size_t>(marked)].isValid()) {
        // The menu's line is framed solid, the hovered one dotted.
        QPen pen(highlight, m_menuOpen ? 2 : 1, m_menuOpen ? Qt::SolidLine : Qt::DotLine);
        p.setPen(pen);
        p.drawRect(m_lineRects[static_cast<std::size_t>(marked)].adjusted(0, 0, -1, -1));
    }
    // This note starts in the same corner as the holiday's name, so a marked day goes without it.
    if (!m_content.mark.marked() && m_overflow) {
        p.setFont(smallFont());
        p.setPen(selected ? highlightText : m_settings.textColour);
        p.drawText(QRect(QPoint(3, 3), QPoint(r.width() - 10, r.height() + 18)), kWrap | Qt::AlignLeft | Qt::AlignTop,
                   fromCp1252(moreMessagesText(m_content)));
    }
}

void CDayTile::paintHoliday(QPainter &p, const QRect &r, bool selected)
{
    const HolidayMark &mark = m_content.mark;
    const bool sign = mark.pictureId == PictureId::Zodiac;
    // With the zodiac turned off, a sign gets neither picture nor name.
    if (sign && !m_settings.showZodiac)
        return;
    const QRect pictureRect = r.adjusted(2, 2, -2, -2);
    // A selected tile keeps the holiday's name but not its picture, which
    // would cover the highlight.
    if (m_settings.showHolidayImages && m_pictures && !selected) {
        // Signs and common holidays come from shared sheets: the cell says which part to draw, and
        // the part is stretched to the tile. A holiday with a file of its own uses m_custom
        // instead.
        if (sign) {
            const auto cell = zodiacCell(m_content.month);
            if (cell && !m_pictures->signs().isNull())
                p.drawImage(QRectF(pictureRect), m_pictures->signs(), QRectF(cell->x, 0, cell->width, cell->height));
        } else if (mark.pictureId >= PictureId::FirstCommon && mark.pictureId <= PictureId::LastCommon) {
            const auto cell = holidayCell(mark.pictureId);
            if (cell && m_pictures->holidays().isLoaded())
                m_pictures->holidays().RenderCell(p, QRectF(pictureRect), cell->x, cell->width);
        } else if (mark.pictureId == PictureId::NoPicture && !mark.imagePath.empty()) {
            // The first paint finds the picture empty and starts the load, and m_loading stops
            // repaints in the meantime from starting another. adopt has to leave a state other
            // than Empty after a failed decode, or each repaint would load again.
            if (m_custom.isLoaded())
                m_custom.Render(p, pictureRect);
            else if (m_custom.state() == LoadedPicture::State::Empty && !m_loading)
                startPictureLoad();
        }
    }
    // A sign's name follows showZodiac, not the setting for holiday names.
    const bool showName = sign ? m_settings.showZodiac : m_settings.showHolidayNames;
    if (showName && !mark.name.empty()) {
        p.setFont(smallFont());
        p.setPen(selected ? palette().color(QPalette::HighlightedText) : m_settings.textColour);
        p.drawText(QRect(QPoint(scaled(3), scaled(3)), QPoint(r.width() - scaled(15), scaled(3 + 7 + 8))),
                   kWrap | Qt::AlignLeft | Qt::AlignTop, fromCp1252(mark.name));
    }
}

// Borrows the screen's paint methods by switching scale and settings for the length of the call.
// Tiles that a day or week view has hidden are not printed, nor are tiles without a day.
void CDayTile::printTo(QPainter &p, const QRect &paper, const PrintOptions &options, int dpiY)
{
    if (isHidden() || m_content.empty() || paper.width() <= 0 || paper.height() <= 0)
        return;
    // The screen's layout (line rectangles for hit tests, the overflow mark)
    // and settings come back unchanged after the print.
    const TilePaintSettings screenSettings = m_settings;
    const auto rects = m_lineRects;
    const auto cut = m_lineCut;
    const bool overflow = m_overflow;
    const bool laidOut = m_laidOut;

    // Asking for a font of 1000 pixels keeps the rounding to whole pixels small: an answer of 4167
    // gives a scale of 4.167.
    m_printScale = tileFontOnPaper(1000, options.printSize, dpiY) / 1000.0;
    m_settings.showHolidayImages = options.printHolidayPictures;
    m_settings.showHolidayNames = options.printHolidayNames;
    // QFontInfo gives a pixel size even for a font set in points, where QFont::pixelSize() is -1.
    const QFontInfo screenFont(screenSettings.tileFont);
    m_settings.tileFont.setPixelSize(std::max(1, tileFontOnPaper(screenFont.pixelSize(), options.printSize, dpiY)));
    const HolidayMark &mark = m_content.mark;
    // Paper gets no later repaint, so a picture that is not loaded yet is decoded here, before
    // drawing goes on.
    if (mark.pictureId == PictureId::NoPicture && !mark.imagePath.empty() && !m_custom.isLoaded())
        m_custom.adopt(mark.imagePath, decodePictureFile(mark.imagePath, LoadedPicture::kMaxFileBytes));

    // After the translation the tile's corner is at 0, 0, as on screen, so the shared paint
    // methods need no offset. The clip keeps long lines out of neighbouring tiles.
    p.save();
    p.translate(paper.topLeft());
    const QRect r(0, 0, paper.width(), paper.height());
    p.setClipRect(r);
    // The day's own colour goes under the holiday's picture, never over it.
    if (m_content.background)
        p.fillRect(r, colourFromRef(*m_content.background));
    if (mark.marked())
        paintHoliday(p, r, false);
    QFont dayFont(QStringLiteral("Arial"));
    dayFont.setPixelSize(std::max(1, scaled(12)));
    dayFont.setBold(m_settings.makeDaysBold);
    p.setFont(dayFont);
    p.setPen(m_content.neighbour ? QColor(Qt::gray) : m_settings.textColour);
    p.drawText(QRect(0, 0, r.width() - scaled(4), r.height()), Qt::AlignRight | Qt::AlignTop,
               dayNumberText(m_content.day));
    // paintTextLines writes into both arrays by index, so they are sized first, as in paintEvent.
    if (options.printOccasions) {
        m_lineRects.assign(m_content.lines.size(), QRect());
        m_lineCut.assign(m_content.lines.size(), false);
        paintTextLines(p, r, false);
    }
    // The frame as wide on paper as a screen pixel is.
    p.setBrush(Qt::NoBrush);
    QPen frame(QColor(Qt::black));
    // The pen is centred on its path, so the frame is moved in by half its width: at scale 4 the
    // pen is 4 wide, the inset is 2, and the outer edge meets the tile's edge.
    frame.setWidthF(std::max(1.0, m_printScale));
    frame.setJoinStyle(Qt::MiterJoin);
    p.setPen(frame);
    p.drawRect(QRectF(r).adjusted(frame.widthF() / 2, frame.widthF() / 2, -frame.widthF() / 2, -frame.widthF() / 2));
    p.restore();

    // A return placed above this point would leave the paper's scale and fonts on the screen. A
    // picture decoded for the print is kept for later paints.
    m_printScale = 1.0;
    m_settings = screenSettings;
    m_lineRects = rects;
    m_lineCut = cut;
    m_overflow = overflow;
    m_laidOut = laidOut;
}

void CDayTile::startPictureLoad()
{
    // Started from the paint, read elsewhere: the decode runs on a thread of
    // its own and the tile repaints when it is done. A tile whose picture
    // changed meanwhile drops the result.
    m_loading = true;
    // The path is copied because m_content may be replaced while the file is being read.
    const std::filesystem::path path = m_content.mark.imagePath;
    const int generation = m_loadGeneration;
    m_work->run<std::optional<QImage>>([path] { return decodePictureFile(path, LoadedPicture::kMaxFileBytes); },
                                       [this, path, generation](std::optional<QImage> image) {
                                           // A load started at generation 3 finds 4 after the
                                           // picture changed and is dropped. It leaves m_loading
                                           // alone, since that flag may already belong to a newer
                                           // load.
                                           if (generation != m_loadGeneration)
                                               return;
                                           m_loading = false;
                                           m_custom.adopt(path, std::move(image));
                                           update();
                                       });
}

void CDayTile::paintTextLines(QPainter &p, const QRect &r, bool selected)
{
    const auto &lines = m_content.lines;
    if (lines.empty())
        return;
    // The text starts one digit's height down, which leaves room for the day number at the top.
    const int top = scaled(QFontMetrics(font()).boundingRect(QStringLiteral("1")).height());
    const QFont lineFont = m_settings.tileFont;
    p.setFont(lineFont);
    const QFontMetrics fm(lineFont);
    // Equal to the width of the single line's box below: at width 100 that box runs from 3 to 97,
    // which is 95 pixels.
    const int wrapWidth = std::max(1, r.width() - 5);
    std::vector<int> needed;
    needed.reserve(lines.size());
    // Measured in a very tall rectangle, so each value is the full wrapped height, whatever room
    // the tile has.
    for (const auto &line : lines)
        needed.push_back(fm.boundingRect(QRect(0, 0, wrapWidth, 100000), kWrap, fromCp1252(line.displayText)).height());

    // A single line has the tile to itself, with no separators. Text too long for it is reported
    // through m_lineCut, not m_overflow.
    if (lines.size() == 1) {
        const QRect box(QPoint(3, top), QPoint(r.width() - 3, r.height() - 4));
        p.setPen(selected ? palette().color(QPalette::HighlightedText) : lineColour(lines[0]));
        p.drawText(box, kWrap | Qt::AlignLeft | Qt::AlignTop, fromCp1252(lines[0].displayText));
        m_lineRects[0] = box;
        m_lineCut[0] = needed[0] > box.height();
        return;
    }

    // pixelSize() is -1 for a font set in points, and the line height stands in for it. A height
    // of 14 with a pixel size of 12 gives a step of 16.
    const int step = std::max(fm.height(), lineFont.pixelSize() > 0 ? lineFont.pixelSize() : fm.height()) + 2;
    const TileTextLayout layout = layoutTileText(needed, top, step, r.height());
    m_overflow = layout.overflow;
    const QPen separator(palette().color(selected ? QPalette::Button : QPalette::Mid));
    // Only a line chosen out of several is lit alone; with a single line the open menu highlights
    // the whole tile through drawnSelected.
    const int menuLine = m_menuOpen && oneLineChosen() ? m_selected : -1;
    int y = top;
    // Lines past layout.shown are not drawn and keep their null rectangles.
    for (int i = 0; i < layout.shown; ++i) {
        const int h = layout.allotted[static_cast<std::size_t>(i)];
        const QRect box(2, y, r.width() - 4, h);
        // Highlighted lines: highlight text on the highlight colour, the
        // separators drawn over it.
        const bool lit = selected || i == menuLine;
        if (lit)
            p.fillRect(box.intersected(r), palette().color(QPalette::Highlight));
        p.setPen(separator);
        p.drawLine(0, y, r.width() - 1, y);
        p.drawLine(0, y + h, r.width() - 1, y + h);
        p.setPen(lit ? palette().color(QPalette::HighlightedText) : lineColour(lines[static_cast<std::size_t>(i)]));
        // The clip stops a text taller than its allotted height from running into the next line.
        p.save();
        p.setClipRect(box.intersected(r));
        p.drawText(box, kWrap | Qt::AlignLeft | Qt::AlignTop,
                   fromCp1252(lines[static_cast<std::size_t>(i)].displayText));
        p.restore();
        m_lineRects[static_cast<std::size_t>(i)] = box;
        // A line that needs 40 pixels and got 26 counts as cut, and so does one whose box passes
        // the tile's bottom. event() then offers its tooltip.
        m_lineCut[static_cast<std::size_t>(i)] = h < needed[static_cast<std::size_t>(i)] || y + h > r.height();
        y += h;
    }
}

void CDayTile::paintLetters(QPainter &p, bool selected)
{
    p.setFont(font());
    const QFontMetrics fm(font());
    for (std::size_t i = 0; i < m_content.lines.size(); ++i) {
        const auto &line = m_content.lines[i];
        // The position is the letter's top left corner, but drawText at a point places the
        // baseline there, so the ascent is added.
        const TilePoint at = letterPosition(static_cast<int>(i));
        p.setPen(selected ? palette().color(QPalette::HighlightedText) : lineColour(line));
        // A category of 0 is drawn as a space, so the line still gets a rectangle for its tooltip.
        const QString letter(QChar::fromLatin1(line.category ? line.category : ' '));
        p.drawText(at.x, at.y + fm.ascent(), letter);
        m_lineRects[i] = QRect(at.x, at.y, fm.horizontalAdvance(letter) + 2, fm.height());
    }
}

bool CDayTile::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // The full message of a line the tile could not show whole.
        auto *help = static_cast<QHelpEvent *>(event);
        // A hit means that the rectangles belong to the present lines, since contentChanged
        // empties them, so the result can index the lines and the cut flags.
        const int line = lineAt(help->pos());
        const bool letters = !m_settings.showMessages;
        // Of several lines, one whose text is wider than the tile gets its
        // tip even when its wrapped text fits its room.
        const bool wide = line >= 0 && m_content.lines.size() > 1 &&
                          QFontMetrics(m_settings.tileFont)
                                  .horizontalAdvance(fromCp1252(
                                      m_content.lines[static_cast<std::size_t>(line)].displayText)) > width();
        if (line >= 0 && (letters || wide || m_lineCut[static_cast<std::size_t>(line)] || m_overflow)) {
            QToolTip::showText(help->globalPos(),
                               fromCp1252(lineTooltip(m_content.lines[static_cast<std::size_t>(line)])), this,
                               m_lineRects[static_cast<std::size_t>(line)]);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void CDayTile::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_settings.preview && !m_content.empty() && event->button() == Qt::LeftButton)
        emit activated(id());
}

void CDayTile::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // With Ctrl or Alt held these keys are passed on to QWidget.
    if ((key == Qt::Key_V || key == Qt::Key_F7) && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        runCommand(TileCmd::ViewOccasions);
        return;
    }
    // These keys are consumed even when the tile has no day or is a preview. Otherwise activated
    // goes out before the command.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        if (!m_settings.preview && !m_content.empty()) {
            emit activated(id());
            runCommand(TileCmd::AddOccasion);
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

void CDayTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A grab still held while the command runs would keep mouse events coming to this tile.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    setFocus(Qt::MouseFocusReason);
    runCommand(event->modifiers() & Qt::ControlModifier ? TileCmd::DayView : TileCmd::AddOccasion);
}

void CDayTile::mouseMoveEvent(QMouseEvent *event)
{
    // The hovered line is the one the commands act on.
    if (m_settings.showMessages && m_laidOut && !m_content.lines.empty()) {
        const int line = lineAt(event->position().toPoint());
        // Between lines the last one stays chosen, so a command from the keyboard still has a line
        // to act on.
        if (line >= 0 && line != m_selected) {
            m_selected = line;
            update();
        }
    }
    QWidget::mouseMoveEvent(event);
}

TileMenuState CDayTile::menuState() const
{
    TileMenuState s;
    // Points at the live content, so the state is good only until the next setContent;
    // contextMenuEvent puts a copy in its place.
    s.tile = &m_content;
    s.preview = m_settings.preview;
    s.linesLaidOut = m_laidOut;
    s.selectedLine = m_selected;
    s.hasOwnColour = m_content.background.has_value();
    if (m_menuHost)
        m_menuHost(s);
    return s;
}

// Keys and clicks go through the same item list as the menu, so a command runs only when the menu
// would offer it enabled. A command that is not in the list does nothing.
void CDayTile::runCommand(int command)
{
    const TileMenuState state = menuState();
    for (const TileMenuItem &item : tileMenu(state)) {
        if (item.id == command) {
            if (item.enabled)
                emit commandRequested(makeTileRequest(state, command));
            return;
        }
    }
}

void CDayTile::contextMenuEvent(QContextMenuEvent *event)
{
    QPoint at = event->pos();
    if (event->reason() == QContextMenuEvent::Keyboard || !rect().contains(at))
        at = QPoint(10, 10);
    // The line under the point's height becomes the chosen one.
    m_selected = -1;
    // Only the height is compared, so a point beside the text chooses the line too. The border
    // rows are left out: a box from 20 to 39 takes 21 to 38.
    for (std::size_t i = 0; i < m_lineRects.size(); ++i) {
        const QRect &box = m_lineRects[i];
        if (box.isValid() && at.y() > box.top() && at.y() < box.bottom())
            m_selected = static_cast<int>(i);
    }
    // What the commands act on is taken now: the month may be read again
    // while the menu is open.
    const TileContent shown = m_content;
    TileMenuState state = menuState();
    // Has to follow menuState(), which sets this pointer to m_content.
    state.tile = &shown;
    QMenu menu(this);
    menu.setObjectName(QString::number(kTileMenuId));
    menu.setTitle(tr("Calendar"));
    menu.setAccessibleName(tr("Calendar"));
    for (const TileMenuItem &item : tileMenu(state)) {
        if (item.separatorBefore)
            menu.addSeparator();
        QAction *action = menu.addAction(fromCp1252(item.text));
        action->setObjectName(QString::number(item.id));
        action->setData(item.id);
        action->setEnabled(item.enabled);
    }
    // exec() runs its own event loop, so paints happen while the menu is open. They read this flag
    // to highlight the menu's target, and it must be cleared once exec() returns.
    m_menuOpen = true;
    update();
    QAction *chosen = menu.exec(mapToGlobal(at));
    m_menuOpen = false;
    update();
    // chosen is null when the menu was dismissed. The request is built from the state taken
    // earlier, so it still holds if a reload has reset m_selected since.
    if (chosen)
        emit commandRequested(makeTileRequest(state, chosen->data().toInt()));
}

void CDayTile::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // drawnSelected depends on the focus, so gaining or losing it calls for a repaint.
    update();
}

void CDayTile::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace vt
