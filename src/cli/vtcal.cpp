/*
 * Turns the command line into one subcommand run and an exit code. runVtcal parses and checks the
 * options, then prepares the data folder and the registry, and hands both to a Session whose
 * method for the command does the rest. Most of those methods follow one path: check the
 * arguments, find the user and folder, call the module that does the work, and print the result.
 * Results go to `out` and messages to `err`, so output can be piped. Texts are held in
 * Windows-1252 and converted to UTF-8 for printing.
 */
#include "cli/vtcal.h"

#include <cstdio>
#include <ostream>

#include "cli/addoccasion.h"
#include "cli/cliargs.h"
#include "cli/daylisting.h"
#include "cli/duelisting.h"
#include "cli/findexport.h"
#include "cli/icscommands.h"
#include "cli/json.h"
#include "cli/monthpage.h"
#include "cli/synccommand.h"
#include "output/findoccasions.h"
#include "output/outputjob.h"
#include "platform/codepage.h"
#include "platform/dataroot.h"
#include "platform/localtime.h"
#include "platform/registry.h"
#include "platform/version.h"
#include "plugin/occasionbridge.h"
#include "plugin/userbridge.h"
#include "settings/configuration.h"
#include "settings/registrylayout.h"
#include "settings/username.h"
#include "store/categories.h"

namespace vt {
namespace {

// This text is just printed. Which options a command accepts is decided by optionsOf in runVtcal,
// so a new option has to be added in both places.
constexpr const char *kHelp = R"(Usage: vtcal [OPTIONS] COMMAND [ARGUMENTS]

Reads and writes the occasions of Vantorel Calendar, in the same data folder
as the calendar itself.

Commands:
  day YYYY-MM-DD          every occasion of the day, from the user folder and
                          each shared folder, with recurring occasions and events
  month YYYY-MM           the month page as the calendar shows it: each of its
                          37 tiles with its date, holiday or sign, and lines
  due [--at "YYYY-MM-DD HH:MM"] [--mark]
                          what the calendar would announce at that moment (now
                          by default); with --mark it is marked as announced,
                          without it nothing changes
  add DATE [TIME] TEXT [--category CODE] [--yearly | --monthly]
                       [--advance N(m|h|d)] [--years N]
                          adds an occasion and tells a running calendar
  export --format ics [-o FILE] [--shared]
                          writes every occasion of the user folder (with
                          --shared, of the shared folders too) as iCalendar,
                          to FILE or to the standard output
  import FILE.ics [--first-only]
                          adds the events of an iCalendar file that the user
                          folder lacks and reports what no kind of occasion
                          holds (with --first-only: imports its first
                          occurrence); importing a file twice adds nothing
  sync [--url URL --login NAME] [--password-file FILE]
                          two-way sync with the user's CalDAV calendar;
                          --url and --login set the account; the password
                          comes from the desktop's password store, or from
                          FILE, which only its owner may read (chmod 600)
  find TEXT [--from YEAR] [--to YEAR] [--whole-word] [--match-case]
                          occasions whose message holds TEXT: one-time ones of
                          the years (1997 to ten years ahead by default),
                          annual, recurring, daily and weekly ones
  export --year YEAR [--months LIST] --format text|html [-o FILE]
                          the year's occasions month by month as the calendar's
                          output writes them (LIST: months as "3,1"); to FILE,
                          else to standard output

Options:
  --user NAME   the calendar user (default: the calendar's current user)
  --json        print one JSON document
  --help        show this help
  --version     show the version

Exit codes: 0 success, 1 error, 2 usage error.
)";

// Pads but does not cut: 7 gives 07, and 123 would stay 123.
std::string twoDigits(int v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// The year is padded to four digits, so year 5 gives 0005-03-01 and dates sort as text.
std::string dateText(int y, int m, int d)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return buf;
}

// Hour 9 and minute 5 give 09:05. For valid times the result is five characters wide, and the
// listings rely on that when they put five blanks in place of a missing time.
std::string timeText(int h, int m)
{
    return twoDigits(h) + ":" + twoDigits(m);
}

// What one command run works with. It holds references, so the arguments, streams, clock and
// registry must outlive it; runVtcal keeps them for the whole call. The command methods return the
// exit code, while the helpers that look up the user pass it back through a parameter.
struct Session {
    const CliArgs &args;
    std::ostream &out;
    std::ostream &err;
    const Clock &clock;
    Registry &registry;
    // Read by find alone, to decide whether progress may be drawn.
    bool errIsTerminal = false;

