#pragma once

namespace vt {

class CMainFrame;

// Every editor and viewer window of the calendar tells the frame what it is
// as it shows, so that "Exit" closes viewers and stops at an editor (which
// comes forward), wherever the window was opened from: a tile, a menu, Find,
// or another dialog.
void registerWindowsForExit(CMainFrame &frame);

} // namespace vt
