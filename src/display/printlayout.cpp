/*
 * Stores the print dialog's choices in the registry and computes where each part of a month page
 * lands on paper. A stored profile becomes PrintOptions, whose size and title position give the
 * header height; both feed paperScale, and the rectangle functions work from its result. Title,
 * captions, comments and footer are placed from rectangles already on paper, so the tiles have to
 * be mapped first.
 */
#include "display/printlayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/registry.h"
#include "settings/registrylayout.h"

namespace vt {
namespace {

struct Entry {
    const char *name;
    int PrintProfile::*field;
};
// Loading and saving both walk this table, so their entry names stay in step; savePrintOrientation
// spells its name itself and has to match.
constexpr Entry kEntries[] = {
    {"Ratio", &PrintProfile::ratio},
    {"Occasions", &PrintProfile::occasions},
    {"Stretch", &PrintProfile::stretch},
    {"HolidayNames", &PrintProfile::holidayNames},
    {"HolidayPictures", &PrintProfile::holidayPictures},
    {"Year", &PrintProfile::year},
    {"Background", &PrintProfile::background},
    {"Comments", &PrintProfile::comments},
    {"MonthTitle", &PrintProfile::monthTitle},
    {"Orientation", &PrintProfile::orientation},
};

int trunc(double v)
{
    return static_cast<int>(v);
}

} // namespace

PrintProfile loadPrintProfile(Registry &registry)
{
    PrintProfile profile;
    const auto key = registry.open(RegRoot::User, RegLayout::PrintDlgExKey);
    if (!key)
        return profile;
    for (const Entry &e : kEntries) {
        // The DWORD passes through int32_t, so a negative number that was saved comes back
        // negative.
        if (const auto v = key->queryDWord(e.name))
            profile.*e.field = static_cast<int>(static_cast<std::int32_t>(*v));
    }
    return profile;
}

bool savePrintProfile(Registry &registry, const PrintProfile &profile)
{
    auto key = registry.create(RegRoot::User, RegLayout::PrintDlgExKey);
    if (!key)
        return false;
    // A failed write is remembered but does not stop the loop, so the remaining entries are still
    // tried.
    bool ok = true;
    for (const Entry &e : kEntries) {
        if (!key->setDWord(e.name, static_cast<std::uint32_t>(profile.*e.field)))
            ok = false;
    }
    return ok;
}

bool savePrintOrientation(Registry &registry, int orientation)
{
    auto key = registry.create(RegRoot::User, RegLayout::PrintDlgExKey);
    return key && key->setDWord("Orientation", static_cast<std::uint32_t>(orientation));
}

int printSizeForRatio(int ratio)
{
    switch (ratio) {
    case 1: return 75;
    case 2: return 50;
    default: return 100;
    }
}

PrintOptions printOptionsFrom(const PrintProfile &profile)
{
    PrintOptions o;
    // Stretching overrides the ratio: with stretch set, a stored ratio of 2 gives 100, not 50.
    o.printSize = profile.stretch ? 100 : printSizeForRatio(profile.ratio);
    o.stretchToPage = profile.stretch != 0;
    o.printOccasions = profile.occasions != 0;
    o.printHolidayNames = profile.holidayNames != 0;
    o.printHolidayPictures = profile.holidayPictures != 0;
    o.monthTitlePosition = profile.monthTitle == 0 ? 0 : (profile.monthTitle == 2 ? 2 : 1);
    o.titleIncludesYear = profile.year != 0;
    // Needs the position set above: a title at the bottom-right suppresses the comments whatever
    // the profile says.
    o.printMonthComments = profile.comments != 0 && o.monthTitlePosition != 2;
    return o;
}

PaperFontDivisors paperFontDivisors(int printSize)
{
    // Both divisors grow as the size shrinks: 100 gives 72 and 108, 75 gives 90 and 117, 50 gives
    // 108 and 126.
    const double p = printSize / 100.0;
    return {trunc((2 - p) * 72), trunc((2 - p / 2) * 72)};
}

int mulDiv(int n, int m, int d)
{
    if (d == 0)
        return 0;
    // The 64-bit product cannot overflow. Rounding works on magnitudes and the sign is put back
    // last: -5 x 1 / 2 becomes (5 + 1) / 2 = 3, then -3.
    const std::int64_t product = static_cast<std::int64_t>(n) * m;
    const std::int64_t half = std::llabs(d) / 2;
    const std::int64_t q = (std::llabs(product) + half) / std::llabs(d);
    return static_cast<int>(((product < 0) != (d < 0)) ? -q : q);
}

TitleFont titleFont(int printSize, int dpiY)
{
    const PaperFontDivisors d = paperFontDivisors(printSize);
    if (printSize == 50)
        return {mulDiv(60, dpiY, 222), mulDiv(22, dpiY, 222)};
    return {mulDiv(60, dpiY, d.heights), mulDiv(22, dpiY, d.widths)};
}

TitleFont smallPaperFont(int printSize, int dpiY)
{
    const PaperFontDivisors d = paperFontDivisors(printSize);
    return {mulDiv(12, dpiY, d.heights), mulDiv(7, dpiY, d.widths)};
}

int tileFontOnPaper(int pixels, int printSize, int dpiY)
{
    const double p = printSize / 100.0;
    // Sizes 100, 75 and 50 give divisors 100, 118 and 136, so 16 pixels at 600 dpi become 96, 81
    // and 71.
    return mulDiv(std::abs(pixels), dpiY, trunc((1 - p) * 72 + 100));
}

int printHeaderHeight(const PrintOptions &options, int dpiY)
{
    if (options.monthTitlePosition == 1)
        return titleFont(options.printSize, dpiY).height + 50;
    return 30;
}

PaperScale paperScale(int paperWidth, int paperHeight, int clientWidth, int clientHeight, const PrintOptions &options,
                      int headerHeight)
{
    PaperScale s;
    s.p = options.printSize / 100.0;
    s.paperWidth = paperWidth;
    s.headerHeight = headerHeight;
    if (clientWidth <= 0 || clientHeight <= 0)
        return s;
    // Stretching scales each axis on its own, with the header's height set aside. Otherwise one
    // factor serves both axes: 4800 x 6800 paper and an 800 x 600 client give 4800 / 800 = 6.
    if (options.stretchToPage) {
        s.sx = static_cast<double>(paperWidth) / clientWidth;
        s.sy = static_cast<double>(paperHeight - headerHeight) / clientHeight;
    } else {
        s.sx = s.sy = static_cast<double>(std::min(paperWidth, paperHeight)) / std::max(clientWidth, clientHeight);
    }
    return s;
}

namespace {

PaperRect scaledOnly(const PaperScale &s, const PaperRect &c)
{
    // Only horizontal positions take the 0.92. With sx 6 and p 1, fx is 5.52, so edges 0 and 100
    // become 5 and 546.
    const double fx = s.sx * 0.92 * s.p;
    return {trunc((c.left + 1) * fx), trunc(c.top * s.sy * s.p), trunc((c.right - 1) * fx),
            trunc((c.bottom - 1) * s.sy * s.p)};
}

} // namespace

int tileCentringOffset(const PaperScale &scale, const PaperRect &control)
{
    const PaperRect r = scaledOnly(scale, control);
    return (scale.paperWidth - 7 * r.width()) / 2;
}

PaperRect mapToPaper(const PaperScale &scale, const PaperRect &control)
{
    PaperRect r = scaledOnly(scale, control);
    // Same formula as tileCentringOffset; the two have to change together. It assumes seven
    // columns of this control's own width: 541 on 4800 paper gives (4800 - 3787) / 2 = 506.
    const int dx = (scale.paperWidth - 7 * r.width()) / 2;
    r.left += dx;
    r.right += dx;
    r.top += scale.headerHeight;
    r.bottom += scale.headerHeight - 1;
    return r;
}

PaperPoint bottomRightTitlePosition(const PaperRect &t, int textWidth, int textHeight)
{
    // Centres the text in the cell one column left of and one row below the tile. A tile spanning
    // 1000 to 1500 across and 2000 to 2400 down, with text 300 x 100, gives x 600 and y 2550.
    return {2 * t.left + std::max(0, (t.right - textWidth - t.left) / 2) - t.right,
            t.bottom + (t.bottom - textHeight - t.top) / 2};
}

PaperPoint captionPosition(const PaperRect &t, int textWidth, int textHeight)
{
    return {t.left + std::max(0, (t.right - textWidth - t.left) / 2), t.top - textHeight - 5};
}

PaperRect commentsRect(const PaperRect &t, int paperWidth)
{
    return {t.right + 40, t.top + 40, paperWidth, t.bottom};
}

PaperPoint footerPosition(const PaperRect &t)
{
    return {t.left, 2 * t.bottom - t.top - 40};
}

PaperRect weekStripRect(const PaperScale &s, const PaperRect &strip, const PaperRect &firstTile, int offset,
                        int labelWidth)
{
    const double fx = s.sx * 0.92 * s.p;
    // The tiles' offset is passed in because centring by the strip's own width would shift it
    // differently. The header is added only at the bottom, as firstTile.top already contains it.
    return {offset + trunc((strip.left + 1) * fx) - labelWidth, firstTile.top, offset + trunc(strip.right * fx),
            trunc(strip.bottom * s.sy * s.p) + s.headerHeight - 1};
}

PrintedWallpaper printedWallpaper(WallpaperMode mode, const PaperScale &s, int clientWidth, int clientHeight,
                                  int titleHeight, int pictureWidth, int pictureHeight)
{
    PrintedWallpaper result;
    std::vector<PaperRect> &out = result.copies;
    if (clientWidth <= 0 || clientHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return result;
    const int t = titleHeight > 0 ? titleHeight + 55 : 35;
    const double w = s.sx * s.p * clientWidth;
    const double h = s.sy * s.p * clientHeight + t;
    const int x0 = trunc((s.paperWidth - w) / 2 + 25);
    const int wi = trunc(w);
    const int hi = trunc(h);
    if (mode == WallpaperMode::Stretch) {
        out.push_back({x0, 10, x0 + wi, hi + 20});
        return result;
    }
    const int pw = trunc(pictureWidth * w / clientWidth);
    const int ph = trunc(pictureHeight * h / clientHeight);
    // The tiling loops step by pw and ph, so a size truncated to zero would keep them from ending.
    if (pw <= 0 || ph <= 0)
        return result;
    if (mode == WallpaperMode::Center) {
        const int left = x0 + (wi - pw) / 2;
        const int top = (hi - ph) / 2;
        out.push_back({left, top, left + pw, top + ph});
        result.clip = PaperRect{x0, 0, x0 + wi, hi};
        return result;
    }
    // Copies may run past the right and bottom edges: with wi 1000 and pw 300 a row holds four,
    // the last 200 over.
    for (int y = 5; y < hi + 10; y += ph) {
        for (int x = x0; x < x0 + wi; x += pw)
            out.push_back({x, y, x + pw, y + ph});
    }
    return result;
}

} // namespace vt
