#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

class QFont;
class QPagedPaintDevice;
class QPainter;

namespace vt {

// The messages a print job shows when it cannot go on, in the program's
// own words.
namespace PrintMessage {
inline constexpr const char *NoDC = "Error creating DC. (Print unsuccessful)";
inline constexpr const char *BeginDocument = "Error beginning document.";
inline constexpr const char *StartPage = "Error starting page.";
inline constexpr const char *Unsuccessful = "Unsuccessful print.";
inline constexpr const char *NoPrinter = "No default printer";
} // namespace PrintMessage

// What a print job gave: empty when it is done, else the message to show.
struct PrintResult {
    std::string message;
    bool done() const { return message.empty(); }
};

// One print job on a device (a QPrinter to paper or PDF, or a preview's
// printer): begins the document, lets `paint` draw the pages (it starts a
// further page with `newPage`, which answers false when it cannot) and ends
// it. A device of no width or height, or a paint that could not start a
// page, is "Error starting page."; a document that cannot begin, "Error
// beginning document."; one that cannot be finished, "Unsuccessful print.".
PrintResult printOnDevice(QPagedPaintDevice &device,
                          const std::function<bool(QPainter &painter, const std::function<bool()> &newPage)> &paint);

// A list page on paper in the device's default font: one row per line,
// starting one line down, the line height being the font's height plus its
// leading; a row of several texts shares the width equally among them, a
// row of one text spans it. When the page's lines are used up (its height
// over the line height) a new page begins.
PrintResult printTextRows(QPagedPaintDevice &device, const std::vector<QStringList> &rows);

// A font's average character width set to `width` pixels (the width of a
// Windows font) by stretching it; a width of 0 leaves it.
void stretchToWidth(QFont &font, int width);

} // namespace vt
