#pragma once

// The columns of text, HTML and printed output, and how their stored
// positions ("OutputOccasionOptions": "Day", "Time", "Message", "Occasion",
// "Notify", counted from 1, 0 = not shown) become the two lists of the
// "Columns and Headers" page.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace vt {

enum class OutputColumn { Day, Time, Message, Occasion, Notify };

inline constexpr std::array<OutputColumn, 5> kAllOutputColumns = {OutputColumn::Day, OutputColumn::Time,
                                                                  OutputColumn::Message, OutputColumn::Occasion,
                                                                  OutputColumn::Notify};

// "Day", "Time", "Message", "Occasion", "Notify": the names shown and the
// registry value names.
std::string_view columnName(OutputColumn c);

struct ColumnLists {
    std::vector<OutputColumn> current;   // written, in this order
    std::vector<OutputColumn> available; // not written
};

// Day, Time, Message written; Occasion, Notify available.
ColumnLists defaultColumnLists();

// The stored position of each column in kAllOutputColumns order; nullopt for
// a value that could not be read. An unreadable Day, Time or Message is
// written (it was written before positions were stored), an unreadable
// Occasion or Notify is not. Positions 1..7 order the written columns;
// doubled positions keep both columns (in the order above) and gaps close
// up, so no column ever drops out of both lists; 0, negative and positions
// beyond 7 mean not written.
ColumnLists columnListsFromStored(const std::array<std::optional<int>, 5> &positions);

// The value to store for a column: its index in `current` plus 1, or 0.
int storedPosition(const ColumnLists &lists, OutputColumn c);

} // namespace vt
