/*
 * Loads both picture strips from one folder; a failed read leaves its strip empty and does not
 * stop the other.
 */
#include "display/qt/tilepictures.h"

#include "display/dib.h"
#include "display/picturecells.h"
#include "widgets/dibimage.h"

namespace vt {

TilePictures::TilePictures(const std::filesystem::path &folder)
{
    CDib dib;
    if (dib.Read(folder / kZodiacPictureFile) == CDib::Status::Ok)
        m_signs = dibToImage(dib);
    (void)m_holidays.Load(folder / kHolidayPictureFile);
}

} // namespace vt
