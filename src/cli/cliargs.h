#pragma once

// The command line taken apart: the subcommand, its positional arguments and
// its options, checked against what each subcommand accepts.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vt {

struct CliArgs {
    std::string command; // empty when none was given
    std::vector<std::string> positionals;
    std::map<std::string, std::string> values; // "--user" -> "anna"
    std::set<std::string> flags;               // "--json", ...

    bool has(const std::string &flag) const { return flags.count(flag) != 0; }
    std::optional<std::string> value(const std::string &option) const;
};

// Options go anywhere after the program name, as "--name value" or
// "--name=value"; "--" ends them, so a text may start with "-". Fills
// `error` and gives nullopt for an unknown option or a missing value.
std::optional<CliArgs> parseCliArgs(const std::vector<std::string> &args, std::string &error);

// The options each subcommand takes besides --user, --json, --help and
// --version; nullptr for an unknown subcommand.
const std::set<std::string> *optionsOf(const std::string &command);

} // namespace vt
