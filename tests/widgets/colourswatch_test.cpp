/*
 * Checks how a colour swatch turns a stored colour number, with red in the lowest byte, into the
 * colour it paints and the text it gives to accessibility tools. Pixels are read by grabbing the
 * widget, while an event filter counts paint events to show that SetColour paints before it
 * returns. SetColour is given the dialog and a control id, not the swatch itself. One test makes
 * the swatch through the window class registry instead of its constructor.
 */
#include <QPainter>
#include <QtTest>

#include "hyperlink/windowclassregistry.h"
#include "widgets/colourswatch.h"

using namespace vt;

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        // False passes the event on, so the swatch still paints while being counted.
        return false;
    }
};

// Grabbing renders the widget, so this works for one that was never shown. The centre keeps clear
// of any border.
QRgb centreOf(QWidget &w)
{
    const QImage shot = w.grab().toImage();
    return shot.pixel(shot.width() / 2, shot.height() / 2) & 0xFFFFFF;
}

} // namespace

class ColourSwatchTest : public QObject {
    Q_OBJECT

private slots:
    void colourRefConversion_data()
    {
        QTest::addColumn<quint32>("ref");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("black") << quint32(0) << QColor(0, 0, 0);
        QTest::newRow("red") << quint32(0x0000FF) << QColor(255, 0, 0);
        QTest::newRow("blue") << quint32(0xFF0000) << QColor(0, 0, 255);
        // Three different bytes, so that swapping any two channels would show.
        QTest::newRow("mixed") << quint32(0x123456) << QColor(0x56, 0x34, 0x12);
    }
    void colourRefConversion()
    {
        QFETCH(quint32, ref);
        QFETCH(QColor, colour);
        QCOMPARE(colourFromRef(ref), colour);
        // Holds because the rows keep the top byte zero; a QColor has no place to carry it back.
        QCOMPARE(colourRefOf(colour), ref);
        // The top byte of a stored value does not change the colour.
        QCOMPARE(colourFromRef(ref | 0x01000000u), colour);
    }

    void paintsBlackUntilSet()
    {
        ColourSwatch swatch;
        swatch.resize(30, 20);
        QCOMPARE(swatch.colour(), ColorRef(0));
        QCOMPARE(centreOf(swatch), QRgb(0x000000));
        QCOMPARE(swatch.objectName(), QStringLiteral("OCCASION_COLOR"));
        QCOMPARE(swatch.accessibleName(), QStringLiteral("Colour: red 0, green 0, blue 0"));
    }

    void setColourRepaintsAtOnceAndSaysTheColour()
    {
        QWidget dialog;
        auto *swatch = new ColourSwatch(&dialog, 1407);
        swatch->setGeometry(10, 10, 30, 20);
        dialog.resize(100, 60);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Installed after the window is exposed, so the paint of the first showing is not counted.
        PaintCounter counter;
        swatch->installEventFilter(&counter);

        // No event loop runs between the call and the check.
        QVERIFY(ColourSwatch::SetColour(&dialog, 1407, 0x0000FF));
        // Must come before centreOf, whose grab sends another paint event.
        QCOMPARE(counter.paints, 1);
        QCOMPARE(swatch->colour(), ColorRef(0x0000FF));
        QCOMPARE(centreOf(*swatch), QRgb(0xFF0000));
        QCOMPARE(swatch->objectName(), QStringLiteral("1407"));
        QCOMPARE(swatch->accessibleName(), QStringLiteral("Colour: red 255, green 0, blue 0"));
        QVERIFY(swatch->accessibleDescription().contains(QStringLiteral("red 255, green 0, blue 0")));
        QVERIFY(swatch->accessibleDescription().contains(QStringLiteral("#FF0000")));

        // An unknown id and a missing dialog both give false and leave the existing swatch as it
        // was.
        QVERIFY(!ColourSwatch::SetColour(&dialog, 1408, 0x00FF00));
        QVERIFY(!ColourSwatch::SetColour(nullptr, 1407, 0x00FF00));
        QCOMPARE(swatch->colour(), ColorRef(0x0000FF));
    }

    void clicksChangeNothing()
    {
        ColourSwatch swatch;
        swatch.resize(30, 20);
        swatch.setColour(0x00FF00);
        QTest::mouseClick(&swatch, Qt::LeftButton);
        QTest::mouseDClick(&swatch, Qt::LeftButton);
        QCOMPARE(swatch.colour(), ColorRef(0x00FF00));
    }

    void createdByClassName()
    {
        registerColourSwatchClass();
        // A repeated registration must leave the class usable.
        registerColourSwatchClass();
        QWidget dialog;
        QWidget *made = WindowClassRegistry::instance().create(QStringLiteral("occasion_color"), &dialog, 1124, {});
        // The cast gives null both for no widget and for one of another type, so one check covers
        // both.
        auto *swatch = qobject_cast<ColourSwatch *>(made);
        QVERIFY(swatch);
        QCOMPARE(swatch->controlId(), 1124);
        QCOMPARE(swatch->parentWidget(), &dialog);
    }
};

QTEST_MAIN(ColourSwatchTest)
#include "colourswatch_test.moc"
