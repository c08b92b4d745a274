/*
 * Carries out the find and export commands: each fills a request from the command, the user's
 * settings and the folders to read, hands it to the output code and returns the result as one
 * string of bytes. Stored texts are Windows-1252, so they are converted to UTF-8 on their way out.
 * Export also takes its filters and much of its layout from the stored output options. Its JSON
 * form plans and collects the year itself, while text and HTML come ready made from buildOutput; a
 * failed plan ends either way with an error and no bytes.
 */
#include "cli/findexport.h"

#include <cstdio>

#include "cli/json.h"
#include "cli/usersettings.h"
#include "output/findoccasions.h"
#include "output/outputjob.h"
#include "output/storedoptions.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/localtime.h"
#include "rules/names.h"

namespace vt {
namespace {

// Zero padding gives a year up to 9999 four places; findJson relies on that when it cuts the year
// off.
std::string isoDate(int y, int m, int d)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return buf;
}

std::string hhmm(int h, int m)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", h, m);
    return buf;
}

const char *kindName(const FindResult &r)
{
    switch (r.kind) {
    case FindResult::Kind::Dated: return "dated";
    case FindResult::Kind::Annual: return "annual";
    case FindResult::Kind::Recurring: return "recurring";
    case FindResult::Kind::Event: break;
    }
    return r.weekly ? "weekly" : "daily";
}

// Folder indexes count shares from 1, so index 1 is shares[0]. Index 0, or one outside the list,
// gives an empty name.
std::string folderName(const OccasionSources &sources, int index)
{
    return index >= 1 && index <= static_cast<int>(sources.shares.size()) ? cp1252ToUtf8(sources.shares[index - 1].name)
                                                                          : std::string();
}

std::string findJson(const std::vector<FindResult> &results, const OccasionSources &sources)
{
    JsonWriter json;
    json.beginArray();
    for (const auto &r : results) {
        // Empty when the stored date cannot be read; date and time are then both null.
        const auto fields = readDateValue(r.date);
        const bool dated = r.kind == FindResult::Kind::Dated || r.kind == FindResult::Kind::Annual;
        json.beginObject().key("kind").string(kindName(r)).key("date");
        // Recurring occasions and events get a null date. For an annual one on 9 March, isoDate
        // gives 0000-03-09, and what follows its first five characters makes --03-09.
        if (dated && fields && r.kind == FindResult::Kind::Dated)
            json.string(isoDate(fields->year, fields->month, fields->day));
        else if (dated && fields) // an annual occasion has no year: ISO 8601's --MM-DD
            json.string("--" + isoDate(0, fields->month, fields->day).substr(5));
        else
            json.null();
        json.key("time");
        // An event counts as timed without a look at HasTime; the other kinds need the flag.
        const bool timed = fields && (r.kind == FindResult::Kind::Event || (fields->second & DateFlag::HasTime));
        timed ? json.string(hhmm(fields->hour, fields->minute)) : json.null();
        json.key("text").string(cp1252ToUtf8(r.message)).key("category");
        // An event has no category, so code and name are null rather than empty strings.
        r.kind == FindResult::Kind::Event ? json.null() : json.string(cp1252ToUtf8(std::string(1, r.category)));
        json.key("categoryName");
        r.kind == FindResult::Kind::Event ? json.null() : json.string(cp1252ToUtf8(r.occasionText));
        json.key("folder").string(folderName(sources, r.folderIndex)).endObject();
    }
    json.endArray();
    return json.text() + "\n";
}

std::string findText(const std::vector<FindResult> &results, const OccasionSources &sources)
{
    std::string out;
    for (const auto &r : results) {
        std::string date = r.kind == FindResult::Kind::Recurring ? "recurring" : cp1252ToUtf8(r.dateText);
        // Pads short dates to 11 characters to line up the texts: "recurring" has 9 and gets 2
        // spaces. A longer date is left whole and pushes its text to the right.
        if (date.size() < 11)
            date.append(11 - date.size(), ' ');
        out += date + "  " + cp1252ToUtf8(r.message) + "  (" + cp1252ToUtf8(r.occasionText) + ")";
        if (const auto folder = folderName(sources, r.folderIndex); !folder.empty())
            out += "  [" + folder + "]";
        out += "\n";
    }
    return out;
}

