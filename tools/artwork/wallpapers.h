#pragma once

#include <QImage>
#include <vector>

namespace vt::artwork {

struct Wallpaper {
    const char *fileName; // as the wallpaper list names it
    QImage image;
};

// The wallpapers of the settings' wallpaper list, drawn here: gradients,
// patterns and simple landscapes at 1024 x 768, 96 pixels per inch.
std::vector<Wallpaper> wallpapers();

} // namespace vt::artwork
