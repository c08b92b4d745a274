#pragma once

// One run of output: the choices of the output sheet (or the command line)
// in, the checked lists, the collected months and the file's bytes out; and
// the file written whole through a temporary file and a rename.

#include <filesystem>
#include <string>
#include <vector>

#include "output/monthcollection.h"
#include "output/occasionwriters.h"

namespace vt {

class Registry;

struct OutputRequest {
    OccasionSources sources;
    OutputFilter filter;       // its days are filled from daysText
    bool selectMonths = false; // "Months", else all months
    std::string monthsText;
    bool selectDays = false; // "Days", else all days
    std::string daysText;
    OutputLayout layout; // its year is the year written
};

struct OutputPlan {
    enum class Failed { None, Days, Months };
    Failed failed = Failed::None;
    std::string message;    // the list's message when it failed
    std::vector<int> order; // the months to write, in order
    CollectRequest collect; // with the day filter
};

// Checks the day list, then the month list (only the one selected).
OutputPlan planOutput(const OutputRequest &request);

struct OutputBuild {
    OutputPlan plan;
    std::string bytes; // empty when the plan failed
    bool ok() const { return plan.failed == OutputPlan::Failed::None; }
};

// Plans, collects and writes the file's content in memory.
OutputBuild buildOutput(Registry &registry, const OutputRequest &request, OutputFormat format);

// The name a save dialog's answer gets: ".txt" or ".htm" added when it has
// no suffix, so the overwrite question is asked about the file written.
std::filesystem::path withDefaultSuffix(const std::filesystem::path &path, OutputFormat format);

// "vtcal.txt" or "vtcal.htm", the file View writes in the program folder.
const char *viewFileName(OutputFormat format);

// Writes the bytes to `path` through a temporary file in its folder and a
// rename, so a failure leaves an earlier file as it was. Empty on success,
// else "The file (<path>) could not be created.".
std::string writeOutputFile(const std::filesystem::path &path, std::string_view bytes);

} // namespace vt
