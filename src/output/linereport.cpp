/*
 * Sets the year's entries out as numbered lines on pages. layoutLineReport decides what is printed
 * and in which order, while Pages holds the current line and starts a new page when an advance
 * runs past the capacity. Text goes to the last page, so nothing is added to an earlier one.
 */
#include "output/linereport.h"

#include <algorithm>

#include "rules/formats.h"
#include "rules/names.h"
#include "rules/timeformat.h"

namespace vt {
namespace {

class Pages {
public:
    // One page exists from the start, because at writes to the last page and needs one there.
    explicit Pages(int linesPerPage) : m_capacity(std::max(1, linesPerPage)) { m_pages.emplace_back(); }

    int line() const { return m_line; }
    void at(int line, std::string text, bool blue = false) { m_pages.back().push_back({line, std::move(text), blue}); }
    void put(std::string text) { at(m_line, std::move(text)); }
    // Past the last line the page ends and the next begins at line 1.
    void advance(int lines = 1)
    {
        for (int i = 0; i < lines; ++i) {
            if (++m_line > m_capacity)
                newPage();
        }
    }
    void newPage()
    {
        m_pages.emplace_back();
        m_line = 1;
    }
    void setLine(int line) { m_line = line; }
    std::vector<ReportPage> take() { return std::move(m_pages); }

private:
    int m_capacity;
    int m_line = 1;
    std::vector<ReportPage> m_pages;
};

} // namespace

std::vector<ReportPage> layoutLineReport(const OutputLayout &layout, const YearEntries &entries,
                                         const std::vector<int> &order, bool pageBreak, int linesPerPage,
                                         const CategoryNamer &names)
{
    Pages pages(linesPerPage);
    if (layout.displayYear) {
        pages.at(1, "Year of " + std::to_string(layout.year));
        pages.setLine(3);
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int m = order[i];
        // The range test comes first, as it guards the index into entries.
        if (m >= 1 && m <= 12 && !entries[m].empty()) {
            pages.advance();
            if (layout.displayMonths) {
                pages.put(std::string(MonthName(m, layout.language)));
                pages.advance(2);
            }
            if (layout.defineColumns) {
                pages.put(textHeadingLine(layout));
                pages.advance();
            }
            pages.advance();
            for (const auto &e : entries[m]) {
                pages.put(textEntryCells(layout, e, names));
                pages.advance();
            }
        }
        if (pageBreak && i + 1 < order.size())
            pages.newPage();
    }
    const int line = pages.line();
    // Neither line moves the current line or breaks the page, so the two stay together.
    pages.at(line + 2, ProductWebAddress, true);
    pages.at(line + 3, "Created " + formatDateTime(creationDateFormat(layout.dayFirst), layout.today));
    return pages.take();
}

} // namespace vt
