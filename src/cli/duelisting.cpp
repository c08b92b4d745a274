#include "cli/duelisting.h"

#include <cstdlib>
#include <system_error>

#include "notify/entrysource.h"
#include "notify/notificationentry.h"
#include "notify/notificationscan.h"
#include "platform/clock.h"
#include "platform/dataroot.h"
#include "platform/fileio.h"
#include "platform/localtime.h"
#include "settings/configfile.h"
#include "settings/configuration.h"
#include "settings/sharedfolders.h"
#include "store/categories.h"
#include "store/folderlock.h"

namespace vt {
namespace {

// A scan host without a window: it keeps what is announced, asks nothing
// and plays nothing. The shared-folder mark stays in memory: the calendar
// owns the configuration file and would write its own copy over ours.
class ListingHost final : public ScanHost {
public:
    ListingHost(Registry &registry, std::filesystem::path folder, const std::filesystem::path &realFolder,
                const ConfigRecord &config)
        : m_registry(registry), m_folder(std::move(folder)), m_sharedLast(config.SharedLastNotified)
    {
        m_settings = {true, false, {}, config.AllowRecurring != 0, config.NotifyBetweenAdvanceAndDay != 0};
        m_shares.load(realFolder);
    }

    ScanSettings scanSettings() override { return m_settings; }
    std::filesystem::path userFolder() override { return m_folder; }
    SharedFolderList &sharedFolders() override { return m_shares; }
    ReachAnswer askUnreachableShare(const std::string &) override { return ReachAnswer::Defer; }
    DateValue sharedLastNotified() override { return m_sharedLast; }
    void setSharedLastNotified(const DateValue &v) override { m_sharedLast = v; }
    std::string categoryName(char code, const std::filesystem::path &folder) override
    {
        return CategoryName(code, folder, m_registry);
    }
    void announce(NotificationEntry entry) override { m_entries.push_back(std::move(entry)); }
    void playSound(const std::string &) override {}

    const std::vector<NotificationEntry> &entries() const { return m_entries; }

private:
    Registry &m_registry;
    std::filesystem::path m_folder;
    ScanSettings m_settings;
    SharedFolderList m_shares;
    DateValue m_sharedLast;
    std::vector<NotificationEntry> m_entries;
};

// A private folder that is removed with the object.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "vtcal-due-XXXXXX").string();
        if (!ec && ::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

bool isDataFileName(const std::string &name)
{
    // The record and index files, and the new halves of a replacement a
    // crashed writer left, which the scan then finishes in the copy.
    for (const char *end : {".vdb", ".idx", ".vdb.new", ".idx.new"}) {
        const std::string_view e(end);
        if (name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0)
            return true;
    }
    return false;
}

// Copies the data files of `from` into `to`, under the folder's shared lock
// so that no pair is copied half-way through a replacement. Nothing is made
// in `from`: a folder without a lock file is copied without the lock.
bool copyDataFiles(const std::filesystem::path &from, const std::filesystem::path &to)
{
    const FolderLock lock(from, FolderLock::Mode::Shared, FolderLock::LockFile::UseExistingOnly);
    std::error_code ec;
    std::filesystem::directory_iterator it(from, ec);
    if (ec)
        return ec == std::errc::no_such_file_or_directory;
    for (const auto &entry : it) {
        const std::string name = entry.path().filename().string();
        if (!isDataFileName(name) || !isRegularFile(entry.path()))
            continue;
        const auto bytes = readWholeFile(entry.path());
        if (!bytes || !writeFileAtomically(to / name, *bytes))
            return false;
    }
    return true;
}

// The scan's settings and shared-folder mark as the calendar loads them:
// the defaults without a usable file, and a mark a day or more ahead taken
// back to now.
ConfigRecord userConfig(const std::string &userName, std::int64_t moment)
{
    const DateValue now = dateValueFromEpoch(moment);
    ConfigRecord record;
    record.AllowRecurring = 1;
    record.NotifyBetweenAdvanceAndDay = 0;
    record.SharedLastNotified = now;
    if (const auto file = configFilePath(dataRoot(), userName)) {
        if (const auto bytes = readWholeFile(*file, kConfigFileSize * 4)) {
            if (const auto parsed = parseConfigFile(*bytes, ConfigUpgradeValues{now, {}, 0}))
                record = parsed->record;
        }
    }
    const auto ahead = wholeDaysBetween(record.SharedLastNotified, now);
    if (!record.SharedLastNotified.valid() || !ahead || *ahead > 0)
        record.SharedLastNotified = now;
    return record;
}

DueItem itemOf(const NotificationEntry &e, const LocalFields &now)
{
    DueItem item;
    item.caption = shownCaption(e);
    item.text = e.text;
    item.advance = e.advance;
    const auto f = readDateValue(e.time);
    if (f)
        item.date = *f;
    const int flags = f ? f->second : 0;
    const DateFields today{now.year, now.month, now.day, f ? f->hour : 0, f ? f->minute : 0, 0};
    switch (e.kind) {
    case NotifyKind::Occasion: {
        item.hasTime = (flags & DateFlag::HasTime) != 0;
        const auto pair = datedPairOf(e.source);
        if (!f || !pair || pair->kind != PairKind::Annual)
            break;
        // An annual record's year is no real year: the occasion falls this
        // year (month), or for an advance notice next, once this one is past.
        const bool monthly = (flags & DateFlag::MonthlyByDay) != 0;
        DateFields at{now.year, monthly ? now.month : f->month, f->day, f->hour, f->minute, 0};
        const bool past = at.month < now.month || (at.month == now.month && at.day < now.day);
        if (e.advance && past) {
            if (monthly && ++at.month > 12) {
                at.month = 1;
                ++at.year;
            } else if (!monthly) {
                ++at.year;
            }
        }
        item.date = at;
        break;
    }
    case NotifyKind::Monthly:
        item.hasTime = (flags & DateFlag::HasTime) != 0;
        item.date = today;
        break;
    case NotifyKind::Event:
        item.hasTime = true;
        item.date = today;
        break;
    default: item.hasTime = true; break;
    }
    return item;
}

} // namespace

DueResult listDue(Registry &registry, const DueRequest &request)
{
    DueResult result;
    const ConfigRecord config = userConfig(request.userName, request.moment);
    ScratchFolder scratch;
    std::filesystem::path folder = request.userFolder;
    if (!request.mark) {
        if (scratch.path().empty() || !copyDataFiles(request.userFolder, scratch.path())) {
            result.error = "could not copy the user folder's files to a private folder";
            return result;
        }
        folder = scratch.path();
    }
    ListingHost host(registry, folder, request.userFolder, config);
    const ManualClock clock(request.moment);
    NotificationScan scan(host, clock);
    scan.RunFullScan();

    const LocalFields now = epochToLocal(request.moment).value_or(LocalFields{});
    for (const auto &e : host.entries())
        result.items.push_back(itemOf(e, now));
    result.ok = true;
    return result;
}

} // namespace vt
