#pragma once

// How the scan's marks are grouped for writing. Marks of records near each
// other are read and written as one span; a mark far from the others gets a
// span of its own, so a few marks scattered over a large file rewrite no more
// than their own fields.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vt {

// Neighbouring marks at most this many bytes apart share a span.
constexpr std::int64_t kNearMarks = 4096;

// The indexes [0, count) for which `keep(i)` holds, in the order of
// `offsetOf(i)` (ties in the order given).
template <typename OffsetOf, typename Keep>
std::vector<std::size_t> marksInFileOrder(std::size_t count, const OffsetOf &offsetOf, const Keep &keep)
{
    std::vector<std::size_t> order;
    order.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (keep(i))
            order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return offsetOf(a) < offsetOf(b); });
    return order;
}

// Calls `run(indexes)` for each stretch of `order` (in file order) whose
// neighbours lie at most kNearMarks bytes apart.
template <typename OffsetOf, typename Run>
void forEachNearRun(std::span<const std::size_t> order, const OffsetOf &offsetOf, const Run &run)
{
    for (std::size_t from = 0; from < order.size();) {
        std::size_t to = from + 1;
        while (to < order.size() && offsetOf(order[to]) - offsetOf(order[to - 1]) <= kNearMarks)
            ++to;
        run(order.subspan(from, to - from));
        from = to;
    }
}

} // namespace vt
