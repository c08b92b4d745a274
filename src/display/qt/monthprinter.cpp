/*
 * Paints one calendar page onto a printer, PDF or preview by mapping the on-screen geometry of its
 * widgets to paper. The page's size, the device's size and the print options give one scale, and
 * tiles, captions, comments, footer and week strip are all placed through it. Drawing runs from
 * back to front on a single painter, so the pen and font set for one part carry over to the next
 * unless they are replaced or restored. A day view ends with its enlarged table, while the other
 * views end with their visible tiles.
 */
#include "display/qt/monthprinter.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPaintDevice>
#include <QPainter>
#include <cstdio>

#include "display/qt/calendarcontext.h"
#include "display/qt/calendartemplate.h"
#include "display/qt/commentedit.h"
#include "display/qt/daytile.h"
#include "display/qt/dayviewtable.h"
#include "display/qt/weeknumberstrip.h"
#include "platform/qt/qtstrings.h"
#include "settings/configuration.h"
#include "widgets/printjob.h"

namespace vt {
namespace {

// Negative widths or heights become 0, so Qt gets an empty rectangle rather than an inverted one.
// For example, {10, 20, 110, 70} becomes a QRect at 10, 20 that is 100 wide and 50 high.
QRect toQRect(const PaperRect &r)
{
    return QRect(r.left, r.top, std::max(0, r.width()), std::max(0, r.height()));
}

// The right and bottom edges are exclusive, so they are built from left + width. QRect::right()
// would be one pixel short, and toQRect() would then lose a pixel in each direction.
PaperRect onPage(const QRect &g)
{
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

// The pixel size is kept at 1 or more because QFont rejects a size of 0 or less. The width is
// applied last, to a font that already has its final height and weight.
QFont smallFont(const TitleFont &size, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(std::max(1, size.height));
    f.setWeight(bold ? QFont::Bold : QFont::Thin);
    stretchToWidth(f, size.width);
    return f;
}

void paintWallpaperBehind(QPainter &p, const CCalendarTemplate &page, const PaperScale &scale, int titleHeight)
{
    CalendarContext &context = page.context();
    const LoadedPicture &picture = context.wallpaper();
    if (!context.wallpaperOn() || !picture.isLoaded() || picture.image().isNull())
        return;
    // The image is placed by the same scale as the tiles, so the wallpaper lines up with them. One
    // picture can yield several copies, and the clip, when there is one, has to be undone
    // afterwards or it would cut off everything drawn later.
    const QImage &image = picture.image();
    const PrintedWallpaper placed = printedWallpaper(wallpaperModeFor(context.config().record.WallpaperPosition), scale,
                                                     page.width(), page.height(), titleHeight, image.width(),
                                                     image.height());
    p.save();
    if (placed.clip)
        p.setClipRect(toQRect(*placed.clip));
    for (const PaperRect &r : placed.copies)
        p.drawImage(toQRect(r), image);
    p.restore();
}

} // namespace

// The painter must already be active, since its device is read straight away for the paper size
// and resolution.
void paintMonthPage(QPainter &p, const CCalendarTemplate &page, const MonthPrintJob &job)
{
    QPaintDevice *device = p.device();
    const int W = device->width();
    const int H = device->height();
    const int dpi = device->logicalDpiY();
    const PrintOptions &o = job.options;
    CalendarContext &context = page.context();
    const ConfigRecord &record = context.config().record;

    const TitleFont title = titleFont(o.printSize, dpi);
    const int header = printHeaderHeight(o, dpi);
    const PaperScale scale = paperScale(W, H, page.width(), page.height(), o, header);
    // Every tile position on paper comes through this one mapping, so whatever is anchored to a
    // tile moves with it when the size or header changes.
    const auto tileOnPaper = [&](int id) { return mapToPaper(scale, onPage(page.tile(id)->geometry())); };
    const QColor text = context.textColour(QColor(Qt::black));
    // Text is drawn without a filled box behind it, which keeps the wallpaper visible between the
    // letters.
    p.setBackgroundMode(Qt::TransparentMode);

    // The wallpaper comes first because everything after it is painted on top. Only a title at the
    // top (position 1) passes on its height; with no title or one at the bottom right it counts as
    // 0.
    if (job.background)
        paintWallpaperBehind(p, page, scale, o.monthTitlePosition == 1 ? title.height : 0);

    if (o.monthTitlePosition != 0) {
        QString words = page.caption().trimmed();
        if (o.titleIncludesYear)
            words += QLatin1Char(' ') + QString::number(context.displayedYear());
        QFont font(QStringLiteral("Times New Roman"));
        font.setBold(true);
        font.setItalic(true);
        font.setPixelSize(std::max(1, title.height));
        stretchToWidth(font, title.width);
        p.setFont(font);
        p.setPen(text);
        // Measuring against the device gives widths at the paper's resolution instead of the
        // screen's.
        const QFontMetrics fm(font, device);
        const int textWidth = fm.horizontalAdvance(words);
        if (o.monthTitlePosition == 1) {
            p.drawText(QRect(0, 0, W, fm.height()), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, words);
        } else {
            // With seven tiles to a row, offset 32 is 4 * 7 + 4: the fifth row, fifth column. The
            // footer below uses offset 33, the tile next to it.
            const PaperPoint at = bottomRightTitlePosition(tileOnPaper(kFirstTileId + 32), textWidth, fm.height());
            p.drawText(QRect(at.x, at.y, textWidth + 1, fm.height()), Qt::AlignLeft | Qt::AlignTop, words);
        }
    }

    const TitleFont small = smallPaperFont(o.printSize, dpi);
    p.setPen(text);
    if (o.printMonthComments && page.view() == CCalendarTemplate::View::Month) {
        p.setFont(smallFont(small, false));
        const QString comment = fromCp1252(page.commentEdit()->storedText());
        p.drawText(toQRect(commentsRect(tileOnPaper(kLastTileId), W)), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   comment);
    }

    const QFont captionFont = smallFont(small, true);
    const QFontMetrics captionMetrics(captionFont, device);
    p.setFont(captionFont);
    if (page.caption(0)->isVisibleTo(&page)) {
        // Over the first tile of each column: in the week view the row shown.
        std::vector<int> columns;
        // The week view collects the visible tiles, whatever row they are in. Other views take the
        // first seven ids without asking about visibility. Entry i is then paired with caption
        // label i.
        for (int id = kFirstTileId; id <= kLastTileId && columns.size() < 7; ++id) {
            if (page.view() != CCalendarTemplate::View::Week || page.tile(id)->isVisibleTo(&page))
                columns.push_back(id);
        }
        for (std::size_t i = 0; i < columns.size(); ++i) {
            QString caption = page.caption(static_cast<int>(i))->text().trimmed();
            // Below 100 percent only the first letter is printed, so "Monday" becomes "M".
            if (o.printSize < 100)
                caption = caption.left(1);
            const PaperRect tile = tileOnPaper(columns[i]);
            const PaperPoint at = captionPosition(tile, captionMetrics.horizontalAdvance(caption),
                                                  captionMetrics.height());
            p.save();
            // The clip starts at the paper's origin, so a caption may lie above its tile or reach
            // left of it, but it cannot run past the tile's right edge into the next column.
            p.setClipRect(QRect(0, 0, tile.right, tile.bottom));
            p.drawText(QRect(at.x, at.y, captionMetrics.horizontalAdvance(caption) + 1, captionMetrics.height()),
                       Qt::AlignLeft | Qt::AlignTop, caption);
            p.restore();
        }
    }

    if (page.view() == CCalendarTemplate::View::Month) {
        const PaperPoint foot = footerPosition(tileOnPaper(kFirstTileId + 33));
        p.setPen(QColor(0, 0, 255));
        // Drawing at a point places the baseline there, so the ascent is added to turn the top
        // position into a baseline. The caption font is still set, and the pen goes back to the
        // text colour afterwards.
        p.drawText(QPoint(foot.x, foot.y + captionMetrics.ascent()), fromCp1252(job.webAddress));
        p.setPen(text);
    }

    const WeekNumberStrip *strip = page.weekNumbers();
    if (record.ShowWeekNumbers == 1 && strip->isVisibleTo(&page)) {
        const PaperRect firstOnPage = onPage(page.tile(kFirstTileId)->geometry());
        const PaperRect frame = weekStripRect(scale, onPage(strip->geometry()), tileOnPaper(kFirstTileId),
                                              tileCentringOffset(scale, firstOnPage),
                                              captionMetrics.horizontalAdvance(QStringLiteral("52")));
        const QRect box = toQRect(frame);
        QPen edge(QColor(Qt::black));
        // Asking for the scaled size of 1000 and dividing by 1000 keeps fractions of a pixel: a
        // result of 2500 gives a pen 2.5 wide. The line never gets thinner than 1.
        edge.setWidthF(std::max(1.0, tileFontOnPaper(1000, o.printSize, dpi) / 1000.0));
        p.setPen(edge);
        p.setBrush(Qt::NoBrush);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.setPen(text);
        // Six equal bands, one per week row. The division drops the remainder, so a box 605 high
        // has bands of 100 and 5 unused pixels at the bottom.
        const int band = box.height() / 6;
        for (const WeekLabel &label : strip->labels()) {
            if (label.number < 0)
                continue;
            char buf[16];
            std::snprintf(buf, sizeof buf, "%2d", label.number);
            p.drawText(QRect(box.left(), box.top() + label.row * band, box.width(), band), Qt::AlignCenter,
                       QString::fromLatin1(buf));
        }
    }

    if (page.view() == CCalendarTemplate::View::Day) {
        // The enlarged day, headings included, scaled like a tile and
        // centred on its own (the tiles' centring assumes seven columns).
        const QRect table = page.dayViewTable()->geometry();
        PaperRect r = mapToPaper(scale, {0, 0, page.width(), table.bottom() + 1});
        // Centres the mapped table on the paper whatever offset the scale gave it. With W = 1000
        // and r from 100 to 700, the shift is 400 / 2 - 100 = 100, so r becomes 200 to 800.
        const int shift = (W - r.width()) / 2 - r.left;
        r.left += shift;
        r.right += shift;
        page.dayViewTable()->printTo(p, toQRect(r), page.dayViewTable()->content().day, o, dpi);
        return;
    }
    for (int id = kFirstTileId; id <= kLastTileId; ++id) {
        CDayTile *tile = page.tile(id);
        if (tile->isVisibleTo(&page))
            tile->printTo(p, toQRect(tileOnPaper(id)), o, dpi);
    }
}

// The size check comes before the print job is started, so a page without a layout leaves the
// device untouched here. The callback paints the single page and reports success.
PrintResult printMonthPage(QPagedPaintDevice &device, const CCalendarTemplate &page, const MonthPrintJob &job)
{
    if (page.width() <= 0 || page.height() <= 0)
        return {PrintMessage::StartPage};
    return printOnDevice(device, [&](QPainter &painter, const std::function<bool()> &) {
        paintMonthPage(painter, page, job);
        return true;
    });
}

} // namespace vt
