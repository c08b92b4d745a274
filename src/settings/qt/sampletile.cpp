/*
 * Builds the "Sample" group box around a tile from the program's maker; without a maker the box
 * stays empty and the caller's pointer is set to null.
 */
#include "settings/qt/sampletile.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "settings/qt/pagecontrols.h"

namespace vt {

QWidget *makeSampleBox(QWidget *parent, const SampleTileMaker &maker, CSampleTile *&tile)
{
    constexpr int kSampleTileId = 1144;
    auto *box = new QGroupBox(QObject::tr("Sample"), parent);
    auto *layout = new QVBoxLayout(box);
    tile = maker ? maker(box) : nullptr;
    if (tile) {
        tile->setObjectName(controlName(kSampleTileId));
        tile->setMinimumSize(150, 110);
        layout->addWidget(tile);
    }
    return box;
}

} // namespace vt
