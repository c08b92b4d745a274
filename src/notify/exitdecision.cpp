/*
 * Decides what a menu exit does by testing window kinds in fixed precedence, so a settings sheet
 * outranks an editor and an editor outranks viewers.
 */
#include "notify/exitdecision.h"

#include <algorithm>

namespace vt {

MenuExitStep decideMenuExit(std::span<const OpenWindowKind> open)
{
    const auto any = [&](OpenWindowKind kind) { return std::find(open.begin(), open.end(), kind) != open.end(); };
    if (any(OpenWindowKind::SettingsSheet))
        return MenuExitStep::RefuseForSettings;
    if (any(OpenWindowKind::Editor))
        return MenuExitStep::ShowEditor;
    if (any(OpenWindowKind::Viewer))
        return MenuExitStep::CloseViewersAndExit;
    return MenuExitStep::Exit;
}

} // namespace vt
