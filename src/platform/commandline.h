#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// Splits a command line into words the way a POSIX shell does, without any
// expansion: blanks separate words; '...' keeps everything literally; "..."
// keeps everything but \" \\ \$ \` which lose their backslash; a backslash
// outside quotes makes the next character literal. nullopt for an unclosed
// quote.
std::optional<std::vector<std::string>> splitCommandLine(std::string_view text);

// A program name as the shell would find it: a name with a '/' is taken as
// it is, a bare name is looked up in $PATH. nullopt when there is no such
// executable file.
std::optional<std::filesystem::path> findProgram(std::string_view name);

// What to start for a registered command or a scheduled program: the text is
// run whole when it names an existing file (paths may hold blanks); otherwise
// it is split into program and arguments. Extra arguments are appended.
struct ProgramInvocation {
    std::string program;
    std::vector<std::string> arguments;
};
std::optional<ProgramInvocation> parseCommand(std::string_view command, std::string_view extraArguments = {});

} // namespace vt
