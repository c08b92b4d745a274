#pragma once

#include <string>

namespace vt {

// The sound settings as they are now; the notification window reads them
// at every repeat, so a change in the options takes effect at once.
struct NotificationSound {
    int repeatMinutes = 0; // 0 = no repeat
    bool playSound = false;
    std::string soundFile;
};

// The repeat period for a timer that counts milliseconds in an int; 0 when
// there is no repeat. The stored minutes go up to 65535, which in
// milliseconds would not fit, so the period is held at the longest an int
// can count (a little under 25 days).
int soundRepeatIntervalMs(int minutes);

// Whether a repeat plays the sound now.
bool repeatPlaysSound(const NotificationSound &sound, bool suspended);

} // namespace vt
