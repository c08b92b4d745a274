#pragma once

// The loading passes of a month page, each over one file of one folder. Used
// by loadMonth (monthcontent.h), which calls them in their order.

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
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
    // The annual pair's pass (selector = the page's month) and, with
    // monthlyToo, its monthly-by-day pass from the same read of the index;
    // monthlyByDay(folder) later places what that read kept.
    void annual(int folder, bool monthlyToo);
    void monthlyByDay(int folder);
    void monthly(int folder);
    void recurring(int folder);
    void weekly();

private:
    struct HeldLine {
        int month;
        int day;
        TileLine line;
    };
    // One selection of a pass over a pair's index: what dated() takes for
    // `selector`, with its letter; lines go to `keep` when it is set, else
    // onto their tiles.
    struct Selection {
        int selector;
        char letter;
        std::vector<HeldLine> *keep;
    };
    void scan(const PairLocation &pair, int folder, std::span<const Selection> selections);
    const std::filesystem::path *folderPath(int folder) const;
    // grid.tileForDate, from a table for the page's month and its neighbours.
    int tileOf(int month, int day) const;
    static PairRead readMode(int folder);
    bool readOnly(int folder) const;
    std::optional<TileColour> lineColour(char category, int folder);
    // Adds a line to the tile showing (month, day), when one does.
    void place(int month, int day, TileLine line);

    const MonthRequest &m_request;
    MonthContent &m_content;
    std::vector<ColourRecord> m_recurringColours;
    std::map<std::pair<int, char>, TileColour> m_categoryColours;
    std::optional<LocalTimeWindow> m_zone;              // made by the first recurring pass
    std::map<int, std::vector<HeldLine>> m_heldMonthly; // by folder
    std::array<std::array<int, 32>, 3> m_tileOf{};      // [month - page + 1][day], 0 = no tile
};

} // namespace vt
