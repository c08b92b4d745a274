/*
 * Decodes picture files and draws them whole or in part, converting between 0.01 mm units and
 * pixels by the resolution in the image. Load and outside decoders both hand their result to
 * adopt, which sets path, image and state together. Measuring and drawing then depend on the
 * Loaded state.
 */
#include "widgets/loadedpicture.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>

#include "platform/fileio.h"

namespace vt {
namespace {

// An inch is 0.0254 m, so this is about 3779.5 dots per metre.
constexpr double kDefaultDotsPerMeter = 96 / 0.0254;
constexpr double kHimetricPerMeter = 100000.0;

double dotsPerMeter(int stored)
{
    return stored > 0 ? double(stored) : kDefaultDotsPerMeter;
}

} // namespace

std::optional<QImage> decodePictureFile(const std::filesystem::path &path, std::uint64_t maxBytes)
{
    const auto bytes = readWholeFile(path, maxBytes);
    if (!bytes || bytes->empty())
        return std::nullopt;
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar *>(bytes->data()), qsizetype(bytes->size())) || image.isNull())
        return std::nullopt;
    return image;
}

bool LoadedPicture::Load(const std::filesystem::path &path)
{
    adopt(path, decodePictureFile(path, kMaxFileBytes));
    return isLoaded();
}

bool LoadedPicture::loadOnce(const std::filesystem::path &path)
{
    // The state test matters for an empty path, which equals the initial m_path although nothing
    // has been tried yet.
    if (m_state != State::Empty && m_path == path)
        return isLoaded();
    return Load(path);
}

void LoadedPicture::adopt(const std::filesystem::path &path, std::optional<QImage> image)
{
    // Set on failure as well, since loadOnce recognises a failed path by it.
    m_path = path;
    if (image && !image->isNull()) {
        m_image = std::move(*image);
        m_state = State::Loaded;
    } else {
        m_image = QImage();
        m_state = State::Failed;
    }
}

void LoadedPicture::Clear()
{
    *this = LoadedPicture();
}

QSizeF LoadedPicture::himetricSize() const
{
    if (!isLoaded())
        return {};
    // At the default resolution 96 pixels give 96 * 100000 / 3779.5 = 2540 units, one inch.
    return {m_image.width() * kHimetricPerMeter / dotsPerMeter(m_image.dotsPerMeterX()),
            m_image.height() * kHimetricPerMeter / dotsPerMeter(m_image.dotsPerMeterY())};
}

QSize LoadedPicture::SizeInPixels(const QPaintDevice *device) const
{
    const QSizeF size = himetricSize();
    const double dpiX = device ? device->logicalDpiX() : 96.0;
    const double dpiY = device ? device->logicalDpiY() : 96.0;
    // 2540 units make an inch, so a picture 1270 units wide is 48 pixels at 96 dpi.
    return {int(std::lround(size.width() * dpiX / 2540.0)), int(std::lround(size.height() * dpiY / 2540.0))};
}

void LoadedPicture::Render(QPainter &painter, const QRect &target) const
{
    if (!isLoaded())
        return;
    const QRect where = target.isNull() ? QRect(QPoint(0, 0), SizeInPixels(painter.device())) : target;
    painter.drawImage(where, m_image);
}

void LoadedPicture::RenderCell(QPainter &painter, const QRectF &target, int x, int width) const
{
    if (!isLoaded() || width <= 0)
        return;
    // Picture units to the image's own pixels.
    const double pixelsPerUnit = dotsPerMeter(m_image.dotsPerMeterX()) / kHimetricPerMeter;
    const QRectF source(x * pixelsPerUnit, 0, width * pixelsPerUnit, m_image.height());
    // A cell reaching past the picture's edge draws only what the picture
    // has, in its place; the rest of the target is left as it is.
    const QRectF visible = source.intersected(QRectF(m_image.rect()));
    if (visible.isEmpty())
        return;
    // The scale comes from the uncut source, so clipping doesn't stretch what is left. With a
    // source from -10 to 30 and a target 80 wide, the scale is 2: the visible 30 pixels are drawn
    // 20 to the right of the target's edge, 60 wide.
    const double sx = target.width() / source.width(), sy = target.height() / source.height();
    const QRectF part(target.x() + (visible.x() - source.x()) * sx, target.y() + (visible.y() - source.y()) * sy,
                      visible.width() * sx, visible.height() * sy);
    painter.drawImage(part, m_image, visible);
}

} // namespace vt
