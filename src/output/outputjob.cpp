/*
 * Takes an output request from typed lists to file bytes. planOutput checks the lists and settles
 * the filter and month order, then buildOutput collects the entries and writes them in memory.
 * Saving is a separate step, so a refused list leaves the disk untouched.
 */
#include "output/outputjob.h"

#include "output/numberlist.h"
#include "platform/fileio.h"

namespace vt {

OutputPlan planOutput(const OutputRequest &request)
{
    OutputPlan plan;
    plan.collect.sources = request.sources;
    plan.collect.year = request.layout.year;
    plan.collect.filter = request.filter;
    // Days already in the request's filter are dropped; the typed list alone decides. Days are
    // checked before months, so if both are wrong the day message is the one returned.
    plan.collect.filter.days.clear();
    if (request.selectDays) {
        auto days = checkDayList(request.daysText);
        if (!days.ok) {
            plan.failed = OutputPlan::Failed::Days;
            plan.message = std::move(days.message);
            return plan;
        }
        plan.collect.filter.days = std::move(days.values);
    }
    if (request.selectMonths) {
        auto months = checkMonthList(request.monthsText);
        if (!months.ok) {
            plan.failed = OutputPlan::Failed::Months;
            plan.message = std::move(months.message);
            return plan;
        }
        // The typed order is kept, so "3,1" writes March before January.
        plan.order = std::move(months.values);
    } else {
        for (int m = 1; m <= 12; ++m)
            plan.order.push_back(m);
    }
    return plan;
}

OutputBuild buildOutput(Registry &registry, const OutputRequest &request, OutputFormat format)
{
    OutputBuild build;
    build.plan = planOutput(request);
    if (!build.ok())
        return build;
    // Thirteen flags let the month number be the index, with 0 unused. A repeated month sets the
    // same flag, so it is collected once and written twice.
    std::array<bool, 13> wanted{};
    for (const int m : build.plan.order)
        wanted[m] = true;
    const CollectedYear entries = collectCompactYear(build.plan.collect, wanted);
    // Refers to the sources inside build.plan, which must stay in place while names are looked up.
    CategoryNameCache names(registry, build.plan.collect.sources);
    build.bytes = writeOccasions(format, request.layout, entries, build.plan.order,
                                 [&names](int folder, char code) -> const std::string & {
                                     return names.name(folder, code);
                                 });
    return build;
}

std::filesystem::path withDefaultSuffix(const std::filesystem::path &path, OutputFormat format)
{
    // "list.csv" keeps its suffix and a path ending in a separator is left alone, while "list"
    // becomes "list.htm" or "list.txt".
    if (path.has_extension() || !path.has_filename())
        return path;
    std::filesystem::path out = path;
    out += format == OutputFormat::Html ? ".htm" : ".txt";
    return out;
}

const char *viewFileName(OutputFormat format)
{
    return format == OutputFormat::Html ? "vtcal.htm" : "vtcal.txt";
}

std::string writeOutputFile(const std::filesystem::path &path, std::string_view bytes)
{
    // An empty result means success. An empty path fails without trying to write.
    if (!path.empty() && writeFileAtomically(path, bytes))
        return {};
    return "The file (" + path.string() + ") could not be created.";
}

} // namespace vt
