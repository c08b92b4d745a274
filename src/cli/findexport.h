#pragma once

// `vtcal find` and `vtcal export`: Find and the text and HTML output of the
// calendar over the user folder and its shared folders, with the options the
// calendar's dialogs keep and the user's date and time settings.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vt {

class Clock;
class Registry;

struct FindCommand {
    std::filesystem::path userFolder;
    std::string userName;
    std::string textUtf8;
    int firstYear = 0;
    int lastYear = 0;
    bool wholeWord = false;
    bool matchCase = false;
    bool json = false;
    // Called with the status line ("Searching in the year of 2005 ...").
    std::function<void(const std::string &statusUtf8)> progress;
};

// The results as lines or one JSON array (UTF-8). Every category and both
// the annual and the daily and weekly occasions are searched.
std::string runFindCommand(Registry &registry, const Clock &clock, const FindCommand &command);

struct ExportCommand {
    std::filesystem::path userFolder;
    std::string userName;
    int year = 0;
    std::optional<std::string> months; // a month list, "3,1"; all when none
    bool html = false;
    bool json = false;
};

struct ExportOutcome {
    std::string error; // the month list's message (UTF-8) when it was refused
    std::string bytes; // the text in UTF-8, the HTML in ASCII, or JSON
};

// The year's output with the columns, headers and category switches the
// output sheet stored last.
ExportOutcome runExportCommand(Registry &registry, const Clock &clock, const ExportCommand &command);

} // namespace vt
