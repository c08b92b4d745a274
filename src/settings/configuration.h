#pragma once

// The configuration: the per-user record and its file, the current user and
// the user folder, and the start-with-session entry.
//
// The configuration is one of the program's few process-wide objects: one
// ConfigState, reached through configuration(), holds the record, the user,
// the user folder, the shared-folder list and the displayed year. The
// functions below take the state and their services explicitly, so tests (and
// the Users page, which previews another user's settings) can work on a state
// of their own.
//
// The program folder of the Windows program is the data root here; the
// configuration files sit in it ("calendar.cfg" for the default user,
// "<user>.cfg" for every other user), never in a user's folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/registry.h"
#include "settings/configfile.h"
#include "settings/configrecord.h"
#include "settings/sharedfolders.h"
#include "settings/systemlook.h"

namespace vt {

struct ConfigState {
    ConfigRecord record;
    CommonHolidayFlags holidays;
    // The active user: kDefaultUserName, another checked name, or empty when
    // the user branch of the registry could not be opened at start-up.
    std::string currentUser;
    // The current user's data folder ending in '/', or empty: then the
    // occasion files sit in the program folder.
    std::string userFolder;
    // The data root.
    std::filesystem::path programFolder;
    // The current user's shared folders, reread by every load.
    SharedFolderList sharedFolders;
    // The year the calendar shows, always 1000..2037 once loaded.
    std::int32_t DisplayedYear = 0;

    // Where the current user's occasion files are: the user folder, or the
    // program folder when it is empty.
    std::filesystem::path occasionFolder() const;
};

// The calendar's own state.
ConfigState &configuration();

// Where the program is installed and where it registers itself.
struct InstallPaths {
    std::filesystem::path executable; // what the start-with-session entries start
    std::filesystem::path resources;  // alert.wav, vtcalbg.jpg
    std::filesystem::path autostart;  // the XDG autostart folder

    // The paths of a program at `executable`. Installed, the commands live
    // in <prefix>/bin and the calendar in its own folder
    // <prefix>/lib/vantorel-calendar, and the read-only files of both in
    // <prefix>/share/vantorel-calendar; in the build tree they lie beside
    // the program, which is where resources points when there is no such
    // share folder. autostart is defaultAutostartFolder().
    static InstallPaths forExecutable(const std::filesystem::path &executable);
    // forExecutable of the running executable (/proc/self/exe).
    static InstallPaths detect();
};

// The installed program's own folder below the prefix, and the name of its
// folders below share/ and lib/.
inline constexpr const char *kInstallFolderName = "vantorel-calendar";

// The services the configuration functions use.
struct ConfigEnvironment {
    Registry &registry;
    const Clock &clock;
    const SystemLook &look;
    InstallPaths paths;
    // Asks Retry/Cancel about a shared folder that cannot be reached while the
    // list is loaded; empty: such a folder is left for later.
    ReachQuestion askReach;
};

inline constexpr std::int32_t kMinDisplayedYear = 1000;
inline constexpr std::int32_t kMaxDisplayedYear = 2037;

namespace ConfigMessage {
inline constexpr const char *CouldNotSave = "The program configuration could not be loaded";
} // namespace ConfigMessage

// "calendar.cfg" for the default user (compared exactly), "<user>.cfg" for a
// valid user name, nullopt for any other name.
std::optional<std::filesystem::path> configFilePath(const std::filesystem::path &programFolder, std::string_view user);

std::string defaultSoundFile(const InstallPaths &paths);
std::string defaultWallpaperPath(const InstallPaths &paths);

// Every field at its default; the clock gives LastMonth, YearToView and
// SharedLastNotified, the desktop look MeetingColor, WeekendShadeColor and
// TileFont.
ConfigRecord defaultConfigRecord(const ConfigEnvironment &env);

// The year to show for a record: this year or YearToView, kept to 1000..2037.
std::int32_t displayedYearFor(const ConfigRecord &record, const Clock &clock);

// Reads the current user's file into state.record and state.holidays (any
// version, see parseConfigFile), or gives the defaults; sets DisplayedYear,
// reloads the shared folders, moves a SharedLastNotified a day or more ahead
// back to now and stores "Last User". When the file cannot be opened only the
// defaults are set (ResetConfiguration) and the user's shared folders read;
// the file appears at the next save.
void LoadConfiguration(ConfigState &state, const ConfigEnvironment &env);

// Writes the current user's file (through a temporary file and a rename, so a
// failed save leaves the old file whole), mirrors RunAtStartup into the Run
// value and the autostart entry, stores "Last User", and then sets SetupStage
// to 3 in memory. False when nothing was saved: an empty user name saves
// nothing and says nothing; a file that cannot be written shows
// ConfigMessage::CouldNotSave.
bool SaveConfiguration(ConfigState &state, const ConfigEnvironment &env);

// The defaults into state.record and state.holidays, and the registration as
// a calendar client and as a program started with the session.
void ResetConfiguration(ConfigState &state, const ConfigEnvironment &env);

// Sets state.userFolder from the current user's "Path" value, storing a
// default one (and creating the folder) when there is none. False, with an
// empty user folder, when the user name is not valid or its key cannot be
// made.
bool ResolveUserFolder(ConfigState &state, const ConfigEnvironment &env);

} // namespace vt
