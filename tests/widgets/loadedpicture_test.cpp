/*
 * Checks how picture files are loaded, measured and painted. Small images are encoded in memory,
 * written under a temporary data root and read back through LoadedPicture or decodePictureFile,
 * then drawn onto white canvases whose pixels are probed. A picture has two sizes, its pixel count
 * and its physical size from the stored resolution, and the drawing tests depend on which of them
 * applies. Other tests follow the Empty, Loaded and Failed states, the wallpaper modes and the
 * path from the bitmap reader to a QImage.
 */
#include <QBuffer>
#include <QPainter>
#include <QtTest>

#include "display/dib.h"
#include "support/bmpbytes.h"
#include "support/specialfiles.h"
#include "support/testsupport.h"
#include "widgets/dibimage.h"
#include "widgets/loadedpicture.h"
#include "widgets/wallpaperpainter.h"

using namespace vt;
namespace fs = std::filesystem;

namespace {

// The result may hold zero bytes, so its length counts and not a terminator. The image's
// resolution travels along in the BMP, which the size tests rely on.
std::string encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// The default of 3780 dots per metre is 96 per inch (3780 x 0.0254 = 96.01), so on a 96-dpi device
// such a picture takes as many screen pixels as it has of its own.
QImage solid(int w, int h, QColor colour, int dotsPerMeter = 3780)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

// A 1 x 1 GIF whose one pixel is the first colour of a red-and-black table
// (Qt writes no GIF, so the bytes are spelled out).
const std::string kRedGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\x00\x00\x00\x00\x00"
                          ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                          35);

// The resolution makes the canvas a 96-dpi device whatever the screen of the test machine is.
QImage canvasOf(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
}

// Drops the alpha byte, so that results compare with plain 0xRRGGBB values.
QRgb rgb(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

} // namespace

// One temporary root serves all the slots, so files stay until the test object goes. A slot that
// needs a missing file must use a name no other slot writes.
class LoadedPictureTest : public QObject {
    Q_OBJECT

    test::TempDataRoot m_root;

