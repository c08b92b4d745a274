#include "settings/autostart.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/fileio.h"

namespace vt {
namespace {

// The Exec key of a desktop entry: the program quoted as one argument. Inside
// the quotes ", `, $ and \ take a backslash; the value as a whole then escapes
// each backslash once more, and % is doubled because it starts a field code.
std::string execValue(const std::string &program)
{
    std::string quoted = "\"";
    for (const char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string out;
    for (const char c : quoted) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '%')
            out += "%%";
        else
            out += c;
    }
    return out;
}

} // namespace

std::filesystem::path defaultAutostartFolder()
{
    if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "autostart";
    const char *home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/") / ".config" / "autostart";
}

std::filesystem::path autostartEntryPath(const std::filesystem::path &folder)
{
    return folder / "vantorel-calendar.desktop";
}

bool writeAutostartEntry(const std::filesystem::path &folder, const std::filesystem::path &executable)
{
    const std::string program = executable.string();
    for (const char c : program)
        if (c == '\n' || c == '\r' || c == '\0')
            return false;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string entry = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=Vantorel Calendar\n"
                              "Exec=" +
                              execValue(program) +
                              "\n"
                              "Terminal=false\n"
                              "X-GNOME-Autostart-enabled=true\n";
    return writeFileAtomically(autostartEntryPath(folder), entry);
}

bool removeAutostartEntry(const std::filesystem::path &folder)
{
    std::error_code ec;
    std::filesystem::remove(autostartEntryPath(folder), ec);
    return !std::filesystem::exists(autostartEntryPath(folder), ec);
}

} // namespace vt
