// Draws the pictures and synthesises the sound the calendar ships, into the
// folder given on the command line, and with an icon name the program's icon
// as a hicolor icon theme below <folder>/icons:
//   vt_artwork <folder> [<icon name>]
// Run by the build with QT_QPA_PLATFORM=offscreen; no display is needed.
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <cstdio>

#include "alertsound.h"
#include "display/picturecells.h"
#include "holidaystrip.h"
#include "programicon.h"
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

// <folder>/icons/hicolor/scalable/apps/<name>.svg and a PNG per size in
// <folder>/icons/hicolor/<n>x<n>/apps.
bool saveProgramIcon(const QDir &folder, const QString &name)
{
    const QString theme = QStringLiteral("icons/hicolor/");
    const QString scalable = theme + QStringLiteral("scalable/apps");
    bool ok = folder.mkpath(scalable) &&
              saveBytes(folder, (scalable + QLatin1Char('/') + name + QStringLiteral(".svg")).toUtf8().constData(),
                        vt::artwork::programIconSvg().toStdString());
    for (const int size : vt::artwork::programIconSizes()) {
        const QString apps = theme + QStringLiteral("%1x%1/apps").arg(size);
        ok = folder.mkpath(apps) &&
             saveImage(folder, (apps + QLatin1Char('/') + name + QStringLiteral(".png")).toUtf8().constData(),
                       vt::artwork::programIcon(size), "PNG") &&
             ok;
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: vt_artwork <folder> [<icon name>]\n");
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
    if (argc == 3)
        ok = saveProgramIcon(folder, QString::fromLocal8Bit(argv[2])) && ok;
    if (!ok)
        std::fprintf(stderr, "vt_artwork: could not write every file into %s\n", argv[1]);
    return ok ? 0 : 1;
}