    // For mistakes in what was typed: adds the hint to the help and gives the usage code, which
    // callers return directly.
    int usage(const std::string &message)
    {
        err << "vtcal: " << message << "\nTry 'vtcal --help'.\n";
        return ExitCode::Usage;
    }

    // For a correct command that could not be carried out, so it gives no hint to the help.
    int failure(const std::string &message)
    {
        err << "vtcal: " << message << "\n";
        return ExitCode::Error;
    }

    // The user the command works for, as the registry spells it; the
    // calendar's current user unless --user names one.
    std::optional<std::string> userName(int &exitCode)
    {
        const auto given = args.value("--user");
        if (!given)
            return bridgeCurrentUser(registry);
        // Compared and looked up in Windows-1252, so the UTF-8 argument is converted first. The
        // messages below print it as it was given.
        const std::string name = utf8ToCp1252(*given);
        // The default user is accepted here, before the name and registry checks, so it works
        // without a registry key of its own.
        if (name == kDefaultUserName)
            return name;
        // Checked before the name becomes part of a registry path in the next step.
        if (!isValidUserName(name)) {
            exitCode = usage("not a valid user name: " + *given);
            return std::nullopt;
        }
        // A mistyped name would otherwise make a new, empty user.
        if (!registry.open(RegRoot::Machine, userKeyPath(name), RegKey::Access::Read)) {
            exitCode = failure("no calendar user is called " + *given);
            return std::nullopt;
        }
        return name;
    }

    // A relative folder is refused like a missing one, because it would be resolved against
    // whatever directory vtcal was started in.
    std::optional<std::filesystem::path> userFolder(const std::string &name, int &exitCode)
    {
        const auto folder = bridgeUserPath(registry, name);
        if (!folder || folder->empty() || std::filesystem::path(*folder).is_relative()) {
            exitCode = failure("the folder of user " + cp1252ToUtf8(name) + " is not known");
            return std::nullopt;
        }
        return std::filesystem::path(*folder);
    }

    // The name selects the settings and the folder the occasions; they are kept together so a
    // command cannot mix two users.
    struct UserTarget {
        std::string name;
        std::filesystem::path folder;
    };

    // The user a command works for and that user's folder; on failure the
    // message is written and exitCode set.
    std::optional<UserTarget> userTarget(int &exitCode)
    {
        const auto name = userName(exitCode);
        // The folder is looked up only once there is a name, so a refused user gives one message
        // and not two.
        const auto folder = name ? userFolder(*name, exitCode) : std::nullopt;
        if (!folder)
            return std::nullopt;
        return UserTarget{*name, *folder};
    }

    // Lists one day. The date is checked before the user is looked up, so a typing error is
    // reported without touching the user's data.
    int day()
    {
        if (args.positionals.size() != 1)
            return usage("day takes one date, YYYY-MM-DD");
        const auto date = parseCliDate(args.positionals[0]);
        // Year 0 is refused here even if the parser lets it through, as in 0000-01-01.
        if (!date || date->year < 1)
            return usage("not a date: " + args.positionals[0] + " (use YYYY-MM-DD)");
        int code = ExitCode::Ok;
        const auto user = userTarget(code);
        if (!user)
            return code;
        const auto items = listDay(registry, user->folder, date->year, date->month, date->day);
        const std::string day = dateText(date->year, date->month, date->day);
        // JSON prints an array even when the day has nothing, so a script can always parse the
        // output; the plain listing prints nothing then.
        if (args.has("--json")) {
            JsonWriter json;
            json.beginArray();
            for (const auto &item : items) {
                json.beginObject().key("date").string(day).key("time");
                // An occasion without a time gives null rather than 00:00, which would be a real
                // time.
                item.hour ? json.string(timeText(*item.hour, item.minute)) : json.null();
                json.key("text").string(cp1252ToUtf8(item.text)).key("category");
                // The category is a single Windows-1252 byte. It is made a string of length one
                // for the conversion, since it may need several bytes in UTF-8.
                item.category ? json.string(cp1252ToUtf8(std::string(1, *item.category))) : json.null();
                json.key("categoryName");
                item.category ? json.string(cp1252ToUtf8(item.categoryName)) : json.null();
                json.key("source").string(item.source).key("folder").string(cp1252ToUtf8(item.folder));
                json.endObject();
            }
            json.endArray();
            out << json.text() << "\n";
            return ExitCode::Ok;
        }
        for (const auto &item : items) {
            // Five blanks stand in for a missing time, so the texts start in the same column.
            out << (item.hour ? timeText(*item.hour, item.minute) : std::string(5, ' ')) << "  "
                << cp1252ToUtf8(item.text);
            // An item without a category is shown as an event with its source, matching the null
            // category in the JSON form.
            if (item.category)
                out << "  (" << cp1252ToUtf8(item.categoryName) << ")";
            else
                out << "  (" << item.source << " event)";
            if (!item.folder.empty())
                out << "  [" << cp1252ToUtf8(item.folder) << "]";
            out << "\n";
        }
        return ExitCode::Ok;
    }

