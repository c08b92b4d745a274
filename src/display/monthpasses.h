#pragma once

// The loading passes of a month page, each over one file of one folder. Used
// by loadMonth (monthcontent.h), which calls them in their order.

#include <filesystem>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "display/colourstore.h"
#include "display/monthcontent.h"
#include "platform/localtimewindow.h"
#include "store/occasionpair.h"

namespace vt {

class MonthPasses {
public:
    MonthPasses(const MonthRequest &request, MonthContent &content);

    // A dated or annual pair: selector = the page's month takes that month's
    // occasions (and, with neighbour months, those of the shown neighbour
    // days); kMonthlyPage takes every monthly-by-day occasion of the pair.
    void dated(int selector, bool annual, char letter, int folder);
    void monthly(int folder);
    void recurring(int folder);
    void weekly();

private:
    const std::filesystem::path *folderPath(int folder) const;
    static PairRead readMode(int folder);
    bool readOnly(int folder) const;
    std::optional<TileColour> lineColour(char category, int folder);
    // Adds a line to the tile showing (month, day), when one does.
    void place(int month, int day, TileLine line);

    const MonthRequest &m_request;
    MonthContent &m_content;
    std::vector<ColourRecord> m_recurringColours;
    std::map<std::pair<int, char>, TileColour> m_categoryColours;
    std::optional<LocalTimeWindow> m_zone; // made by the first recurring pass
};

} // namespace vt
