#pragma once

#include <filesystem>

class QWidget;

namespace vt {

class CCalendarSheet;
class CMainFrame;
class Clock;
class Registry;
struct ConfigState;

// The settings sheet behind the calendar window's "&Settings": opened
// modally over it; after a Save the calendar is rebuilt from the saved
// settings and the scan runs again.
void wireSettings(CCalendarSheet &sheet, CMainFrame &frame, ConfigState &config, const Clock &clock, Registry &registry,
                  const std::filesystem::path &pictureFolder);

// Start-up: the Quick Start dialog while the configuration has never been
// saved (SetupStage not 3). The frame closing closes it as Cancel does.
void showQuickStartAtFirstStart(ConfigState &config, const Clock &clock, Registry &registry,
                                const std::filesystem::path &pictureFolder, CMainFrame &frame);

} // namespace vt
