/*
 * Finds the folder it runs from, copies the values of a registry text file there into the registry
 * store, and launches the installer beside it. The import's result is not looked at, so the
 * installer is started even when nothing was written.
 */
#include "setup/setupstub.h"

#include <sstream>
#include <string>
#include <system_error>

#include <spawn.h>
#include <sys/types.h>

#include "platform/dataroot.h"
#include "platform/fileio.h"
#include "platform/registry.h"
#include "setup/regfile.h"

extern char **environ;

namespace vt {

std::filesystem::path executableFolder()
{
    std::error_code ec;
    // On Linux this link names the running binary, whatever the current folder or argv[0] is.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path())
        return exe.parent_path();
    auto cwd = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path(".") : cwd;
}

std::size_t importSetupRegFile(const std::filesystem::path &folder)
{
    const auto bytes = readWholeFile(folder / kSetupRegFileName);
    if (!bytes)
        return 0;
    std::istringstream in(*bytes);
    const auto file = RegFile::read(in);
    if (!file)
        return 0;
    // The data root must exist before the registry store is opened.
    if (ensureDataRoot().empty())
        return 0;
    Registry registry(Registry::defaultFile());
    return file->writeTo(registry);
}

bool startDetached(const std::filesystem::path &program)
{
    // A non-const copy, because argv needs writable char pointers; it must live until the spawn
    // call returns.
    std::string path = program.string();
    char *argv[] = {path.data(), nullptr};
    pid_t pid = 0;
    // Not reaped: the stub ends right after, and the installer outlives it.
    return ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) == 0;
}

void runSetupStub()
{
    const auto folder = executableFolder();
    importSetupRegFile(folder);
    startDetached(folder / kInstallerName);
}

} // namespace vt