    fs::path file(const char *name, const std::string &bytes)
    {
        const fs::path path = m_root.path() / name;
        test::writeFile(path, bytes);
        return path;
    }

private slots:
    void decodesTheOfferedFormats_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QSize>("size");
        QTest::newRow("bmp") << QByteArray::fromStdString(encoded(solid(4, 3, Qt::blue), "BMP")) << QRgb(0x0000FF)
                             << QSize(4, 3);
        // JPEG is lossy while the colour is compared exactly; a saturated colour could come back
        // slightly changed, plain white does not.
        QTest::newRow("jpeg") << QByteArray::fromStdString(encoded(solid(16, 8, Qt::white), "JPEG")) << QRgb(0xFFFFFF)
                              << QSize(16, 8);
        QTest::newRow("gif") << QByteArray::fromStdString(kRedGif) << QRgb(0xFF0000) << QSize(1, 1);
    }
    void decodesTheOfferedFormats()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QRgb, colour);
        QFETCH(QSize, size);
        LoadedPicture picture;
        // The name has no extension, so the format has to be found from the bytes.
        QVERIFY(picture.Load(file("picture", bytes.toStdString())));
        QCOMPARE(picture.state(), LoadedPicture::State::Loaded);
        QCOMPARE(picture.image().size(), size);
        QCOMPARE(rgb(picture.image(), 0, 0), colour);
        QCOMPARE(picture.SizeInPixels(), size);
    }

    void refusesWhatIsNoPicture()
    {
        LoadedPicture picture;
        QVERIFY(picture.Load(file("good.bmp", encoded(solid(2, 2, Qt::red), "BMP"))));
        // A failed load leaves no picture behind, not the previous one.
        QVERIFY(!picture.Load(file("garbage.jpg", "this is not a picture at all")));
        QCOMPARE(picture.state(), LoadedPicture::State::Failed);
        QVERIFY(picture.image().isNull());
        QVERIFY(!picture.Load(file("empty.gif", "")));
        QVERIFY(!picture.Load(m_root.path() / "missing.bmp"));
        QVERIFY(picture.himetricSize().isEmpty());
        QCOMPARE(picture.SizeInPixels(), QSize(0, 0));
        // Over the size limit the file is not read at all.
        const fs::path big = file("big.bmp", encoded(solid(64, 64, Qt::red), "BMP"));
        // The 64 x 64 pixels take more than 12000 bytes, which lies between the two limits: 1 <<
        // 20 lets the file through, 100 does not.
        QVERIFY(decodePictureFile(big, 1 << 20));
        QVERIFY(!decodePictureFile(big, 100));
    }

    void specialFilesNeitherBlockNorLoad()
    {
        for (const test::SpecialKind kind : test::kSpecialKinds) {
            const fs::path path = m_root.path() / (std::string("special-") + test::specialKindName(kind) + ".jpg");
            test::makeSpecialFile(path, kind);
            // The load runs in a child process because opening a pipe nobody writes to can block
            // for good. An empty text means that the load returned and refused the file; a child
            // that was killed gives a text too, so a hang and a wrong success both fail below.
            const std::string outcome = test::runInWatchedChild([&] {
                LoadedPicture picture;
                return picture.Load(path) ? std::string("loaded") : std::string();
            });
            QVERIFY2(outcome.empty(), (std::string(test::specialKindName(kind)) + ": " + outcome).c_str());
        }
    }

    void aFailureIsRememberedNotRetried()
    {
        LoadedPicture picture;
        const fs::path path = m_root.path() / "later.bmp";
        // The file does not exist yet, and this failure is what gets remembered for the path.
        QVERIFY(!picture.loadOnce(path));
        test::writeFile(path, encoded(solid(2, 2, Qt::green), "BMP"));
        // The file is good by now, but the same path still gets the remembered answer without a
        // new read.
        QVERIFY(!picture.loadOnce(path));
        QCOMPARE(picture.state(), LoadedPicture::State::Failed);
        // An explicit load, or clearing first, reads the file again.
        QVERIFY(picture.Load(path));
        QVERIFY(picture.loadOnce(path));
        picture.Clear();
        QCOMPARE(picture.state(), LoadedPicture::State::Empty);
        QVERIFY(picture.loadOnce(path));
        // Another path is another picture.
        QVERIFY(!picture.loadOnce(m_root.path() / "other.bmp"));
        // The failure for the other path also dropped the green picture loaded before.
        QVERIFY(picture.image().isNull());
    }

    void adoptsABackgroundResult()
    {
        LoadedPicture picture;
        const fs::path path = file("custom.bmp", encoded(solid(3, 3, Qt::red), "BMP"));
        // The decoding needs no LoadedPicture, so it can be done elsewhere and its result handed
        // over together with the path it belongs to.
        picture.adopt(path, decodePictureFile(path, LoadedPicture::kMaxFileBytes));
        QVERIFY(picture.isLoaded());
        QCOMPARE(picture.path(), path);
        picture.adopt(path, std::nullopt);
        QCOMPARE(picture.state(), LoadedPicture::State::Failed);
        // An adopted failure counts like one of its own: the file is readable, yet loadOnce does
        // not try it.
        QVERIFY(!picture.loadOnce(path));
    }

    // The size in 0.01 mm comes from the file's resolution; on a 96-dpi
    // device it becomes pixels again.
    void sizesFollowTheStoredResolution_data()
    {
        QTest::addColumn<int>("dotsPerMeter");
        QTest::addColumn<QSizeF>("himetric");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("96 per inch") << 3780 << QSizeF(100 * 100000.0 / 3780, 50 * 100000.0 / 3780) << QSize(100, 50);
        // 100 pixels of 0.1 mm are 1000 units of 0.01 mm; 1000 / 2540 x 96 = 37.8, rounded to 38.
        // The height gives 18.9, so 19.
        QTest::newRow("0.1 mm a pixel") << 10000 << QSizeF(1000, 500) << QSize(38, 19);
        // 100 pixels are 3527 units here, and 3527 / 2540 x 96 = 133.3, so 133. The height comes
        // to 66.7 and rounds up to 67.
        QTest::newRow("72 per inch") << 2835 << QSizeF(100 * 100000.0 / 2835, 50 * 100000.0 / 2835) << QSize(133, 67);
    }
    void sizesFollowTheStoredResolution()
    {
        QFETCH(int, dotsPerMeter);
        QFETCH(QSizeF, himetric);
        QFETCH(QSize, pixels);
        LoadedPicture picture;
        QVERIFY(picture.Load(file("sized.bmp", encoded(solid(100, 50, Qt::red, dotsPerMeter), "BMP"))));
        QVERIFY(qAbs(picture.himetricSize().width() - himetric.width()) < 1.0);
        QVERIFY(qAbs(picture.himetricSize().height() - himetric.height()) < 1.0);
        QCOMPARE(picture.SizeInPixels(), pixels);
        // One pixel is enough, as only the resolution of the device matters.
        const QImage device = canvasOf(1, 1);
        QCOMPARE(picture.SizeInPixels(&device), pixels);
    }

    void rendersWholeAndByCell()
    {
        // Three 10-pixel cells, red, green, blue, at 0.1 mm a pixel: each
        // cell is 100 units wide.
        QImage strip = solid(30, 10, Qt::red, 10000);
        // Each temporary painter ends with its statement, so the strip never has two painters at
        // once and is finished before it is encoded.
        QPainter(&strip).fillRect(10, 0, 10, 10, Qt::green);
        QPainter(&strip).fillRect(20, 0, 10, 10, Qt::blue);
        LoadedPicture picture;
        QVERIFY(picture.Load(file("strip.bmp", encoded(strip, "BMP"))));

        QImage target = canvasOf(40, 40);
        {
            // The inner block ends the painter before the pixels are read; the blocks below do the
            // same.
            QPainter p(&target);
            picture.RenderCell(p, QRectF(0, 0, 40, 40), 100, 100);
        }
        // Both probes lie one pixel from the edge, where red or blue from the neighbouring cells
        // would show first if scaling mixed them in.
        QCOMPARE(rgb(target, 1, 1), QRgb(0x00FF00));
        QCOMPARE(rgb(target, 38, 38), QRgb(0x00FF00));
        {
            QPainter p(&target);
            picture.RenderCell(p, QRectF(0, 0, 40, 40), 200, 100);
        }
        QCOMPARE(rgb(target, 20, 20), QRgb(0x0000FF));
        // A cell half past the right edge fills only its own half.
        target = canvasOf(40, 40);
        {
            QPainter p(&target);
            // The strip is 300 units wide, so of units 250 to 350 only the first 50 exist. They
            // fill target columns 0 to 19, and the rest stays white instead of the half being
            // stretched.
            picture.RenderCell(p, QRectF(0, 0, 40, 40), 250, 100);
        }
        QCOMPARE(rgb(target, 10, 20), QRgb(0x0000FF));
        QCOMPARE(rgb(target, 30, 20), QRgb(0xFFFFFF));

        target = canvasOf(60, 20);
        {
            QPainter p(&target);
            picture.Render(p, QRect(0, 0, 60, 20));
        }
        QCOMPARE(rgb(target, 5, 10), QRgb(0xFF0000));
        QCOMPARE(rgb(target, 30, 10), QRgb(0x00FF00));
        QCOMPARE(rgb(target, 55, 10), QRgb(0x0000FF));
        // A null rectangle: natural size (30 pixels at 0.1 mm are 11 at 96 dpi).
        target = canvasOf(60, 20);
        {
            QPainter p(&target);
            // 300 units / 2540 x 96 = 11.3, so the strip covers columns 0 to 10 and column 12 is
            // still white.
            picture.Render(p, QRect());
        }
        QCOMPARE(rgb(target, 1, 1), QRgb(0xFF0000));
        QCOMPARE(rgb(target, 12, 1), QRgb(0xFFFFFF));
    }

    void wallpaperModes()
    {
        QImage checker = solid(2, 2, Qt::red);
        // A single blue pixel at the top right makes a mirrored or flipped picture show in every
        // mode.
        checker.setPixel(1, 0, qRgb(0, 0, 255));
        LoadedPicture picture;
        QVERIFY(picture.Load(file("checker.bmp", encoded(checker, "BMP"))));

        // Center: the picture in the middle, the rest in the background colour.
        QImage sheet = canvasOf(6, 4);
        {
            QPainter p(&sheet);
            // The 2 x 2 picture starts at ((6 - 2) / 2, (4 - 2) / 2) = (2, 1), which puts its blue
            // pixel at (3, 1).
            paintWallpaper(p, sheet.rect(), picture, 0, Qt::yellow);
        }
        QCOMPARE(rgb(sheet, 0, 0), QRgb(0xFFFF00));
        QCOMPARE(rgb(sheet, 5, 3), QRgb(0xFFFF00));
        QCOMPARE(rgb(sheet, 2, 1), QRgb(0xFF0000));
        QCOMPARE(rgb(sheet, 3, 1), QRgb(0x0000FF));

        // Tile: copies from the top-left corner, cut at the far edges.
        sheet = canvasOf(5, 3);
        {
            QPainter p(&sheet);
            paintWallpaper(p, sheet.rect(), picture, 1, Qt::yellow);
        }
        // Blue falls on odd columns of even rows. With 5 x 3 pixels the last column and the last
        // row hold only half a copy.
        for (int x = 0; x < 5; ++x) {
            for (int y = 0; y < 3; ++y)
                QCOMPARE(rgb(sheet, x, y), (x % 2 == 1 && y % 2 == 0) ? QRgb(0x0000FF) : QRgb(0xFF0000));
        }

        // Stretch (2 and any other value): the whole sheet.
        for (const int position : {2, 9}) {
            sheet = canvasOf(8, 8);
            {
                QPainter p(&sheet);
                paintWallpaper(p, sheet.rect(), picture, position, Qt::yellow);
            }
            // Each source pixel becomes a 4 x 4 block. The corners are probed because smoothing
            // could mix colours along the inner borders.
            QCOMPARE(rgb(sheet, 0, 0), QRgb(0xFF0000));
            QCOMPARE(rgb(sheet, 7, 0), QRgb(0x0000FF));
            QCOMPARE(rgb(sheet, 7, 7), QRgb(0xFF0000));
        }
    }

    void wallpaperWithoutPixelsDrawsNothing()
    {
        // One pixel at 1000 pixels a millimetre is no pixel on the screen.
        LoadedPicture picture;
        QVERIFY(picture.Load(file("speck.bmp", encoded(solid(1, 1, Qt::red, 1000000), "BMP"))));
        QCOMPARE(picture.SizeInPixels(), QSize(0, 0));
        // A size of zero matters most when tiling, where a step of zero would never reach the far
        // edge.
        for (const int position : {0, 1, 2}) {
            QImage sheet = canvasOf(50, 50);
            QPainter p(&sheet);
            paintWallpaper(p, sheet.rect(), picture, position, Qt::yellow);
            p.end();
            // Not even the yellow background may be painted: the sheet must equal an untouched
            // canvas.
            QCOMPARE(sheet, canvasOf(50, 50));
        }
        QImage sheet = canvasOf(5, 5);
        QPainter p(&sheet);
        paintWallpaper(p, sheet.rect(), LoadedPicture(), 1, Qt::yellow);
        p.end();
        QCOMPARE(sheet, canvasOf(5, 5));
    }

    void bitmapReaderToImage()
    {
        CDib dib;
        // The colours are listed from the top row down, as the probes below show: the third one,
        // blue, lands at (0, 1).
        QCOMPARE(dib.ReadBytes(test::encodeBmp({2, 2, 24, {}, 0, 0, 2835, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}})),
                 CDib::Status::Ok);
        const QImage image = dibToImage(dib);
        QCOMPARE(image.size(), QSize(2, 2));
        QCOMPARE(rgb(image, 0, 0), QRgb(0xFF0000));
        QCOMPARE(rgb(image, 1, 0), QRgb(0x00FF00));
        QCOMPARE(rgb(image, 0, 1), QRgb(0x0000FF));
        QCOMPARE(image.dotsPerMeterX(), 2835);
        QImage target = canvasOf(10, 10);
        {
            QPainter p(&target);
            // The source rectangle is the one green pixel at (1, 0), enlarged to the whole target.
            drawDib(p, QRectF(0, 0, 10, 10), dib, QRectF(1, 0, 1, 1));
        }
        QCOMPARE(rgb(target, 5, 5), QRgb(0x00FF00));
        QVERIFY(dibToImage(CDib()).isNull());
    }
};

QTEST_MAIN(LoadedPictureTest)
#include "loadedpicture_test.moc"
