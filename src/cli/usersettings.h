#pragma once

// A user's settings as the calendar loads them, for the subcommands that
// show things the way the calendar would.

#include <string>

#include "settings/configfile.h"

namespace vt {

class Clock;
class Registry;

// The record and holiday switches of the user's configuration file in the
// data root, or the calendar's defaults when there is none or it cannot be
// read. Nothing is written (the calendar's own loading also records the last
// user and moves an old shared path into the list).
ConfigFileContents readUserSettings(Registry &registry, const Clock &clock, const std::string &userName);

} // namespace vt
