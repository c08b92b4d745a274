/*
 * Gives every enumeration a block of consecutive handles, so one map lookup and a subtraction turn
 * a handle into its enumeration and record index. The public methods take the mutex before they
 * touch the map; find takes no lock and relies on its caller holding it.
 */
#include "plugin/occasionhandles.h"

#include <limits>

namespace vt {

OccasionHandleTable::Handle OccasionHandleTable::open(std::vector<OccasionRecord> records)
{
    if (records.empty())
        return 0;
    const std::lock_guard lock(m_mutex);
    const auto count = static_cast<Handle>(records.size());
    if (m_nextHandle > std::numeric_limits<Handle>::max() - count)
        return 0; // numbers used up; never hand one out twice
    const Handle first = m_nextHandle;
    m_nextHandle += count;
    m_open.emplace(first, Enumeration{std::move(records), false});
    return first;
}

OccasionHandleTable::Map::iterator OccasionHandleTable::find(Handle handle)
{
    // With blocks at 1 (three records) and 4 (two), handle 3 steps back from 4 to 1, index 2. Once
    // block 4 is closed, handle 5 also lands on block 1, but index 4 is past its end.
    auto it = m_open.upper_bound(handle);
    if (it == m_open.begin())
        return m_open.end();
    --it;
    const auto index = handle - it->first;
    return index < static_cast<Handle>(it->second.records.size()) ? it : m_open.end();
}

std::optional<OccasionRecord> OccasionHandleTable::next(Handle &handle)
{
    const std::lock_guard lock(m_mutex);
    const auto it = find(handle);
    if (it == m_open.end())
        return std::nullopt;
    Enumeration &e = it->second;
    const auto index = static_cast<std::size_t>(handle - it->first);
    const bool last = index + 1 == e.records.size();
    if (last && e.lastDelivered)
        return std::nullopt;
    // Moving past the last record could name another enumeration's first one.
    if (last)
        e.lastDelivered = true;
    else
        ++handle;
    return e.records[index];
}

bool OccasionHandleTable::close(Handle handle)
{
    const std::lock_guard lock(m_mutex);
    const auto it = find(handle);
    if (it == m_open.end())
        return false;
    m_open.erase(it);
    return true;
}

OccasionHandleTable &occasionHandles()
{
    static OccasionHandleTable table;
    return table;
}

} // namespace vt