    // Prints one month page. The year limits are the calendar's own and are named in the message,
    // since a well-formed month can still lie outside them.
    int month()
    {
        if (args.positionals.size() != 1)
            return usage("month takes one month, YYYY-MM");
        const auto month = parseCliMonth(args.positionals[0]);
        // The years the calendar shows.
        if (!month || month->year < kMinDisplayedYear || month->year > kMaxDisplayedYear)
            return usage("not a month: " + args.positionals[0] + " (use YYYY-MM, a month of the years " +
                         std::to_string(kMinDisplayedYear) + " to " + std::to_string(kMaxDisplayedYear) + ")");
        int code = ExitCode::Ok;
        const auto user = userTarget(code);
        if (!user)
            return code;
        const MonthPage page = readMonthPage(registry, clock,
                                             MonthPageRequest{user->folder, user->name, month->year, month->month});
        // No line end is added, because both forms already finish with one.
        out << (args.has("--json") ? monthPageJson(page) : monthPageText(page));
        return ExitCode::Ok;
    }

    // Lists what is due at one moment: now, or the local time given with --at. The moment is
    // settled before the user is looked up, so a badly written --at changes nothing even together
    // with --mark.
    int due()
    {
        if (!args.positionals.empty())
            return usage("due takes no arguments but its options");
        std::int64_t moment = clock.now();
        if (const auto at = args.value("--at")) {
            // The fixed length and the blank at index 10 split the text: in "2005-03-01 09:30" the
            // date is the first 10 characters and the time starts at 11. Each step runs only if
            // the one before gave a value, so any failure ends as an empty epoch and one message.
            const auto date = at->size() == 16 && (*at)[10] == ' ' ? parseCliDate(at->substr(0, 10)) : std::nullopt;
            const auto time = date ? parseCliTime(at->substr(11)) : std::nullopt;
            const auto epoch = time ? localToEpoch(
                                          LocalFields{date->year, date->month, date->day, time->hour, time->minute, 0})
                                    : std::nullopt;
            if (!epoch)
                return usage("--at takes \"YYYY-MM-DD HH:MM\"");
            moment = *epoch;
        }
        int code = ExitCode::Ok;
        const auto user = userTarget(code);
        if (!user)
            return code;
        // With --mark this call also records the items as announced, before they are printed
        // below.
        const auto result = listDue(registry, DueRequest{user->folder, user->name, moment, args.has("--mark")});
        if (!result.ok)
            return failure(result.error);
        if (args.has("--json")) {
            JsonWriter json;
            json.beginArray();
            for (const auto &item : result.items) {
                json.beginObject()
                    .key("caption")
                    .string(cp1252ToUtf8(item.caption))
                    .key("text")
                    .string(cp1252ToUtf8(item.text))
                    .key("date")
                    .string(dateText(item.date.year, item.date.month, item.date.day))
                    .key("time");
                // The date is present in either case, so hasTime has to be asked before hour and
                // minute are used.
                item.hasTime ? json.string(timeText(item.date.hour, item.date.minute)) : json.null();
                json.key("advance").boolean(item.advance).endObject();
            }
            json.endArray();
            out << json.text() << "\n";
            return ExitCode::Ok;
        }
        for (const auto &item : result.items) {
            out << dateText(item.date.year, item.date.month, item.date.day) << " "
                << (item.hasTime ? timeText(item.date.hour, item.date.minute) : std::string(5, ' ')) << "  "
                << cp1252ToUtf8(item.caption) << ": " << cp1252ToUtf8(item.text) << "\n";
        }
        return ExitCode::Ok;
    }

