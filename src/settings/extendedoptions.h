#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "settings/configuration.h"
#include "settings/mainoptions.h"
#include "settings/pathfield.h"

namespace vt {

// The wallpaper list of the Extended Options page and the Quick Start
// dialog: "[None]", "[Custom]" and the pictures delivered with the program.
struct WallpaperChoice {
    const char *caption;
    const char *file; // in the program's picture folder; null for the first two
};
inline constexpr int kWallpaperNone = 0;
inline constexpr int kWallpaperCustom = 1;
inline constexpr int kWallpaperDefault = 2;
extern const std::array<WallpaperChoice, 13> kWallpapers;

// The list index for a record: 0 unless WallpaperOn is 1; else the first
// listed file name that the path contains (case-sensitive), else "[Custom]".
int wallpaperIndexFor(const ConfigRecord &record);
// The path a list choice sets: a delivered picture's full path, empty for
// "[None]", nullopt for "[Custom]" (the path stays as it is).
std::optional<std::string> wallpaperPathFor(int index, const std::filesystem::path &pictureFolder);

// The pages the two links open: the artist's page credited for a picture,
// and the page with more wallpaper.
std::string artistPageFor(int index);
inline constexpr const char *kWallpaperPage = "https://vantorel-calendar.example.org/wallpaper/";

inline constexpr std::array<const char *, 7> kLanguageNames{"English",   "French",  "Dutch",     "Spanish",
                                                            "Norwegian", "Swedish", "Portuguese"};
inline constexpr std::array<const char *, 3> kWallpaperPositions{"Center", "Tile", "Stretch"};

// What the Extended Options page shows, as plain values.
struct ExtendedOptionsValues {
    bool dailyDisplayOn = false;
    int dailyHour = 1;
    int dailyMinute = 0;
    bool showAdjacentMonths = false;
    bool notifyBetweenAdvanceAndDay = false;
    bool shadeWeekends = false;
    ColorRef weekendShadeColor = 0;
    bool showWeekNumbers = false;
    bool use24HourTime = false;
    int language = 0;
    int dateOrder = 0;
    int wallpaperIndex = 0;
    std::string wallpaperPath;
    int wallpaperPosition = 2;
    bool customTextColorOn = false;
    ColorRef customTextColor = 0;
    ColorRef backgroundColor = 0;
    std::string htmlViewerPath;
    bool defaultHtmlViewer = true;
    std::string textViewerPath;
    bool defaultTextViewer = true;
};

enum class ExtendedOptionsField { WallpaperPath, HtmlViewer, TextViewer };

ExtendedOptionsValues loadExtendedOptions(const ConfigState &state);
std::optional<OptionsProblem> checkExtendedOptions(const ExtendedOptionsValues &values);
void applyExtendedOptions(const ExtendedOptionsValues &values, ConfigState &state);

} // namespace vt
