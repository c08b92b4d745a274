#pragma once

#include <functional>
#include <string>
#include <vector>

#include "output/linereport.h"

class QPagedPaintDevice;

namespace vt {

// What printing gave: empty when done, else the message to show.
struct PrintOutcome {
    std::string message;
    bool done() const { return message.empty(); }
};

// Prints on the device (a QPrinter, to paper or PDF) the pages that
// `layout` sets for the number of lines that fit one page with the default
// font (the page's height over the font's height plus its leading, less
// one), each line at x = 0, y = line x line height, the web address in
// blue. Stops at the first failure: "Error beginning document.", "Error
// starting page." (also for a page or line height of zero), or
// "Unsuccessful print." when the job cannot be finished.
PrintOutcome printLineReport(QPagedPaintDevice &device,
                             const std::function<std::vector<ReportPage>(int linesPerPage)> &layout);

} // namespace vt
