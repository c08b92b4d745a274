#pragma once

#include <string>

#include "settings/configuration.h"

namespace vt {

// The first-run Quick Start dialog: shown at start-up while SetupStage is
// not 3, which every configuration save sets.
bool quickStartDue(const ConfigRecord &record);

struct QuickStartValues {
    bool runAtStartup = false;
    bool showCalendarAtStart = false;
    bool showZodiac = true; // the dialog starts with it checked
    bool showWeekNumbers = false;
    bool use24HourTime = false;
    int language = 0;
    int dateOrder = 0;
    LogFontA tileFont;
    int wallpaperIndex = 0;
    std::string wallpaperPath; // shown only for "[Custom]" and the default picture
};

QuickStartValues loadQuickStart(const ConfigRecord &record);
// OK: the values into the record (the holiday flags are set by the Common
// Holidays dialog into the state directly).
void applyQuickStart(const QuickStartValues &values, ConfigRecord &record);

} // namespace vt
