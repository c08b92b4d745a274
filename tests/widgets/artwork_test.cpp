// The pictures and the sound the build draws beside the calendar program:
// they must have the geometry the day tiles cut them by, decode through the
// program's own readers, and be what their names say.
#include <QFile>
#include <QPainter>
#include <QXmlStreamReader>
#include <QtTest>

#include "display/dib.h"
#include "display/picturecells.h"
#include "store/bytecodec.h"
#include "support/testsupport.h"
#include "widgets/loadedpicture.h"

using namespace vt;
namespace fs = std::filesystem;

namespace {

const fs::path kFolder = ARTWORK_FOLDER;

// The mask drops the top byte, so only red, green and blue decide.
bool isWhite(std::uint32_t pixel)
{
    return (pixel & 0xFFFFFF) == 0xFFFFFF;
}

// Tells whether column x belongs to the cell of one of the twelve months. Cells are half-open
// ranges: the column at x + width is already outside. The edge checks use it to tell blank ground
// from a neighbouring cell.
bool inAnyZodiacCell(int x)
{
    for (int month = 1; month <= 12; ++month) {
        const auto cell = zodiacCell(month);
        if (x >= cell->x && x < cell->x + cell->width)
            return true;
    }
    return false;
}

// Pixels of a cell clearly darker than its pale ground: the drawing's ink.
int inkPixels(const QImage &image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The darkest channel decides, so a saturated colour counts as ink while a pale tint
            // does not: (255, 100, 100) is ink, (255, 200, 200) is ground.
            ink += qMin(c.red(), qMin(c.green(), c.blue())) < 190 ? 1 : 0;
        }
    }
    return ink;
}

} // namespace

// A failed QVERIFY or QCOMPARE returns from the slot at once. Checks of a status, a size or an
// optional cell therefore stand before the reads that rely on them, and must stay there.
class ArtworkTest : public QObject {
    Q_OBJECT

private slots:
    void zodiacStripHasTheCellGeometry()
    {
        CDib dib;
        QCOMPARE(dib.Read(kFolder / kZodiacPictureFile), CDib::Status::Ok);
        QCOMPARE(dib.bitCount(), 24);
        QCOMPARE(dib.height(), kZodiacCellHeight);
        QVERIFY(dib.width() >= kZodiacStripWidth);
        const int middle = kZodiacCellHeight / 2;
        for (int month = 1; month <= 12; ++month) {
            const auto cell = zodiacCell(month);
            QVERIFY(cell);
            const QString where = QStringLiteral("month %1").arg(month);
            // The cell's ground reaches its edges, and no further where no
            // other cell follows.
            QVERIFY2(!isWhite(dib.pixel(cell->x, middle)), qPrintable(where));
            QVERIFY2(!isWhite(dib.pixel(cell->x + cell->width - 1, middle)), qPrintable(where));
            // The first test keeps x - 1 from going below column 0 when a cell starts at the left
            // edge.
            if (cell->x > 0 && !inAnyZodiacCell(cell->x - 1))
                QVERIFY2(isWhite(dib.pixel(cell->x - 1, middle)), qPrintable(where));
            if (!inAnyZodiacCell(cell->x + cell->width) && cell->x + cell->width < dib.width())
                QVERIFY2(isWhite(dib.pixel(cell->x + cell->width, middle)), qPrintable(where));
            // A glyph is drawn in every cell.
            int ink = 0;
            for (int y = 0; y < cell->height; ++y) {
                for (int x = cell->x; x < cell->x + cell->width; ++x) {
                    const std::uint32_t p = dib.pixel(x, y);
                    // The same measure of ink as inkPixels, taken from the packed 0xRRGGBB value
                    // of the program's own reader instead of a QImage.
                    ink += std::min({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}) < 190 ? 1 : 0;
                }
            }
            QVERIFY2(ink > 200, qPrintable(where));
        }
    }

    void holidayStripHasTheCellGeometry()
    {
        LoadedPicture strip;
        QVERIFY(strip.Load(kFolder / kHolidayPictureFile));
        // The width is computed from a resolution in whole dots per metre, so it is compared with
        // a tolerance of one unit (0.01 mm) and not exactly.
        QVERIFY(qAbs(strip.himetricSize().width() - kHolidayStripWidth) < 1.0);
        QVERIFY(strip.himetricSize().height() > 1000);
        for (const int id : kHolidayCellIds) {
            const auto cell = holidayCell(id);
            QVERIFY(cell);
            QImage drawn(100, 100, QImage::Format_RGB32);
            drawn.fill(Qt::white);
            QPainter p(&drawn);
            strip.RenderCell(p, QRectF(0, 0, 100, 100), cell->x, cell->width);
            p.end();
            QVERIFY2(inkPixels(drawn) > 300, qPrintable(QStringLiteral("picture %1").arg(id)));
        }
        // The 30-unit gaps between the cells stay blank.
        QImage gap(10, 100, QImage::Format_RGB32);
        // Starts black, unlike the cells above: all 1000 pixels would count as ink if RenderCell
        // painted nothing, so a count of 0 proves that blank ground was really drawn.
        gap.fill(Qt::black);
        QPainter p(&gap);
        // Takes units 5 to 25 of the 30-unit gap after the first cell. The 5 units left on either
        // side keep the cells' own edges out of the sample.
        strip.RenderCell(p, QRectF(0, 0, 10, 100), kHolidayCellWidth + 5, 20);
        p.end();
        QCOMPARE(inkPixels(gap), 0);
    }

