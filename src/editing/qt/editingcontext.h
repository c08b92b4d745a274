#pragma once

#include <QString>
#include <functional>
#include <string>

#include "editing/occasionform.h"

class QWidget;

namespace vt {

class Clock;
class Registry;
struct ConfigState;

// What the occasion dialogs need from the program: the configuration (its
// display switches, the Last* fields they update, the folders), the clock,
// the registry with the category names, and the reload message to post
// after every change.
struct EditingContext {
    ConfigState &config;
    const Clock &clock;
    Registry &registry;
    // Tells the main frame that occasions changed (message 1125).
    std::function<void()> postReload;

    // The form's view of the program for a dialog showing `shownYear`.
    OccasionFormEnv formEnv(int shownYear) const;
    // Keeps what a save used for the next new occasion.
    void remember(const LastUsed &last) const;
    QString categoryName(char code, int folderIndex) const;
};

// Qt's picture of a Windows time format ("h:mm tt" -> "h:mm AP").
QString qtTimeFormat(std::string_view windowsFormat);
// Text typed in a control as Windows-1252; nullopt when the code page cannot
// hold every character of it.
std::optional<std::string> cp1252Exactly(const QString &text);
// The text shown when it cannot.
inline constexpr const char *kNotCp1252 =
    "The text holds characters that the calendar files cannot keep. Please change them.";

} // namespace vt
