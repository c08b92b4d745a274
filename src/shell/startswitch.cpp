#include "shell/startswitch.h"

#include <algorithm>
#include <thread>

#include "platform/log.h"
#include "platform/mailbox.h"

namespace vt {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

bool hasSwitch(const std::vector<std::string> &arguments, std::string_view name)
{
    return std::any_of(arguments.begin(), arguments.end(),
                       [name](const std::string &a) { return equalsIgnoringCase(a, name); });
}

bool isUninstallFile(const std::filesystem::path &name)
{
    const std::string ext = name.extension().string();
    const std::string file = name.filename().string();
    // Extensions and names as the installer wrote them; Linux names are
    // case-sensitive, so only these spellings are ours.
    return ext == ".vdb" || ext == ".idx" || ext == ".cfg" || file == "vtcal.htm" || file == "vtcal.txt";
}

} // namespace

StartSwitch findStartSwitch(const std::vector<std::string> &arguments)
{
    if (hasSwitch(arguments, "--version"))
        return StartSwitch::Version;
    if (hasSwitch(arguments, "/regserver"))
        return StartSwitch::RegServer;
    if (hasSwitch(arguments, "/service"))
        return StartSwitch::Service;
    if (hasSwitch(arguments, "/unregserver"))
        return StartSwitch::UnregServer;
    return StartSwitch::None;
}

std::vector<std::filesystem::path> deleteUninstallFiles(const std::filesystem::path &dataRoot)
{
    std::vector<std::filesystem::path> deleted;
    std::error_code ec;
    std::filesystem::directory_iterator it(dataRoot, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const auto &entry = *it;
        std::error_code typeEc;
        // Regular files only: a folder named "x.vdb" or a link pointing out
        // of the data root is not ours to remove.
        if (!entry.is_regular_file(typeEc) || entry.is_symlink(typeEc) || !isUninstallFile(entry.path().filename()))
            continue;
        std::error_code rmEc;
        if (std::filesystem::remove(entry.path(), rmEc))
            deleted.push_back(entry.path());
    }
    std::sort(deleted.begin(), deleted.end());
    return deleted;
}

UninstallResult runUninstallCleanup(const std::filesystem::path &dataRoot, std::chrono::milliseconds limit)
{
    UninstallResult result;
    if (windowExists(kMainWindowTitle)) {
        // Whether it answers or not, its end is what counts: waited for below.
        if (!sendMessage(kMainWindowTitle, {Msg::Close, 0, 0},
                         std::min<std::chrono::milliseconds>(limit, std::chrono::seconds(5))))
            logDiagnostic("the running calendar did not answer the request to close");
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // The instance keeps its mailbox until its configuration is saved,
        // so its end is seen only after its last write.
        while (windowExists(kMainWindowTitle)) {
            if (std::chrono::steady_clock::now() >= deadline) {
                result.instanceStillRunning = true;
                return result;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    result.deleted = deleteUninstallFiles(dataRoot);
    return result;
}

} // namespace vt
