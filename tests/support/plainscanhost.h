// The program around the notification scan, reduced to plain members: what
// the scan tests, the fuzz target, the multi-process test and the
// command-line scan of the benchmarks run the real scan with. It needs no
// gtest and no Qt.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "notify/notificationscan.h"
#include "platform/registry.h"
#include "store/categories.h"

namespace vt::test {

class PlainScanHost : public ScanHost {
public:
    PlainScanHost(std::filesystem::path userFolder, const std::filesystem::path &registryFile)
        : folder(std::move(userFolder)), registry(registryFile)
    {
        shares.load(folder);
    }

    ScanSettings scanSettings() override { return settings; }
    std::filesystem::path userFolder() override { return folder; }
    SharedFolderList &sharedFolders() override { return shares; }
    ReachAnswer askUnreachableShare(const std::string &) override { return ReachAnswer::Defer; }
    DateValue sharedLastNotified() override { return sharedLast; }
    void setSharedLastNotified(const DateValue &v) override { sharedLast = v; }
    std::string categoryName(char code, const std::filesystem::path &f) override
    {
        return CategoryName(code, f, registry);
    }
    void announce(NotificationEntry e) override { entries.push_back(std::move(e)); }
    void playSound(const std::string &file) override { sounds.push_back(file); }

    std::filesystem::path folder;
    Registry registry;
    SharedFolderList shares;
    ScanSettings settings{true, true, "", true, false};
    DateValue sharedLast = neverNotified();
    std::vector<NotificationEntry> entries;
    std::vector<std::string> sounds;
};

} // namespace vt::test
