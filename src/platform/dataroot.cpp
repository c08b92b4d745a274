#include "platform/dataroot.h"

#include <cstdlib>
#include <system_error>
#include <pwd.h>
#include <sys/stat.h>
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

} // namespace

std::filesystem::path dataRoot()
{
    if (auto p = fromEnv("VANTOREL_HOME"); !p.empty())
        return p;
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
