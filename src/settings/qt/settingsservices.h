#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "settings/qt/sampletile.h"

class QWidget;

namespace vt {

struct ConfigEnvironment;
struct ConfigState;

// What the settings sheet, its pages and the Quick Start dialog work with.
struct SettingsServices {
    ConfigState &config; // the running state, replaced only by Save
    const ConfigEnvironment &env;
    // The delivered pictures: wallpapers and the tiles' holiday pictures.
    std::filesystem::path pictureFolder;
    SampleTileMaker makeSampleTile;
    // The Custom Category and Custom Holiday dialogs, which belong to the
    // occasion editing windows, on the folder of the user the sheet shows
    // (which need not be the running user's): offset -1 adds. True when
    // something was saved. Without them the page's Add and Edit stay
    // disabled.
    std::function<bool(QWidget *parent, const std::filesystem::path &folder, std::int64_t offset)> editCustomCategory;
    std::function<bool(QWidget *parent, const std::filesystem::path &folder, std::int64_t offset, int language)>
        editCustomHoliday;
    // Opens a picture or a web page; the desktop's handler when empty.
    std::function<void(const QString &target)> open;
    // Occasions of the user folder changed (message 1125 to the running
    // program when empty).
    std::function<void()> occasionsChanged;
    // The notification scan's suspension, which the Users page holds while
    // it appends records. Empty: not suspended, and nothing to hold.
    std::function<bool()> isScanSuspended;
    std::function<void(bool)> setScanSuspended;
};

// The services' open, or the desktop's handler.
void openTarget(const SettingsServices &services, const QString &target);
// The services' occasionsChanged, or 1125 posted to the main window.
void tellOccasionsChanged(const SettingsServices &services);

} // namespace vt
