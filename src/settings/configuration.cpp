/*
 * Keeps the per-user settings in step with their file, the registry and the autostart entry. A
 * load reads and parses the current user's file, falls back to defaults when that fails, then
 * derives the displayed year and rereads the shared folders. A save writes the file first and only
 * then touches the registrations. All of it works on a ConfigState passed in by the caller, whose
 * programFolder and currentUser must be set beforehand; userFolder should be resolved before a
 * load, because the shared folders are read from the folder it selects.
 */
#include "settings/configuration.h"

#include <algorithm>
#include <fcntl.h>
#include <system_error>

#include "platform/fileio.h"
#include "platform/localtime.h"
#include "platform/log.h"
#include "platform/messagebox.h"
#include "settings/autostart.h"
#include "settings/registrylayout.h"
#include "settings/username.h"
#include "settings/users.h"

namespace vt {
namespace {

// Leaves one byte of the field free for a terminator: with a width of 270, a text of 270 bytes or
// more becomes 269, and one of 269 stays whole. The width must be at least 1. The cut counts
// bytes, not characters.
std::string cutTo(std::string text, std::size_t width)
{
    if (text.size() >= width)
        text.resize(width - 1);
    return text;
}

LocalFields today(const Clock &clock)
{
    // A time that cannot be converted gives default-constructed fields instead of an error, so
    // callers always get some date.
    return epochToLocal(clock.now()).value_or(LocalFields{});
}

// The Run value and the autostart entry always change together.
void setRunEntry(const ConfigEnvironment &env, std::string_view command)
{
    auto key = env.registry.create(RegRoot::Machine, RegLayout::RunKey);
    if (!key || !key->setString(RegLayout::RunValue, command))
        logDiagnostic("could not write the Run value");
    // Written even if the registry part failed; that failure is only logged, so neither half
    // blocks the other.
    writeAutostartEntry(env.paths.autostart, env.paths.executable);
}

void removeRunEntry(const ConfigEnvironment &env)
{
    // deleteValue also says false for a value that was not there, which is
    // what is wanted; only one that is still there is a failure.
    auto key = env.registry.open(RegRoot::Machine, RegLayout::RunKey);
    if (key && !key->deleteValue(RegLayout::RunValue) && key->query(RegLayout::RunValue))
        logDiagnostic("could not remove the Run value");
    // Runs also when the Run key could not be opened, so the desktop entry does not outlive the
    // setting.
    removeAutostartEntry(env.paths.autostart);
}

void storeLastUser(const ConfigState &state, const ConfigEnvironment &env)
{
    auto key = env.registry.create(RegRoot::User, kProductKey);
    if (!key || !key->setString(RegLayout::LastUser, state.currentUser))
        logDiagnostic("could not record the last user in the settings");
}

std::string quoted(const std::filesystem::path &p)
{
    return "\"" + p.string() + "\"";
}

} // namespace

std::filesystem::path ConfigState::occasionFolder() const
{
    return userFolder.empty() ? programFolder : std::filesystem::path(userFolder);
}

// The state is built on the first call and lives until the program ends, so the reference may be
// kept. Only its construction is guarded by the language; later access from several threads is
// not.
ConfigState &configuration()
{
    static ConfigState state;
    return state;
}

InstallPaths InstallPaths::forExecutable(const std::filesystem::path &executable)
{
    InstallPaths p;
    p.executable = executable;
    const auto folder = executable.parent_path();
    // <prefix>/lib/vantorel-calendar/<program>, else <prefix>/bin/<program>.
    auto prefix = folder.parent_path();
    // For /usr/lib/vantorel-calendar/app the folder's parent is /usr/lib, so one more step up
    // gives /usr. For /usr/bin/app the parent is already /usr. Both then look for
    // /usr/share/vantorel-calendar.
    if (folder.filename() == kInstallFolderName && prefix.filename() == "lib")
        prefix = prefix.parent_path();
    const auto share = prefix / "share" / kInstallFolderName;
    std::error_code ec;
    // With the error code passed, a folder that cannot be examined counts as absent instead of
    // throwing, and the program's own folder is used.
    p.resources = std::filesystem::is_directory(share, ec) ? share : folder;
    p.autostart = defaultAutostartFolder();
    return p;
}

InstallPaths InstallPaths::detect()
{
    std::error_code ec;
    return forExecutable(std::filesystem::read_symlink("/proc/self/exe", ec));
}

std::optional<std::filesystem::path> configFilePath(const std::filesystem::path &programFolder, std::string_view user)
{
    // Tested before the validity check, so the default user gets its fixed file name whatever that
    // check says about the name.
    if (user == kDefaultUserName)
        return programFolder / "calendar.cfg";
    // The name becomes part of a path, so a refused one must stop here.
    if (!isValidUserName(user))
        return std::nullopt;
    return programFolder / (std::string(user) + ".cfg");
}

std::string defaultSoundFile(const InstallPaths &paths)
{
    return cutTo((paths.resources / "alert.wav").string(), ConfigRecord::kSoundFileWidth);
}

std::string defaultWallpaperPath(const InstallPaths &paths)
{
    return cutTo((paths.resources / "vtcalbg.jpg").string(), ConfigRecord::kPathWidth);
}

// Fields not assigned here keep their member initialisers. The viewer and program paths are
// therefore empty, which the extended options read as "use the default viewer", and the padding is
// zero.
ConfigRecord defaultConfigRecord(const ConfigEnvironment &env)
{
    const LocalFields now = today(env.clock);
    ConfigRecord r;
    r.RunAtStartup = 1;
    r.ShowCalendarAtStart = 1;
    r.ViewCurrentMonthAtStart = 1;
    r.SnoozeAmount = 15;
    r.AdjacentMonthsCopy = 1;
    r.NotifyBetweenAdvanceAndDay = 0;
    r.UseOccasionColors = 1;
    r.DailyDisplayOn = 0;
    r.DailyDisplayHour = 1;
    r.DailyDisplayMinute = 0;
    r.ShowOccasionPrefix = 0;
    r.Use24HourTime = 0;
    r.DateOrder = 0;
    r.ShowHolidayNames = 1;
    r.ShowHolidayImages = 1;
    r.LastMonth = static_cast<std::uint16_t>(now.month);
    r.ViewCurrentYearAtStart = 1;
    r.YearToView = now.year;
    r.WeekStartDay = 0;
    r.PlaySound = 1;
    r.ShowNotificationDialog = 1;
    r.SoundFile = defaultSoundFile(env.paths);
    r.LegacyServerShare = 0;
    r.AllowRecurring = 1;
    r.ShowMonthlyOccasions = 1;
    r.ShowDailyOccasions = 1;
    r.ShowAdjacentMonths = 1;
    r.SoundRepeatMinutes = 0;
    r.TodayMarker = 1;
    r.LastCategory = 1;
    r.ShowOccasionMessages = 1;
    r.ShowWeekNumbers = 0;
    r.LastTimeGiven = 1;
    r.Language = 0;
    r.ShadeWeekends = 0;
    r.SnoozeUnit = 0;
    r.LegacyShareOption2 = 0;
    r.MakeDaysBold = 0;
    r.LegacyShareOption1 = 1;
    r.TileFont = env.look.defaultTileFont();
    r.UsageCounter = 0;
    r.TrayTipFormat = "Vantorel Calendar - %m/%d/%y";
    r.CustomProgramCaption = "Custom";
    // Colours are 0x00BBGGRR, so 0xFF0000 is blue and 0x0000FF, used for OthersColor, is red.
    r.AnniversaryColor = 0xFF0000;
    r.BirthdayColor = 0xFF0000;
    r.SpecialColor = 0x00FF00;
    r.MeetingColor = env.look.windowTextColor();
    r.OthersColor = 0x0000FF;
    r.FormatVersion = kConfigVersion;
    r.SharedLastNotified = dateValueFromEpoch(env.clock.now());
    r.ShowTime = 0;
    r.WallpaperOn = 1;
    r.WallpaperPath = defaultWallpaperPath(env.paths);
    r.CustomTextColorOn = 0;
    r.CustomTextColor = 0;
    r.BackgroundColor = 0;
    r.WallpaperPosition = 2;
    r.ShowTodoTab = 0;
    r.ShowZodiac = 0;
    r.SetupStage = 0;
    r.LastSaveTo = 0;
    r.WeekendShadeColor = env.look.inactiveCaptionTextColor();
    return r;
}

std::int32_t displayedYearFor(const ConfigRecord &record, const Clock &clock)
{
    const std::int32_t year = record.ViewCurrentYearAtStart ? today(clock).year : record.YearToView;
    // The record can hold any 32-bit year, so the limit is applied here: 0 shows as 1000 and 2040
    // as 2037. The record itself is not changed.
    return std::clamp(year, kMinDisplayedYear, kMaxDisplayedYear);
}

// Replaces the record and holiday flags only. The displayed year, user folder and shared folders
// stay as they were, so LoadConfiguration sets those itself after calling this. Registry failures
// are logged and do not undo the defaults.
void ResetConfiguration(ConfigState &state, const ConfigEnvironment &env)
{
    state.record = defaultConfigRecord(env);
    state.holidays = CommonHolidayFlags{};
    auto client = env.registry.create(RegRoot::Machine, RegLayout::ClientKey);
    auto command = env.registry.create(RegRoot::Machine, RegLayout::ClientCommandKey);
    if (!client || !client->setString("", RegLayout::ClientName) || !command ||
        !command->setString("", quoted(env.paths.executable)))
        logDiagnostic("could not register the program as a calendar client");
    setRunEntry(env, env.paths.executable.string());
}

void LoadConfiguration(ConfigState &state, const ConfigEnvironment &env)
{
    std::optional<std::string> bytes;
    // Bytes stay empty when the user name gives no path, the file does not open or the read yields
    // nothing; all three take the early return below.
    if (const auto file = configFilePath(state.programFolder, state.currentUser)) {
        if (const UniqueFd fd = openFile(*file, O_RDONLY))
            bytes = readAt(fd.get(), 0, kConfigFileSize);
    }
    if (!bytes) {
        // This branch is for a file that could not be read at all. It passes no registry and no
        // legacy share settings to the list, and leaves "Last User" alone.
        ResetConfiguration(state, env);
        // The year shown stays as it was, unless there is none yet.
        if (state.DisplayedYear < kMinDisplayedYear || state.DisplayedYear > kMaxDisplayedYear)
            state.DisplayedYear = displayedYearFor(state.record, env.clock);
        // A user without a file of settings still has a list of shared
        // folders of its own, never the previous user's.
        state.sharedFolders.load(state.occasionFolder(), nullptr, {}, env.askReach);
        return;
    }

    const ConfigUpgradeValues upgrade{dateValueFromEpoch(env.clock.now()), defaultWallpaperPath(env.paths),
                                      env.look.inactiveCaptionTextColor()};
    if (auto contents = parseConfigFile(*bytes, upgrade)) {
        state.record = std::move(contents->record);
        state.holidays = contents->holidays;
    } else {
        // A file that was read but not understood also gets defaults, but then goes through the
        // remaining steps like a good one.
        ResetConfiguration(state, env);
    }

    state.DisplayedYear = displayedYearFor(state.record, env.clock);
    const LegacyShareSettings legacy{state.record.LegacyServerShare == 1, state.record.LegacyShareOption1 != 0,
                                     state.record.LegacyShareOption2 != 0};
    state.sharedFolders.load(state.occasionFolder(), &env.registry, legacy, env.askReach);

    const DateValue now = dateValueFromEpoch(env.clock.now());
    // A positive count means the stored time lies ahead of now. Three days ahead gives 3 and is
    // replaced; yesterday, or a few hours ahead, is kept. An invalid date or one with no day count
    // is replaced too, since it could not be compared later. The change reaches the file at the
    // next save.
    const auto ahead = wholeDaysBetween(state.record.SharedLastNotified, now);
    if (!state.record.SharedLastNotified.valid() || !ahead || *ahead > 0)
        state.record.SharedLastNotified = now;

    storeLastUser(state, env);
}

bool SaveConfiguration(ConfigState &state, const ConfigEnvironment &env)
{
    if (state.currentUser.empty())
        return false;
    const auto file = configFilePath(state.programFolder, state.currentUser);
    // Optional because a name without a file path has nothing to open; that case and a file that
    // would not open share one message.
    std::optional<AtomicFileWriter> writer;
    if (file)
        writer.emplace(*file);
    if (!writer || !writer->isOpen()) {
        showMessage(ConfigMessage::CouldNotSave);
        return false;
    }

    // The file first: a Save that cannot write it leaves the Run entry and
    // "Last User" as they were.
    if (!writer->write(encodeConfigFile(state.record, state.holidays)) || !writer->commit()) {
        showMessage(ConfigMessage::CouldNotSave);
        return false;
    }
    // Only exact 1 and 0 act. Flags are kept as stored, so a byte such as 2 leaves the existing
    // entries untouched.
    if (state.record.RunAtStartup == 1)
        setRunEntry(env, quoted(env.paths.executable));
    else if (state.record.RunAtStartup == 0)
        removeRunEntry(env);
    storeLastUser(state, env);
    // Set after the record was encoded, so the file just written still has the earlier stage; the
    // 3 is stored by the next save.
    state.record.SetupStage = 3;
    return true;
}

bool ResolveUserFolder(ConfigState &state, const ConfigEnvironment &env)
{
    // Cleared first, so each failing return leaves the folder empty and occasionFolder() answers
    // with the program folder, not the previous user's.
    state.userFolder.clear();
    if (!isValidUserName(state.currentUser))
        return false;
    const std::string keyPath = userKeyPath(state.currentUser);

    std::optional<std::string> stored;
    // Opened for reading only, so a user whose path is already recorded needs no write access to
    // the machine branch.
    if (auto key = env.registry.open(RegRoot::Machine, keyPath, RegKey::Access::Read))
        stored = givenUserPath(key->queryString(RegLayout::UserPath));
    if (!stored) {
        auto key = env.registry.create(RegRoot::Machine, keyPath);
        if (!key)
            return false;
        // Not stored, the same default is worked out again next time.
        const std::string folder = userFolderFor(state.programFolder, state.currentUser, std::nullopt);
        // The value is stored without its closing slash: "/data/guest/" is written as
        // "/data/guest". A failed write is only logged, as the folder can still be used in this
        // session.
        if (!key->setString(RegLayout::UserPath, folder.empty() ? folder : folder.substr(0, folder.size() - 1)))
            logDiagnostic("could not record the user folder in the settings");
    }

    state.userFolder = userFolderFor(state.programFolder, state.currentUser, stored);
    if (!state.userFolder.empty()) {
        std::error_code ec;
        // Makes only the last level of the path. A folder that already exists is no error, and
        // other failures are dropped, so true does not promise that the folder exists.
        std::filesystem::create_directory(state.userFolder, ec);
    }
    return true;
}

} // namespace vt