    // Builds the occasion from the arguments first and stores it last, so a usage error or an
    // unknown user leaves the files as they were. It prints nothing on success.
    int add()
    {
        std::string error;
        const auto occasion = buildNewOccasion(args, clock, error);
        if (!occasion)
            return usage(error);
        int code = ExitCode::Ok;
        // Only the name is needed here, since the bridge call takes the user's name and not a
        // folder.
        const auto name = userName(code);
        if (!name)
            return code;
        if (!bridgeAppendOccasion(registry, occasion->record, occasion->annual, *name, true))
            return failure("the occasion could not be saved (is the user folder writable?)");
        return ExitCode::Ok;
    }

    // export and import of iCalendar files (icscommands.h).
    int exchange()
    {
        const bool isExport = args.command == "export";
        // A missing --format also compares unequal to "ics", so it is refused together with other
        // formats.
        if (isExport && args.value("--format") != "ics")
            return usage("export takes --format ics");
        int code = ExitCode::Ok;
        const auto user = userTarget(code);
        if (!user)
            return code;
        // Both functions check the positional arguments themselves, so that check comes after the
        // user lookup, unlike in the other commands.
        return isExport ? runIcsExport(registry, args, user->folder, out, err, clock)
                        : runIcsImport(registry, args, user->folder, out, err, clock);
    }

    // The account options are checked inside runSync, so an unknown user is reported before a
    // mistake in --url or --login.
    int sync()
    {
        int code = ExitCode::Ok;
        const auto user = userTarget(code);
        return user ? runSync(registry, args, user->name, user->folder, out, err, clock) : code;
    }

    // Searches the years from --from to --to for one text. A text of several words must arrive as
    // one argument, so it has to be quoted in a shell.
    int find()
    {
        if (args.positionals.size() != 1)
            return usage("find takes one text to look for");
        const auto now = epochToLocal(clock.now());
        // If the local time cannot be worked out, 2000 stands in and the default range ends in
        // 2010.
        const int thisYear = now ? now->year : 2000;
        // The years of the Find dialog's lists unless given; the same rules
        // as its year boxes ("05" is 2005).
        const std::string from = args.value("--from").value_or("1997");
        // The defaults are made as strings so that they pass through the same year check as typed
        // values. In 2005 this gives "2015".
        const std::string to = args.value("--to").value_or(std::to_string(thisYear + 10));
        const FindYears years = checkFindYears(from, to);
        if (!years.ok)
            return usage(years.message + " (--from " + from + " --to " + to + ")");
        int code = ExitCode::Ok;
        const auto user = userTarget(code);
        if (!user)
            return code;
        // The values are matched to FindCommand's fields by position, so a field added or moved
        // there must be changed here too. The last one leaves the progress callback empty, which
        // means no status is shown.
        FindCommand command{user->folder,
                            user->name,
                            args.positionals[0],
                            years.first,
                            years.last,
                            args.has("--whole-word"),
                            args.has("--match-case"),
                            args.has("--json"),
                            {}};
        // Work over many years shows where it is, on a terminal only.
        const bool showProgress = errIsTerminal && years.last > years.first;
        // Each status overwrites the one before: \r returns to the start of the line and the
        // escape sequence erases it. The flush is needed because no line end follows.
        if (showProgress)
            command.progress = [this](const std::string &status) { err << "\r\033[K" << status << std::flush; };
        const std::string text = runFindCommand(registry, clock, command);
        if (showProgress)
            err << "\r\033[K" << std::flush;
        // Printed after the status line has been wiped, or the first result would follow it on the
        // same terminal line.
        out << text;
        return ExitCode::Ok;
    }

