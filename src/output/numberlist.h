#pragma once

// The month and day lists of the output options ("3,1", " 1 5 "): digits
// build a number, blanks are skipped (also between digits), a comma ends a
// number. Checked with the messages the output sheet shows.

#include <string>
#include <string_view>
#include <vector>

namespace vt {

struct NumberListCheck {
    bool ok = false;
    std::string message;     // the message to show when not ok (Windows-1252 bytes)
    std::vector<int> values; // in the order written, repeats kept
};

// Months 1..12: "A selected month is invalid. (%c)" for a character that is
// neither a digit, a blank nor a comma; "A selected month is invalid. (%d)"
// for a number out of range before a comma; "The selected months are
// invalid. (%d)" for the last number (0 for an empty text or a trailing
// comma). A number too long for an int is out of range, never wrapped round.
NumberListCheck checkMonthList(std::string_view text);

// Days 1..31: the same walk, with "A selected day is invalid. (%c)" and
// "A selected day is invalid. (%d)" (also for the last number).
NumberListCheck checkDayList(std::string_view text);

} // namespace vt
