#pragma once

// Where the parts of a month page go on paper: the calendar's print options
// as the "PrintDlgEx" entries keep them, the scale from the page on screen
// to the paper, the font sizes on paper and the places of the title, the
// captions, the comments, the footer, the week-number strip and the
// wallpaper. Pure arithmetic on integers and doubles, truncated as the
// printed page has always been laid out, so the numbers are checked in
// tables without a printer.

#include <optional>
#include <vector>

#include "display/wallpaperlayout.h"

namespace vt {

class Registry;

// The options a month page prints with (set by the "Print" dialog's OK).
struct PrintOptions {
    int printSize = 100; // percent of the page used by the calendar: 100, 75 or 50
    bool stretchToPage = true;
    bool printOccasions = true;
    bool printHolidayNames = true;
    bool printHolidayPictures = true;
    int monthTitlePosition = 1; // 0 none, 1 top, 2 bottom-right
    bool titleIncludesYear = true;
    bool printMonthComments = true;
};

// The entries of "PrintDlgEx" in the user branch's product key, as stored.
struct PrintProfile {
    int ratio = 0; // index in the size list: 0 "100%", 1 "75%", 2 "50%"
    int occasions = 1;
    int stretch = 1;
    int holidayNames = 1;
    int holidayPictures = 1;
    int year = 1;
    int background = 0;
    int comments = 1;
    int monthTitle = 1;  // 1 top, 2 bottom-right
    int orientation = 1; // 1 portrait, 2 landscape
    bool operator==(const PrintProfile &) const = default;
};

// Missing entries keep their defaults.
PrintProfile loadPrintProfile(Registry &registry);
// False when the key cannot be written.
bool savePrintProfile(Registry &registry, const PrintProfile &profile);
bool savePrintOrientation(Registry &registry, int orientation);

// The size of a "Ratio" index; an index outside the list means 100.
int printSizeForRatio(int ratio);
// The options as the stored entries give them ("Month title" checked with
// the stored position; an unknown position means the top).
PrintOptions printOptionsFrom(const PrintProfile &profile);

// A rectangle as the page keeps its controls: right and bottom exclusive.
struct PaperRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const PaperRect &) const = default;
};

// The D1 (heights) and D2 (widths) divisors of a print size.
struct PaperFontDivisors {
    int heights = 72;
    int widths = 108;
};
PaperFontDivisors paperFontDivisors(int printSize);
// MulDiv: n x m / d rounded half away from zero; 0 when d is 0.
int mulDiv(int n, int m, int d);

// The month title's font on paper: |height| and |width| in printer pixels
// (60 and 22 points; at 50 % both over 222).
struct TitleFont {
    int height = 0;
    int width = 0;
};
TitleFont titleFont(int printSize, int dpiY);
// The small Arial font of the captions, comments and footer (12 and 7).
TitleFont smallPaperFont(int printSize, int dpiY);
// A tile font of `pixels` on screen, on paper (a tile prints bigger when
// the calendar is smaller).
int tileFontOnPaper(int pixels, int printSize, int dpiY);

// How far down the grid starts: 30, or the title's height plus 50 when the
// title is at the top.
int printHeaderHeight(const PrintOptions &options, int dpiY);

// The scale from the month page on screen (client width x height) to a
// paper of W x H printer pixels.
struct PaperScale {
    double sx = 0;
    double sy = 0;
    double p = 1; // printSize / 100
    int paperWidth = 0;
    int headerHeight = 0;
};
// A page without width or height scales to nothing (every rectangle lands
// at the origin) rather than dividing by zero.
PaperScale paperScale(int paperWidth, int paperHeight, int clientWidth, int clientHeight, const PrintOptions &options,
                      int headerHeight);
// A tile's (or other control's) rectangle on the page, on paper.
PaperRect mapToPaper(const PaperScale &scale, const PaperRect &control);
// The horizontal centring offset of the tiles: (W - 7 x tile width) / 2,
// for a tile of this paper width.
int tileCentringOffset(const PaperScale &scale, const PaperRect &control);

// Title at the bottom-right, placed by the 33rd tile's paper rectangle.
struct PaperPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PaperPoint &) const = default;
};
PaperPoint bottomRightTitlePosition(const PaperRect &tile33, int textWidth, int textHeight);
// A weekday caption over its column's first tile.
PaperPoint captionPosition(const PaperRect &tile, int textWidth, int textHeight);
// The comments of the month, right of the 37th tile.
PaperRect commentsRect(const PaperRect &tile37, int paperWidth);
// The web address under the 34th tile.
PaperPoint footerPosition(const PaperRect &tile34);
// The week-number strip's frame: `strip` on the page, `firstTile` on paper
// (its top), `offset` the tiles' centring, `labelWidth` the width of "52".
PaperRect weekStripRect(const PaperScale &scale, const PaperRect &strip, const PaperRect &firstTile, int offset,
                        int labelWidth);

// The wallpaper behind a printed month: where each copy of the picture goes
// (one for Center and Stretch, a grid for Tile), and for Center the
// calendar's area the picture is clamped to. `titleHeight` is the title
// font's height when the title is at the top, else 0.
struct PrintedWallpaper {
    std::vector<PaperRect> copies;
    std::optional<PaperRect> clip;
};
PrintedWallpaper printedWallpaper(WallpaperMode mode, const PaperScale &scale, int clientWidth, int clientHeight,
                                  int titleHeight, int pictureWidth, int pictureHeight);

} // namespace vt