    // Writes a year's occasions as text, HTML or JSON. It serves the export forms other than
    // iCalendar, which runVtcal sends to exchange() first.
    int exportYear()
    {
        if (!args.positionals.empty())
            return usage("export takes no arguments but its options");
        const auto yearText = args.value("--year");
        if (!yearText)
            return usage("export needs --year YEAR");
        int year = 0;
        // The order of the tests matters: with one to four digits assured, std::stoi can neither
        // throw nor overflow. The year is assigned inside the condition, so "0000" becomes 0 and
        // is refused. "05" means year 5 here, not 2005 as in find.
        if (yearText->empty() || yearText->size() > 4 ||
            yearText->find_first_not_of("0123456789") != std::string::npos || (year = std::stoi(*yearText)) < 1)
            return usage("not a year: " + *yearText + " (use 1 to 9999)");
        const auto format = args.value("--format");
        const bool json = args.has("--json");
        // With --json the format may be left out, since the output is JSON in any case.
        if (!json && (!format || (*format != "text" && *format != "html")))
            return usage("export needs --format text or --format html");
        int code = ExitCode::Ok;
        const auto user = userTarget(code);
        if (!user)
            return code;
        // The format is tested for presence before it is compared, because --json allows it to be
        // missing. An absent --months is passed on as no value, which means all months.
        const ExportCommand command{user->folder, user->name, year, args.value("--months"), format && *format == "html",
                                    json};
        const ExportOutcome outcome = runExportCommand(registry, clock, command);
        // The error is about the month list the user typed, so it counts as a usage error and the
        // list is repeated in the message.
        if (!outcome.error.empty())
            return usage(outcome.error + " (--months " + command.months.value_or("") + ")");
        // "-" stands for standard output, the same as leaving the option out.
        if (const auto file = args.value("--output"); file && *file != "-") {
            // An empty string means success here; otherwise it is the message to show.
            const std::string error = writeOutputFile(std::filesystem::path(*file), outcome.bytes);
            if (!error.empty())
                return failure(error);
            return ExitCode::Ok;
        }
        out << outcome.bytes;
        return ExitCode::Ok;
    }
};

} // namespace

// Runs one command line from start to end. Everything that can be judged from the arguments alone
// comes first; the disk is touched after that.
int runVtcal(const std::vector<std::string> &argv, std::ostream &out, std::ostream &err, const Clock &clock,
             bool errIsTerminal)
{
    std::string error;
    const auto args = parseCliArgs(argv, error);
    if (!args) {
        err << "vtcal: " << error << "\nTry 'vtcal --help'.\n";
        return ExitCode::Usage;
    }
    // Comes before the command is looked at, so --help works without a command and with an unknown
    // one. A line that cannot be parsed has already been refused above.
    if (args->has("--help")) {
        out << kHelp;
        return ExitCode::Ok;
    }
    if (args->has("--version")) {
        out << "vtcal " << kVersionText << "\n";
        return ExitCode::Ok;
    }
    if (args->command.empty()) {
        err << "vtcal: no command given\nTry 'vtcal --help'.\n";
        return ExitCode::Usage;
    }
    // A null result means the command is not known; otherwise it points to the options and flags
    // that the command takes.
    const auto *allowed = optionsOf(args->command);
    if (!allowed) {
        err << "vtcal: unknown command " << args->command << "\nTry 'vtcal --help'.\n";
        return ExitCode::Usage;
    }
    // An option the command does not take is refused instead of ignored, so a misplaced one cannot
    // go unnoticed. --user is allowed for every command.
    for (const auto &[option, value] : args->values) {
        if (option != "--user" && !allowed->count(option)) {
            err << "vtcal: " << args->command << " does not take " << option << "\nTry 'vtcal --help'.\n";
            return ExitCode::Usage;
        }
    }
    // The same check for options without a value, where --json is the one allowed for every
    // command.
    for (const auto &flag : args->flags) {
        if (flag != "--json" && !allowed->count(flag)) {
            err << "vtcal: " << args->command << " does not take " << flag << "\nTry 'vtcal --help'.\n";
            return ExitCode::Usage;
        }
    }

    // Reached only with an accepted command line, so help, version and usage errors found above do
    // not create the data folder. An empty result means it could not be made.
    if (ensureDataRoot().empty()) {
        err << "vtcal: the data folder " << dataRoot().string() << " cannot be made\n";
        return ExitCode::Error;
    }
    // Must live as long as the session below, which keeps a reference to it.
    Registry registry(Registry::defaultFile());
    if (!registry.isOpen()) {
        err << "vtcal: the settings store " << Registry::defaultFile().string() << " cannot be opened\n";
        return ExitCode::Error;
    }
    Session session{*args, out, err, clock, registry, errIsTerminal};
    if (args->command == "day")
        return session.day();
    if (args->command == "month")
        return session.month();
    if (args->command == "due")
        return session.due();
    // Stands before the plain export test further down, which would otherwise catch the iCalendar
    // form too. "export --year 2005 --format html" fails this test and goes on to exportYear.
    if ((args->command == "export" && args->value("--format") == "ics") || args->command == "import")
        return session.exchange();
    if (args->command == "sync")
        return session.sync();
    if (args->command == "find")
        return session.find();
    if (args->command == "export")
        return session.exportYear();
    // What is left must be add, because unknown commands were refused above. A command made known
    // to optionsOf without a test here would end up adding an occasion.
    return session.add();
}

} // namespace vt
