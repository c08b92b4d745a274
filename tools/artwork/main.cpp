// Draws the pictures and synthesises the sound the calendar ships, into the
// folder given on the command line:
//   vt_artwork <folder>
// Run by the build with QT_QPA_PLATFORM=offscreen; no display is needed.
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <cstdio>

#include "alertsound.h"
#include "display/picturecells.h"
#include "holidaystrip.h"
#include "wallpapers.h"
#include "zodiacstrip.h"

namespace {

bool saveImage(const QDir &folder, const char *name, const QImage &image, const char *format, int quality = -1)
{
    QSaveFile file(folder.filePath(QString::fromUtf8(name)));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, format);
    writer.setQuality(quality);
    return writer.write(image) && file.commit();
}

bool saveBytes(const QDir &folder, const char *name, const std::string &bytes)
{
    QSaveFile file(folder.filePath(QString::fromUtf8(name)));
    return file.open(QIODevice::WriteOnly) && file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) &&
           file.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vt_artwork <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "vt_artwork: cannot create %s\n", argv[1]);
        return 1;
    }

    using namespace vt::artwork;
    // signs.bmp is read by the program's own bitmap reader: an uncompressed
    // 24-bit Windows bitmap. cmnbits.vdb goes through the picture decoder,
    // which reads JPEG and keeps its resolution (254 pixels per inch, so a
    // pixel is 0.1 mm and the cells fall on whole pixels).
    bool ok = saveImage(folder, vt::kZodiacPictureFile, zodiacStrip(), "BMP");
    ok = saveImage(folder, vt::kHolidayPictureFile, holidayStrip(), "JPEG", 92) && ok;
    for (const Wallpaper &w : wallpapers())
        ok = saveImage(folder, w.fileName, w.image, "JPEG", 88) && ok;
    ok = saveBytes(folder, "alert.wav", alertSoundWav()) && ok;
    if (!ok)
        std::fprintf(stderr, "vt_artwork: could not write every file into %s\n", argv[1]);
    return ok ? 0 : 1;
}
