/*
 * Turns command text into a program with its arguments, and finds programs on the search path.
 * parseCommand takes text that names an existing path whole and otherwise relies on
 * splitCommandLine, a small state machine over the kind of quote it is in. findProgram stands
 * apart: parseCommand does not call it, so its result says nothing about whether the program can
 * be run.
 */
#include "platform/commandline.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace vt {

std::optional<std::vector<std::string>> splitCommandLine(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word being non-empty so that an empty quoted word counts: '' sets this at
    // the opening quote and yields an empty argument.
    bool inWord = false;
    enum class Quote { None, Single, Double } quote = Quote::None;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (quote) {
        case Quote::Single:
            if (c == '\'')
                quote = Quote::None;
            else
                word.push_back(c);
            break;
        case Quote::Double:
            if (c == '"') {
                quote = Quote::None;
            } else if (c == '\\' && i + 1 < text.size() &&
                       (text[i + 1] == '"' || text[i + 1] == '\\' || text[i + 1] == '$' || text[i + 1] == '`')) {
                word.push_back(text[++i]);
            } else {
                word.push_back(c);
            }
            break;
        case Quote::None:
            if (c == ' ' || c == '\t' || c == '\n') {
                if (inWord)
                    words.push_back(std::move(word));
                // A moved-from string has an unspecified value; clear() is what makes word empty
                // for the next one.
                word.clear();
                inWord = false;
                break;
            }
            inWord = true;
            // Quotes change only the state and do not end the word, so a"b c"d is the single word
            // ab cd. A backslash at the very end of the text has nothing to escape and is kept.
            if (c == '\'')
                quote = Quote::Single;
            else if (c == '"')
                quote = Quote::Double;
            else if (c == '\\' && i + 1 < text.size())
                word.push_back(text[++i]);
            else
                word.push_back(c);
            break;
        }
    }
    if (quote != Quote::None)
        return std::nullopt;
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

std::optional<std::filesystem::path> findProgram(std::string_view name)
{
    if (name.empty())
        return std::nullopt;
    auto executable = [](const std::filesystem::path &p) {
        std::error_code ec;
        // Folders usually pass the X_OK test as well, so the file type is checked first.
        return std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
    };
    if (name.find('/') != std::string_view::npos) {
        if (executable(std::filesystem::path(name)))
            return std::filesystem::path(name);
        return std::nullopt;
    }
    const char *path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const auto colon = dirs.find(':');
        const auto dir = dirs.substr(0, colon);
        // An empty entry in the list, as between the colons of /bin::/usr/bin, means the current
        // directory.
        const auto candidate = std::filesystem::path(dir.empty() ? "." : std::string(dir)) / std::string(name);
        if (executable(candidate))
            return candidate;
        if (colon == std::string_view::npos)
            break;
        dirs.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

std::optional<ProgramInvocation> parseCommand(std::string_view command, std::string_view extraArguments)
{
    ProgramInvocation inv;
    std::error_code ec;
    // Tested before any splitting, so an existing /opt/My App/run stays one program name.
    if (!command.empty() && std::filesystem::exists(std::filesystem::path(command), ec)) {
        inv.program = std::string(command);
    } else {
        auto words = splitCommandLine(command);
        // Text of nothing but blanks splits into zero words, which leaves no program to name.
        if (!words || words->empty())
            return std::nullopt;
        inv.program = words->front();
        inv.arguments.assign(words->begin() + 1, words->end());
    }
    if (!extraArguments.empty()) {
        auto extra = splitCommandLine(extraArguments);
        if (!extra)
            return std::nullopt;
        inv.arguments.insert(inv.arguments.end(), extra->begin(), extra->end());
    }
    return inv;
}

} // namespace vt
