/*
 * Sorts raw arguments into a command, positionals, flags and valued options in one pass from left
 * to right. The first plain argument becomes the command, so the program name must not be in the
 * list. The parser checks that an option exists and whether it takes a value; which options suit a
 * subcommand is a separate lookup through optionsOf.
 */
#include "cli/cliargs.h"

namespace vt {
namespace {

const std::set<std::string> kValueOptions = {"--user",  "--at",   "--category", "--advance", "--years",
                                             "--from",  "--to",   "--year",     "--months",  "--format",
                                             "--output", "--url", "--login",    "--password-file"};
const std::set<std::string> kFlagOptions = {"--json",    "--help",       "--version",    "--mark",   "--yearly",
                                            "--monthly", "--whole-word", "--match-case", "--shared", "--first-only"};

} // namespace

std::optional<std::string> CliArgs::value(const std::string &option) const
{
    // nullopt means the option was not given; `--url=` gives an empty string instead.
    const auto it = values.find(option);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::optional<CliArgs> parseCliArgs(const std::vector<std::string> &args, std::string &error)
{
    CliArgs out;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is too short to be an option and counts as plain.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (out.command.empty())
                out.command = arg;
            else
                out.positionals.push_back(arg);
            continue;
        }
        // The short forms are rewritten before the lookup and match as whole arguments, so -ofile
        // is unknown.
        if (arg == "-h")
            arg = "--help";
        else if (arg == "-o")
            arg = "--output";
        std::optional<std::string> inlineValue;
        // The cut is at the first '=', so --url=a=b has the value a=b.
        if (const auto eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
            inlineValue = arg.substr(eq + 1);
            arg.resize(eq);
        }
        if (kFlagOptions.count(arg)) {
            if (inlineValue) {
                error = "option " + arg + " takes no value";
                return std::nullopt;
            }
            out.flags.insert(arg);
        } else if (kValueOptions.count(arg)) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    error = "option " + arg + " needs a value";
                    return std::nullopt;
                }
                // The next argument is taken as it is, even with a leading '-', and stepping i
                // keeps the loop from reading it again.
                inlineValue = args[++i];
            }
            // A repeated option keeps its last value.
            out.values[arg] = *inlineValue;
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    return out;
}

const std::set<std::string> *optionsOf(const std::string &command)
{
    // Static, because the returned pointer refers into the table. An empty set is a known command
    // without options of its own.
    static const std::map<std::string, std::set<std::string>> kOptions = {
        {"day", {}},
        {"month", {}},
        {"due", {"--at", "--mark"}},
        {"add", {"--category", "--yearly", "--monthly", "--advance", "--years"}},
        {"find", {"--from", "--to", "--whole-word", "--match-case"}},
        {"export", {"--year", "--months", "--format", "--output", "--shared"}},
        {"import", {"--first-only"}},
        {"sync", {"--url", "--login", "--password-file"}},
    };
    const auto it = kOptions.find(command);
    return it == kOptions.end() ? nullptr : &it->second;
}

} // namespace vt
