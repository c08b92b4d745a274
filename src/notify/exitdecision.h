// What "Exit" from the menu does while other windows of the program are open.
#pragma once

#include <span>

namespace vt {

// The kind a window declares when it opens, for the exit rules below.
enum class OpenWindowKind {
    // "Calendar Settings ": its changes must be saved or cancelled first.
    SettingsSheet,
    // Holds nothing typed (the About box, a viewer, the help window): closing
    // it loses nothing.
    Viewer,
    // Holds what the user typed (an occasion editor and the like); a dialog
    // that declared no kind is taken as one, since closing it might lose work.
    Editor,
};

enum class MenuExitStep {
    Exit,                // nothing open: the program ends
    RefuseForSettings,   // the settings sheet comes to the front with kMustSaveSettings
    CloseViewersAndExit, // only viewers are open: they close and the program ends
    ShowEditor,          // an editor comes to the front with kFinishDialogFirst
};

inline constexpr const char *kMustSaveSettings = "You must save or cancel the calendar settings before exiting.";
inline constexpr const char *kFinishDialogFirst = "Please close the open dialog before exiting.";

// The step for "Exit" with these windows open (in any order). Never a silent
// refusal: every refusal brings the window that stands in the way forward
// with a message.
MenuExitStep decideMenuExit(std::span<const OpenWindowKind> open);

} // namespace vt
