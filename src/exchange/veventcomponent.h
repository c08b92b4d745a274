#pragma once

// The VEVENT reader on a component libical has already parsed, for the file
// importer, which parses a whole calendar once. libical stays out of every
// other header.

#include "exchange/vevent.h"

struct icalcomponent_impl;

namespace vt {

VEventRead readVEventComponent(icalcomponent_impl *vevent, const VEventReadOptions &options);

} // namespace vt