std::string exportJson(const OutputBuild &build, const YearEntries &entries, CategoryNameCache &names,
                       const OccasionSources &sources, int language)
{
    JsonWriter json;
    json.beginObject().key("year").number(build.plan.collect.year).key("months").beginArray();
    // Each planned month is written, with an empty entries array when nothing falls in it. The
    // month number indexes `entries` directly.
    for (const int m : build.plan.order) {
        json.beginObject()
            .key("month")
            .number(m)
            .key("name")
            .string(cp1252ToUtf8(MonthName(m, language)))
            .key("entries")
            .beginArray();
        for (const auto &e : entries[m]) {
            json.beginObject().key("date").string(isoDate(e.when.year, e.when.month, e.when.day)).key("time");
            e.hasTime ? json.string(hhmm(e.when.hour, e.when.minute)) : json.null();
            json.key("text")
                .string(cp1252ToUtf8(e.message))
                .key("category")
                .string(cp1252ToUtf8(std::string(1, e.category)))
                .key("categoryName")
                .string(cp1252ToUtf8(names.name(e.folderIndex, e.category)))
                .key("notify")
                .boolean(e.notify > 0)
                .key("folder")
                .string(folderName(sources, e.folderIndex))
                .endObject();
        }
        json.endArray().endObject();
    }
    json.endArray().endObject();
    return json.text() + "\n";
}

} // namespace

std::string runFindCommand(Registry &registry, const Clock &clock, const FindCommand &command)
{
    const auto settings = readUserSettings(registry, clock, command.userName);
    FindRequest request;
    request.sources = loadOccasionSources(command.userFolder);
    request.textUtf8 = command.textUtf8;
    request.firstYear = command.firstYear;
    request.lastYear = command.lastYear;
    request.options.matchCase = command.matchCase;
    request.options.wholeWord = command.wholeWord;
    request.dayFirst = settings.record.DateOrder == 1;
    request.use24Hour = settings.record.Use24HourTime != 0;
    FindProgress progress;
    // Left unset when the command wants no progress. The lambda holds `command` by reference,
    // which lasts as long as this call.
    if (command.progress)
        progress.status = [&](const std::string &status) { command.progress(cp1252ToUtf8(status)); };
    const auto results = findOccasions(registry, request, progress);
    // The same sources go to the rendering as to the search, because folderIndex is a position in
    // that list.
    return command.json ? findJson(results, request.sources) : findText(results, request.sources);
}

ExportOutcome runExportCommand(Registry &registry, const Clock &clock, const ExportCommand &command)
{
    const auto settings = readUserSettings(registry, clock, command.userName);
    const OutputOptions stored = loadOutputOptions(registry);
    OutputRequest request;
    request.sources = loadOccasionSources(command.userFolder);
    request.filter.birthdays = stored.birthdays;
    request.filter.anniversaries = stored.anniversaries;
    request.filter.meetings = stored.meetings;
    request.filter.special = stored.special;
    request.filter.others = stored.others;
    request.filter.notificationsOnly = stored.notificationsOnly;
    // An empty months text still counts as a selection; value_or covers the case where none was
    // given.
    request.selectMonths = command.months.has_value();
    request.monthsText = utf8ToCp1252(command.months.value_or(""));
    OutputLayout &layout = request.layout;
    // The year comes from the command, the column and display choices from the stored options, and
    // the time format, date order and language from the user's settings.
    layout.year = command.year;
    layout.columns = stored.columns.current;
    layout.displayYear = stored.displayYear;
    layout.displayMonths = stored.displayMonth;
    layout.defineColumns = stored.displayColumns;
    layout.use24Hour = settings.record.Use24HourTime != 0;
    layout.dayFirst = settings.record.DateOrder == 1;
    layout.language = settings.record.Language;
    layout.backgroundColor = stored.htmlBackground;
    layout.textColor = stored.htmlText;
    if (const auto now = epochToLocal(clock.now()))
        layout.today = DateFields{now->year, now->month, now->day, 0, 0, 0};

    ExportOutcome outcome;
    if (command.json) {
        // Just the plan is filled here: the JSON is written from the collected entries, and
        // build.bytes stays unused.
        OutputBuild build;
        build.plan = planOutput(request);
        if (!build.ok()) {
            outcome.error = cp1252ToUtf8(build.plan.message);
            return outcome;
        }
        // 13 slots let months 1 to 12 serve as indexes; slot 0 stands for no month.
        std::array<bool, 13> wanted{};
        for (const int m : build.plan.order)
            wanted[m] = true;
        const YearEntries entries = collectYear(build.plan.collect, wanted);
        CategoryNameCache names(registry, build.plan.collect.sources);
        outcome.bytes = exportJson(build, entries, names, request.sources, layout.language);
        return outcome;
    }
    // Not const, because the finished bytes are moved out below when they need no conversion.
    OutputBuild build = buildOutput(registry, request, command.html ? OutputFormat::Html : OutputFormat::Text);
    if (!build.ok()) {
        outcome.error = cp1252ToUtf8(build.plan.message);
        return outcome;
    }
    // HTML is ASCII by construction; so is most text, which then needs no copy.
    outcome.bytes = command.html || isAscii(build.bytes) ? std::move(build.bytes) : cp1252ToUtf8(build.bytes);
    return outcome;
}

} // namespace vt
