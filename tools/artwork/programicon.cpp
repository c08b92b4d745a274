#include "programicon.h"

#include <QPainter>

#include "drawing.h"

namespace vt::artwork {
namespace {

// Shapes in the 100 x 100 box, painted in order. A path uses the commands of
// pathFrom, which are also SVG path data.
struct Shape {
    enum Kind { Rect, Path } kind;
    QRectF box;       // Rect
    qreal radius = 0; // corner radius of a Rect
    const char *path = nullptr;
    const char *fill = nullptr;   // "#rrggbb", or none
    const char *stroke = nullptr; // "#rrggbb", or none
    qreal strokeWidth = 0;
};

constexpr const char *kInk = "#34465a";
constexpr const char *kPaper = "#fbfaf6";
constexpr const char *kBand = "#c8372d";
constexpr const char *kDay = "#b7c2ce";
constexpr const char *kToday = "#e98a2f";

std::vector<Shape> shapes()
{
    std::vector<Shape> out = {
        // The page, then its red band with rounded top corners only.
        {Shape::Rect, {10, 16, 80, 76}, 10, nullptr, kPaper, nullptr, 0},
        {Shape::Path, {}, 0, "M 10,40 L 10,26 Q 10,16 20,16 L 80,16 Q 90,16 90,26 L 90,40 Z", kBand, nullptr, 0},
    };
    // Three weeks of four days, one of them today.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            const bool today = row == 1 && col == 2;
            out.push_back({Shape::Rect, QRectF(20 + col * 16, 48 + row * 14, 12, 9), 1.5, nullptr,
                           today ? kToday : kDay, nullptr, 0});
        }
    }
    // The outline over everything, and the two rings that hold the page.
    out.push_back({Shape::Rect, {10, 16, 80, 76}, 10, nullptr, nullptr, kInk, 3});
    out.push_back({Shape::Rect, {27, 7, 9, 19}, 4.5, nullptr, kInk, nullptr, 0});
    out.push_back({Shape::Rect, {64, 7, 9, 19}, 4.5, nullptr, kInk, nullptr, 0});
    return out;
}

QByteArray number(qreal v)
{
    return QByteArray::number(v, 'g', 6);
}

QByteArray paintAttributes(const Shape &s)
{
    QByteArray out = " fill=\"" + QByteArray(s.fill ? s.fill : "none") + "\"";
    if (s.stroke)
        out += " stroke=\"" + QByteArray(s.stroke) + "\" stroke-width=\"" + number(s.strokeWidth) + "\"";
    return out;
}

} // namespace

QByteArray programIconSvg()
{
    QByteArray svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\" viewBox=\"0 0 100 100\">\n";
    for (const Shape &s : shapes()) {
        switch (s.kind) {
        case Shape::Rect:
            svg += "  <rect x=\"" + number(s.box.x()) + "\" y=\"" + number(s.box.y()) + "\" width=\"" +
                   number(s.box.width()) + "\" height=\"" + number(s.box.height()) + "\" rx=\"" + number(s.radius) +
                   "\"";
            break;
        case Shape::Path: svg += "  <path d=\"" + QByteArray(s.path) + "\""; break;
        }
        svg += paintAttributes(s) + "/>\n";
    }
    svg += "</svg>\n";
    return svg;
}

QImage programIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(boxOnto(QRectF(0, 0, size, size), 0));
    for (const Shape &s : shapes()) {
        p.setBrush(s.fill ? QBrush(QColor(QLatin1String(s.fill))) : QBrush(Qt::NoBrush));
        p.setPen(s.stroke ? QPen(QColor(QLatin1String(s.stroke)), s.strokeWidth) : QPen(Qt::NoPen));
        switch (s.kind) {
        case Shape::Rect: p.drawRoundedRect(s.box, s.radius, s.radius); break;
        case Shape::Path: p.drawPath(pathFrom(s.path)); break;
        }
    }
    p.end();
    return image;
}

const std::vector<int> &programIconSizes()
{
    static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
    return sizes;
}

} // namespace vt::artwork