    void wallpapersDecode_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name :
             {"vtcalbg.jpg", "Native American.jpg", "bravesoul.jpg", "Bear Cub.jpg", "Caribou.jpg", "CaymanIsland.jpg",
              "Ducks.jpg", "Hellsing.jpg", "Lost Seal.jpg", "Wonder Lake.jpg", "Moonlight.jpg"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void wallpapersDecode()
    {
        QFETCH(QString, name);
        LoadedPicture picture;
        QVERIFY(picture.Load(kFolder / name.toStdString()));
        QCOMPARE(picture.image().size(), QSize(1024, 768));
        // This size goes through the stored resolution, while the one above counts pixels. They
        // agree only if the file's resolution matches the screen's, so a wallpaper saved at
        // another one fails here.
        QCOMPARE(picture.SizeInPixels(), QSize(1024, 768));
    }

    void alertSoundIsShortPcm()
    {
        const std::string wav = test::readFile(kFolder / "alert.wav");
        // The fields below are read at fixed offsets within a 44-byte header, so a shorter file
        // has to be refused first.
        QVERIFY(wav.size() > 44);
        const ByteReader r(wav.data());
        QCOMPARE(wav.substr(0, 4), std::string("RIFF"));
        // The RIFF size leaves out its own 8 leading bytes. A sound of 1.2 s has 52920 samples,
        // 105840 data bytes and 105884 bytes in all, so 105876 stands here.
        QCOMPARE(r.u32(4), std::uint32_t(wav.size() - 8));
        QCOMPARE(wav.substr(8, 8), std::string("WAVEfmt "));
        QCOMPARE(r.u16(20), std::uint16_t(1)); // PCM
        QCOMPARE(r.u16(22), std::uint16_t(1)); // mono
        QCOMPARE(r.u32(24), std::uint32_t(44100));
        QCOMPARE(r.u16(34), std::uint16_t(16));
        QCOMPARE(wav.substr(36, 4), std::string("data"));
        const std::uint32_t samples = r.u32(40) / 2;
        // The data must run to the very end of the file; a further chunk after the samples would
        // fail here.
        QCOMPARE(std::size_t(r.u32(40)), wav.size() - 44);
        const double seconds = samples / 44100.0;
        QVERIFY(seconds > 0.3 && seconds < 3.0);
        int peak = 0;
        for (std::uint32_t i = 0; i < samples; ++i)
            peak = std::max(peak, std::abs(int(r.i16(44 + i * 2))));
        // Audible, not clipped, and ending in silence.
        QVERIFY(peak > 8000 && peak < 32000);
        // The length check above has ruled out zero samples, so samples - 1 cannot wrap around.
        QVERIFY(std::abs(int(r.i16(44 + (samples - 1) * 2))) < 50);
    }

    // The icon theme the desktop reads: a scalable SVG and a PNG of each
    // size, transparent around the page and opaque on it.
    void programIconInTheTheme()
    {
        const fs::path theme = kFolder / "icons" / "hicolor";
        const std::string file = std::string(VT_APP_ID);
        QFile svg(QString::fromStdString((theme / "scalable" / "apps" / (file + ".svg")).string()));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&svg);
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.name(), QStringLiteral("svg"));
        QCOMPARE(xml.attributes().value(QStringLiteral("viewBox")), QStringLiteral("0 0 100 100"));
        // The reader reports an error only once it gets there, so the whole document is read; a
        // good root element alone would not show that the rest is well formed.
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

        int sizes = 0;
        for (const auto &entry : fs::directory_iterator(theme)) {
            const QString folder = QString::fromStdString(entry.path().filename().string());
            if (folder == QStringLiteral("scalable"))
                continue;
            // For "48x48" this takes 48, and the next line builds the name again from it. "48x32"
            // fails that comparison, and so does an entry without a leading number, which gives
            // "0x0".
            const int n = folder.section(QLatin1Char('x'), 0, 0).toInt();
            QCOMPARE(folder, QStringLiteral("%1x%1").arg(n));
            const QImage icon(QString::fromStdString((entry.path() / "apps" / (file + ".png")).string()));
            QCOMPARE(icon.size(), QSize(n, n));
            QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(icon.pixel(n - 1, n - 1)), 0);
            // A point on the page slightly below the centre: (24, 28) for a size of 48.
            QCOMPARE(qAlpha(icon.pixel(n / 2, n * 6 / 10)), 255);
            ++sizes;
        }
        // Without this count a theme folder holding no size folders would pass, as the loop would
        // check nothing.
        QVERIFY(sizes >= 6);
    }
};

QTEST_MAIN(ArtworkTest)
#include "artwork_test.moc"
