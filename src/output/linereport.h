#pragma once

// The printed line report of the output sheet: the text layout's lines set
// on pages of a given number of lines, with the header, each month's name,
// heading and entries, page breaks per month and the footer.

#include <string>
#include <vector>

#include "output/occasionwriters.h"

namespace vt {

struct ReportLine {
    int line = 0; // 1-based; drawn at y = line x line height
    std::string text;
    bool blue = false; // the web address
};

using ReportPage = std::vector<ReportLine>;

// `linesPerPage` is the page's line capacity less one (at least 1 is used).
// A month without entries prints nothing; with `pageBreak` every month in
// `order` but the last ends its page (so a month without entries leaves its
// page empty).
std::vector<ReportPage> layoutLineReport(const OutputLayout &layout, const YearEntries &entries,
                                         const std::vector<int> &order, bool pageBreak, int linesPerPage,
                                         const CategoryNamer &names);

} // namespace vt
