#pragma once

#include <optional>

#include <QString>

class QComboBox;
class QLineEdit;
class QObject;
class QPushButton;
class QWidget;

namespace vt {

struct SettingsServices;

// The wallpaper choice of the Extended Options page and the Quick Start: the
// list of pictures, the chosen file with its View and file buttons, and the
// two links. Each window lays them out and reacts to a new choice its own way.
struct WallpaperControls {
    QComboBox *list = nullptr;
    QLineEdit *path = nullptr;
    QPushButton *view = nullptr;
    QPushButton *file = nullptr;
    QWidget *artistLink = nullptr; // nullptr when the hyperlink control cannot be made
    QWidget *moreLink = nullptr;
};

// Control ids both windows give these controls; the list's id differs.
enum WallpaperControlId {
    IdWallpaperPathEdit = 1013,
    IdWallpaperFileButton = 1207,
    IdWallpaperView = 1445,
    IdWallpaperArtistLink = 1443,
    IdWallpaperMoreLink = 1444,
};

// Makes the list (named by `listId`), the path, the file button (no caption)
// and View, in that order, in `box`. View opens the chosen file through
// `services`, which must outlive the controls.
WallpaperControls makeWallpaperControls(QWidget *box, int listId, const SettingsServices &services);

// Makes the two links in `box`, after the other controls of the window, so
// they come last in its tab order. A click calls `linkSlot` (SLOT(name(int)),
// given the link's id) of `linkReceiver`, which passes it on to
// openWallpaperLink.
void addWallpaperLinks(WallpaperControls &controls, QWidget *box, QObject *linkReceiver, const char *linkSlot);

// Opens the page of a link: the artist of the picture at `wallpaperIndex`, or
// the page with more wallpaper.
void openWallpaperLink(const SettingsServices &services, int linkId, int wallpaperIndex);

// Asks for a picture file starting at `current`. A path too long for the
// configuration is refused with its message; nothing chosen gives nullopt.
std::optional<QString> askWallpaperFile(QWidget *parent, const QString &current);

} // namespace vt
