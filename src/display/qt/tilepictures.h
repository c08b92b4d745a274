#pragma once

#include <QImage>
#include <filesystem>

#include "widgets/loadedpicture.h"

namespace vt {

// The two picture strips every day tile cuts its holiday and zodiac
// pictures from, read once when the calendar window is built (never while
// painting). A strip that cannot be read stays empty and its pictures are
// simply not drawn; the names still are.
class TilePictures {
public:
    TilePictures() = default;
    // Reads signs.bmp and cmnbits.vdb from `folder`.
    explicit TilePictures(const std::filesystem::path &folder);

    const QImage &signs() const { return m_signs; }
    const LoadedPicture &holidays() const { return m_holidays; }

private:
    QImage m_signs;
    LoadedPicture m_holidays;
};

} // namespace vt
