#pragma once

#include <filesystem>

#include "settings/qt/sampletile.h"

namespace vt {

class CDayTile;
class TilePictures;

// The sample tile of the settings pages and the Quick Start: a real day
// tile of the calendar in preview mode, showing a sample day.
class SampleDayTile : public CSampleTile {
public:
    SampleDayTile(const TilePictures &pictures, QWidget *parent = nullptr);
    void showSample(const SampleTileData &tile) override;

private:
    CDayTile *m_tile;
};

} // namespace vt
