/*
 * Converts between stored column positions and the two ordered lists. columnListsFromStored puts
 * each column in exactly one list, and storedPosition reads a position back from the current list.
 */
#include "output/outputcolumns.h"

#include <algorithm>

namespace vt {

std::string_view columnName(OutputColumn c)
{
    switch (c) {
    case OutputColumn::Day: return "Day";
    case OutputColumn::Time: return "Time";
    case OutputColumn::Message: return "Message";
    case OutputColumn::Occasion: return "Occasion";
    case OutputColumn::Notify: return "Notify";
    }
    return "Day";
}

ColumnLists defaultColumnLists()
{
    return {{OutputColumn::Day, OutputColumn::Time, OutputColumn::Message},
            {OutputColumn::Occasion, OutputColumn::Notify}};
}

ColumnLists columnListsFromStored(const std::array<std::optional<int>, 5> &positions)
{
    constexpr int kSlots = 7;
    ColumnLists out;
    std::vector<std::pair<int, OutputColumn>> placed;
    for (std::size_t i = 0; i < kAllOutputColumns.size(); ++i) {
        const OutputColumn c = kAllOutputColumns[i];
        // Relies on Day, Time and Message being the first three in kAllOutputColumns.
        const bool shownWhenUnread = i < 3;
        const auto &p = positions[i];
        // Unread columns go into current at once, ahead of those with a position. With Day unread,
        // Time 2 and Message 1, the result is Day, Message, Time.
        if (!p) {
            (shownWhenUnread ? out.current : out.available).push_back(c);
        } else if (*p >= 1 && *p <= kSlots) {
            placed.emplace_back(*p, c);
        } else {
            out.available.push_back(c);
        }
    }
    // A stable sort keeps doubled positions in column order: Day 2, Time 1, Message 2 gives Time,
    // Day, Message.
    std::stable_sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &entry : placed)
        out.current.push_back(entry.second);
    return out;
}

int storedPosition(const ColumnLists &lists, OutputColumn c)
{
    const auto it = std::find(lists.current.begin(), lists.current.end(), c);
    return it == lists.current.end() ? 0 : static_cast<int>(it - lists.current.begin()) + 1;
}

} // namespace vt
