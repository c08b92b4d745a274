/*
 * Turns the sample data of the settings pages into paint settings and tile content, and hands both
 * to a real day tile that fills the widget. Each showSample call builds the two from scratch, so a
 * holiday or line left out of the new data is not carried over in them.
 */
#include "shell/sampledaytile.h"

#include <QVBoxLayout>

#include "display/qt/daytile.h"
#include "display/tilecontent.h"
#include "settings/qt/qtfonts.h"
#include "widgets/colourswatch.h"

namespace vt {

// The tile gets the address of `pictures`, not a copy, so the caller keeps that object alive. The
// tile itself is a child of this widget and is deleted with it.
SampleDayTile::SampleDayTile(const TilePictures &pictures, QWidget *parent)
    : CSampleTile(parent), m_tile(new CDayTile(1144, &pictures, this))
{
    setAccessibleName(tr("Sample day"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tile);
}

void SampleDayTile::showSample(const SampleTileData &tile)
{
    TilePaintSettings paint;
    paint.preview = true;
    paint.showMessages = tile.showMessages;
    paint.showHolidayNames = tile.showHolidayNames;
    paint.showHolidayImages = tile.showHolidayImages;
    paint.useOccasionColors = tile.useOccasionColors;
    paint.makeDaysBold = tile.makeDaysBold;
    paint.showZodiac = false;
    paint.todayMarker = 0;
    paint.textColour = palette().color(QPalette::WindowText);
    paint.tileFont = fontFromLogFont(tile.font);
    m_tile->setPaintSettings(paint);

    // February 14th of a year whose date does not matter to the sample.
    TileContent content;
    content.id = 1144;
    content.day = 14;
    content.month = 2;
    content.year = 2005;
    if (tile.showHoliday)
        content.mark = HolidayMark{183, "Valentines Day", {}};
    const LineTextOptions options{2005, tile.showTime, tile.use24HourTime, tile.showOccasionPrefix};
    for (const SampleTileData::Line &sample : tile.lines) {
        TileLine line;
        line.date = makeDateValue(2005, 2, 14, sample.hour, sample.minute, sample.hasTime ? DateFlag::HasTime : 0);
        line.message = sample.message;
        line.category = sample.category;
        line.source = LineSource::Dated;
        // Only category 'B' takes the birthday colour; every other category takes the special one.
        line.colour = sample.category == 'B' ? tile.birthdayColour : tile.specialColour;
        // Worked out once date, message and category are set, and before the line is moved away.
        line.displayText = lineDisplayText(line, options);
        addLine(content, std::move(line));
    }
    m_tile->setContent(std::move(content));
}

} // namespace vt
