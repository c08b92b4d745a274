/*
 * Loads one month page and writes it as JSON or plain text. readMonthPage gathers the user's
 * settings, shared folders and today's date into one request for the month loader; the two writers
 * then work from the finished page alone and read no files. Stored texts stay in Windows-1252
 * until the writers convert them to UTF-8.
 */
#include "cli/monthpage.h"

#include <cstdio>

#include "cli/json.h"
#include "cli/usersettings.h"
#include "platform/codepage.h"
#include "platform/dataroot.h"
#include "platform/fileio.h"
#include "platform/localtime.h"
#include "rules/names.h"
#include "settings/configfile.h"
#include "settings/configuration.h"
#include "settings/sharedfolders.h"
#include "settings/systemlook.h"

namespace vt {
namespace {

std::vector<SharedSource> sharedSources(const std::filesystem::path &userFolder)
{
    SharedFolderList shares;
    shares.load(userFolder);
    std::vector<SharedSource> out;
    // The index is zero-based for item and displayNameOf, while pathOf takes numbers from 1.
    for (int i = 0; i < shares.count(); ++i) {
        // A relative path would be read from wherever vtcal happens to run.
        std::filesystem::path path = shares.pathOf(i + 1, {});
        if (!path.is_absolute())
            path.clear();
        // Added even with an emptied path, so the folders after it keep their places in the list.
        out.push_back({std::move(path), shares.item(i)->canSave, shares.displayNameOf(i)});
    }
    return out;
}

// Pads with zeros to the ISO form: year 2005, month 3, day 1 gives 2005-03-01.
std::string dateText(const TileContent &t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year, t.month, t.day);
    return buf;
}

// On a page for March, a tile holding 1 April as a neighbour day gives false, and so does an empty
// tile.
bool inMonth(const TileContent &t, const MonthGrid &grid)
{
    return !t.empty() && !t.neighbour && t.month == grid.month;
}

// The holiday or sign name the tile shows; empty for none.
std::string holidayName(const TileContent &t)
{
    return t.mark.marked() ? t.mark.name : std::string();
}

// Trimmed while still in Windows-1252, then converted; both writers take their lines from here.
std::string lineText(const TileLine &line)
{
    return cp1252ToUtf8(trimmedName(line.displayText));
}

} // namespace

// The user name picks the settings and the folder picks the occasions, so both must belong to the
// same user.
MonthPage readMonthPage(Registry &registry, const Clock &clock, const MonthPageRequest &request)
{
    const ConfigFileContents settings = readUserSettings(registry, clock, request.userName);
    MonthRequest r;
    r.userFolder = request.userFolder;
    r.sharedFolders = sharedSources(request.userFolder);
    r.year = request.year;
    r.month = request.month;
    r.switches = monthSwitchesFrom(settings.record, settings.holidays);
    // When the time cannot be converted, r.today keeps its default and the month is still loaded.
    if (const auto now = epochToLocal(clock.now()))
        r.today = YearMonthDay{now->year, now->month, now->day};
    return MonthPage{loadMonth(r), settings.record.Language};
}

std::string monthPageJson(const MonthPage &page)
{
    const MonthGrid &grid = page.content.grid;
    JsonWriter json;
    json.beginObject()
        .key("year")
        .number(grid.year)
        .key("month")
        .number(grid.month)
        .key("weekStartDay")
        .number(grid.weekStartDay)
        .key("tiles")
        .beginArray();
    for (const TileContent &t : page.content.tiles) {
        json.beginObject().key("id").number(t.id).key("date");
        // Each branch writes exactly one value for the key left open on the line before; writing
        // none would leave the document broken.
        t.empty() ? json.null() : json.string(dateText(t));
        json.key("inMonth").boolean(inMonth(t, grid)).key("holiday");
        const std::string holiday = holidayName(t);
        holiday.empty() ? json.null() : json.string(cp1252ToUtf8(holiday));
        json.key("lines").beginArray();
        for (const TileLine &line : t.lines)
            json.string(lineText(line));
        json.endArray().endObject();
    }
    json.endArray().endObject();
    // The line end is part of the result, as it is in the text form, so the caller prints either
    // one without adding its own.
    return json.text() + "\n";
}

std::string monthPageText(const MonthPage &page)
{
    const MonthGrid &grid = page.content.grid;
    std::string out = cp1252ToUtf8(trimmedName(MonthName(grid.month, page.language))) + " " +
                      std::to_string(grid.year) + "\n";
    for (const TileContent &t : page.content.tiles) {
        out += std::to_string(t.id);
        // An empty tile has no date to write, but its id still gets a line, so every tile appears
        // in the output.
        if (t.empty()) {
            out += "  (empty)\n";
            continue;
        }
        out += "  " + dateText(t) + "  " + cp1252ToUtf8(tileAccessibleName(t, page.language));
        if (!inMonth(t, grid))
            out += "  (other month)";
        if (const std::string holiday = holidayName(t); !holiday.empty())
            out += "  [" + cp1252ToUtf8(holiday) + "]";
        out += "\n";
        for (const TileLine &line : t.lines)
            out += "      " + lineText(line) + "\n";
    }
    return out;
}

} // namespace vt
