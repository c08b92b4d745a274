/*
 * Shows one COLORREF as a filled rectangle and keeps its accessible texts in step with it. A new
 * colour passes through setColour, which stores it, rewrites the texts and then repaints. Dialogs
 * reach a swatch by control id through SetColour, or create one through the class registry.
 */
#include "widgets/colourswatch.h"

#include <QPainter>

#include "hyperlink/windowclassregistry.h"

namespace vt {

QColor colourFromRef(ColorRef colour)
{
    // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

ColorRef colourRefOf(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return ColorRef(rgb.red()) | (ColorRef(rgb.green()) << 8) | (ColorRef(rgb.blue()) << 16);
}

ColourSwatch::ColourSwatch(QWidget *parent, int controlId) : QWidget(parent), m_controlId(controlId)
{
    setObjectName(controlId != 0 ? QString::number(controlId) : QString::fromLatin1(kClassName));
    // Qt no longer clears the background first, so paintEvent must cover the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    describe();
}

void ColourSwatch::setColour(ColorRef colour)
{
    m_colour = colour;
    describe();
    repaint();
}

bool ColourSwatch::SetColour(QWidget *dialog, int controlId, ColorRef colour)
{
    // Id 0 marks a swatch made without an id, so it can't be used to look one up.
    if (!dialog || controlId == 0)
        return false;
    // The search goes through nested children too; with duplicate ids only the first match
    // changes.
    const auto swatches = dialog->findChildren<ColourSwatch *>();
    for (ColourSwatch *swatch : swatches) {
        if (swatch->controlId() == controlId) {
            swatch->setColour(colour);
            return true;
        }
    }
    return false;
}

void ColourSwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), colourFromRef(m_colour));
}

void ColourSwatch::describe()
{
    const QColor c = colourFromRef(m_colour);
    const QString words = tr("red %1, green %2, blue %3").arg(c.red()).arg(c.green()).arg(c.blue());
    setAccessibleName(tr("Colour: %1").arg(words));
    setAccessibleDescription(tr("Colour swatch showing %1 (%2)").arg(words, c.name(QColor::HexRgb).toUpper()));
}

void registerColourSwatchClass()
{
    WindowClassRegistry::instance().add(QString::fromLatin1(ColourSwatch::kClassName),
                                        [](QWidget *parent, int controlId, const QString &) -> QWidget * {
                                            return new ColourSwatch(parent, controlId);
                                        });
}

} // namespace vt
