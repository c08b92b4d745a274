#pragma once

#include <QImage>
#include <QRect>
#include <QSizeF>
#include <cstdint>
#include <filesystem>
#include <optional>

class QPainter;
class QPaintDevice;

namespace vt {

// Reads a picture file whole and decodes it with QImage (BMP, JPEG, GIF and
// whatever else the installed decoders read). Only a regular file up to
// maxBytes is read, so a FIFO or a huge file under a picture's name neither
// blocks nor fills the memory. Safe on any thread: the day tiles decode their
// custom holiday pictures in the background.
std::optional<QImage> decodePictureFile(const std::filesystem::path &path, std::uint64_t maxBytes);

// One decoded picture, or none: the wallpaper, the holiday strip and a custom
// holiday's picture. Its size is kept in the picture's own units of 0.01 mm,
// from the resolution stored in the file, as the holiday strip's cells are
// measured in them.
class LoadedPicture {
public:
    static constexpr std::uint64_t kMaxFileBytes = std::uint64_t(64) << 20;

    enum class State { Empty, Loaded, Failed };

    // Reads and decodes `path`, replacing the picture held before. On failure
    // no picture is held and the failure is remembered for `path`.
    [[nodiscard]] bool Load(const std::filesystem::path &path);
    // Load, but at most once per path: a picture already loaded from `path`
    // answers true, and a remembered failure for it answers false without
    // reading the file again (a tile repaints often; a missing picture should
    // not be looked for at every paint).
    [[nodiscard]] bool loadOnce(const std::filesystem::path &path);
    // Takes the result of decodePictureFile run elsewhere for `path`.
    void adopt(const std::filesystem::path &path, std::optional<QImage> image);
    // Drops the picture and any remembered failure.
    void Clear();

    State state() const { return m_state; }
    bool isLoaded() const { return m_state == State::Loaded; }
    const std::filesystem::path &path() const { return m_path; }
    const QImage &image() const { return m_image; }

    // Width and height in 0.01 mm (empty without a picture). A file without
    // a resolution counts 96 pixels to the inch.
    QSizeF himetricSize() const;
    // That size in pixels of `device` (of a 96-per-inch screen when null),
    // rounded.
    QSize SizeInPixels(const QPaintDevice *device = nullptr) const;

    // The whole picture stretched into `target`; a null target draws it at
    // its natural size at (0, 0).
    void Render(QPainter &painter, const QRect &target) const;
    // The part of the picture from x over width (0.01 mm units), over its
    // full height, stretched into `target`.
    void RenderCell(QPainter &painter, const QRectF &target, int x, int width) const;

private:
    State m_state = State::Empty;
    std::filesystem::path m_path;
    QImage m_image;
};

} // namespace vt
