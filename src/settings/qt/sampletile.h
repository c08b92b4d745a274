#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "settings/configrecord.h"

namespace vt {

// What the sample day tile ("Demo show", control 1144) of the Occasion
// Options page and the Quick Start dialog shows.
struct SampleTileData {
    struct Line {
        std::string message; // Windows-1252
        char category = 0;
        int hour = 0;
        int minute = 0;
        bool hasTime = false;
    };
    bool showHoliday = true; // Valentine's Day, picture 183
    bool showHolidayImages = true;
    bool showHolidayNames = true;
    bool useOccasionColors = true;
    bool makeDaysBold = false;
    bool showMessages = true;
    bool showOccasionPrefix = false;
    bool showTime = false;
    bool use24HourTime = false;
    ColorRef birthdayColour = 0;
    ColorRef specialColour = 0;
    LogFontA font;
    std::vector<Line> lines;
};

// The sample tile is a day tile of the calendar window, whose folder lies
// above this one: the program hands the pages a maker for it.
class CSampleTile : public QWidget {
public:
    using QWidget::QWidget;
    virtual void showSample(const SampleTileData &tile) = 0;
};
using SampleTileMaker = std::function<CSampleTile *(QWidget *parent)>;

// The "Sample" group box with the sample tile (control 1144) in it; `tile`
// is nullptr when the program gave no maker.
QWidget *makeSampleBox(QWidget *parent, const SampleTileMaker &maker, CSampleTile *&tile);

} // namespace vt
