#pragma once

#include <QColor>
#include <QWidget>

#include "settings/configrecord.h"

namespace vt {

// A COLORREF (0x00BBGGRR) as a colour and back; the top byte is ignored.
QColor colourFromRef(ColorRef colour);
ColorRef colourRefOf(const QColor &colour);

// The occasion colour swatch (class "OCCASION_COLOR"): a rectangle filled
// with one colour, black until one is set. Dialogs place it beside a small
// button that opens the colour dialog and hand the chosen colour over.
// Clicks on the swatch itself do nothing. Its accessible name and
// description say the colour in words, as a screen reader cannot see it.
class ColourSwatch : public QWidget {
    Q_OBJECT

public:
    static constexpr const char *kClassName = "OCCASION_COLOR";

    // The object name is the control id when one is given (as the dialogs
    // name their controls), the class name otherwise.
    explicit ColourSwatch(QWidget *parent = nullptr, int controlId = 0);

    int controlId() const { return m_controlId; }
    ColorRef colour() const { return m_colour; }
    // Stores the colour and repaints at once, without waiting for the
    // dialog's next paint.
    void setColour(ColorRef colour);

    // The swatch with that control id among `dialog`'s children gets the
    // colour; false when there is none.
    static bool SetColour(QWidget *dialog, int controlId, ColorRef colour);

    QSize sizeHint() const override { return {24, 16}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void describe();

    int m_controlId = 0;
    ColorRef m_colour = 0;
};

// Lets dialogs that place controls by class name create swatches as
// "OCCASION_COLOR" (hyperlink/windowclassregistry.h). Called once at start-up;
// later calls change nothing.
void registerColourSwatchClass();

} // namespace vt
