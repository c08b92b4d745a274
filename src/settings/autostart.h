#pragma once

#include <filesystem>

namespace vt {

// Starting the program with the desktop session. The registry keeps the Run
// value other programs read; the desktop itself starts what the XDG autostart
// folder lists, so the entry there is added and removed with the Run value.

// $XDG_CONFIG_HOME/autostart when that variable holds an absolute path, else
// ~/.config/autostart.
std::filesystem::path defaultAutostartFolder();

// The entry's file inside the autostart folder.
std::filesystem::path autostartEntryPath(const std::filesystem::path &folder);

// Writes (or replaces) the entry that starts `executable`, creating the folder.
// False when the path cannot be written into a desktop entry (a line break in
// it) or the file cannot be written.
bool writeAutostartEntry(const std::filesystem::path &folder, const std::filesystem::path &executable);

// Removes the entry; true when there is none afterwards.
bool removeAutostartEntry(const std::filesystem::path &folder);

} // namespace vt
