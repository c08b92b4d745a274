#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "store/records.h"

namespace vt {

// The enumerations calbridge has handed out. A handle names one record of an
// enumeration (the one to deliver next); the handles of an enumeration are
// consecutive numbers, and numbers are never given out twice, so a handle of
// a closed enumeration, a handle closed twice or a made-up number is simply
// not found. Outside programs may call from several threads.
class OccasionHandleTable {
public:
    using Handle = std::intptr_t;

    // A new enumeration of the records; 0 when there are none.
    Handle open(std::vector<OccasionRecord> records);

    // The record `handle` names. `handle` moves on to the next record; at the
    // last one it stays and the enumeration is marked delivered, after which
    // that handle delivers nothing more. nullopt for an unknown handle or a
    // delivered last record.
    std::optional<OccasionRecord> next(Handle &handle);

    // Ends the enumeration `handle` belongs to, whichever of its records it
    // names. False for an unknown handle.
    bool close(Handle handle);

private:
    struct Enumeration {
        std::vector<OccasionRecord> records;
        bool lastDelivered = false;
    };
    using Map = std::map<Handle, Enumeration>; // keyed by the handle of the first record

    Map::iterator find(Handle handle);

    std::mutex m_mutex;
    Map m_open;
    Handle m_nextHandle = 1;
};

// The table of the process (calbridge keeps nothing else between calls).
OccasionHandleTable &occasionHandles();

} // namespace vt
