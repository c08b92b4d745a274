#include "platform/dataroot.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace vt {
namespace {

std::filesystem::path fromEnv(const char *name)
{
    const char *v = std::getenv(name);
    if (v && *v)
        return std::filesystem::path(v);
    return {};
}

std::filesystem::path homeFolder()
{
    auto home = fromEnv("HOME");
    if (!home.empty())
        return home;
    if (const passwd *pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/tmp";
}

// A relative $VANTOREL_HOME counts from the working directory of the moment it
// is first read. The calendar then makes the data root its working directory,
// so the variable is rewritten to the absolute folder at once: later reads,
// and the programs it starts, keep meaning the same folder.
std::filesystem::path pinnedHome(std::filesystem::path home)
{
    if (home.is_absolute())
        return home;
    std::error_code ec;
    auto absolute = std::filesystem::absolute(home, ec);
    if (ec)
        return home;
    absolute = absolute.lexically_normal();
    if (!absolute.has_filename()) // "vt/" names the same folder as "vt"
        absolute = absolute.parent_path();
    ::setenv("VANTOREL_HOME", absolute.c_str(), 1);
    return absolute;
}

} // namespace

std::filesystem::path dataRoot()
{
    if (auto p = fromEnv("VANTOREL_HOME"); !p.empty())
        return pinnedHome(std::move(p));
    auto xdg = fromEnv("XDG_DATA_HOME");
    // The XDG rules ignore a relative path in this variable.
    if (xdg.empty() || xdg.is_relative())
        xdg = homeFolder() / ".local" / "share";
    return xdg / "vantorel-calendar";
}

std::filesystem::path ensureDataRoot()
{
    const auto root = dataRoot();
    std::error_code ec;
    if (std::filesystem::is_directory(root, ec))
        return root;
    std::filesystem::create_directories(root, ec);
    if (ec || !std::filesystem::is_directory(root, ec))
        return {};
    ::chmod(root.c_str(), 0700);
    return root;
}

} // namespace vt
