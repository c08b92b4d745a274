#pragma once

#include <cstddef>

namespace vt {

// Asks the system to back [data, data + size) with huge pages where it can:
// for large buffers filled once from end to end (a file's content built in
// memory), so filling them takes a page fault per 2 MB instead of per 4 KB.
// Only whole huge pages inside the range are affected; a small range, or a
// system without the feature, is left as it is. The contents never change.
void preferHugePages(void *data, std::size_t size);

// For a short process that builds large structures and exits (a command of
// the command-line tool): memory it frees stays in the process for its next
// allocations instead of going back to the system, to be faulted in again a
// page at a time. Without the C library's tuning it does nothing.
void keepFreedMemory();

} // namespace vt
