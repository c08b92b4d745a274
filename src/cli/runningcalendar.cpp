/*
 * Sends the main window a reload message with a five-second limit and ignores the result.
 */
#include "cli/runningcalendar.h"

#include <chrono>

#include "platform/mailbox.h"

namespace vt {

void askRunningCalendarToReload()
{
    constexpr std::chrono::seconds kReloadTimeout{5};
    (void)sendMessage(kMainWindowTitle, WindowMessage{Msg::Reload, 0, 0}, kReloadTimeout);
}

} // namespace vt
