/*
 * Keeps the calendar's users as registry keys and turns a user's name into a folder and a set of
 * settings. A typed name passes checkNewUserName before addUser makes its key. Later lookups go
 * through registeredUserName, so the key's own spelling is used whatever case the caller gave.
 * deleteUser changes the running state only when the current user was deleted, while
 * loadUserForPreview builds a separate ConfigState. userFolderFor decides where files lie purely
 * from its arguments, and applyShownUser puts a choice into the state for a later save.
 */
#include "settings/users.h"

#include <cstdio>
#include <fcntl.h>
#include <system_error>

#include "platform/fileio.h"
#include "platform/log.h"
#include "settings/registrylayout.h"
#include "settings/username.h"

namespace vt {
namespace {

// Only A to Z change, independent of the locale. Bytes above 127 stay as they are, so two names
// that differ in the case of an accented letter are different users.
char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string withoutTrailingSlashes(std::string text)
{
    // "/data/ann//" becomes "/data/ann", and the root "/" becomes empty, which userFolderFor takes
    // as no usable folder.
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace

bool sameUserName(std::string_view a, std::string_view b)
{
    // Equal lengths are what make b[i] valid in the loop below.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

std::vector<std::string> listUsers(Registry &registry)
{
    std::vector<std::string> users;
    const auto key = registry.open(RegRoot::Machine, RegLayout::UsersKey, RegKey::Access::Read);
    // A users key that cannot be opened looks the same as one with no users: the list is empty.
    if (!key)
        return users;
    for (auto &name : key->subkeys()) {
        if (name == kDefaultUserName || isValidUserName(name))
            users.push_back(std::move(name));
    }
    return users;
}

// Searches listUsers, so a key whose name was filtered out there is not found here either, and
// deleteUser will not delete it. The first match in registry order wins.
std::optional<std::string> registeredUserName(Registry &registry, std::string_view name)
{
    for (auto &user : listUsers(registry)) {
        if (sameUserName(user, name))
            return user;
    }
    return std::nullopt;
}

UserNameCheck checkNewUserName(std::string_view typed)
{
    std::string name(typed);
    // Blanks go before the other checks, so a name of blanks alone counts as too short and
    // "calendar " is still caught as reserved.
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    if (name.empty())
        return {{}, UserMessage::NameTooShort};
    // Tested ahead of isValidUserName, which refuses this name too, so that the user reads the
    // specific message.
    if (sameUserName(name, kReservedUserName))
        return {{}, UserMessage::ReservedName};
    // The default user's own name names the user that is always there.
    if (name != kDefaultUserName && !isValidUserName(name))
        return {{}, UserMessage::BadCharacters};
    return {name, {}};
}

AddUserResult addUser(const std::filesystem::path &programFolder, const ConfigEnvironment &env, std::string_view name)
{
    AddUserResult result;
    // The key is made before the spelling is looked up. With "Ann" registered and "ann" typed,
    // create reaches the existing key and the lookup then returns "Ann".
    auto key = env.registry.create(RegRoot::Machine, userKeyPath(name));
    if (!key) {
        result.message = UserMessage::NoPermission;
        return result;
    }
    result.name = registeredUserName(env.registry, name).value_or(std::string(name));
    // A scratch state carries the new user through folder resolution, so the running state is not
    // involved.
    ConfigState added;
    added.programFolder = programFolder;
    added.currentUser = result.name;
    // The key already exists by now, so a folder that cannot be resolved is only logged and the
    // user still counts as added.
    if (!ResolveUserFolder(added, env))
        logDiagnostic("could not resolve the folder of a new user");
    result.ok = true;
    return result;
}

DeleteUserResult deleteUser(ConfigState &running, const ConfigEnvironment &env, std::string_view name)
{
    DeleteUserResult result;
    if (name == kDefaultUserName) {
        result.message = UserMessage::CannotDeleteDefault;
        result.status = UserMessage::DeletionUnsuccessful;
        return result;
    }
    // Opened only to learn whether it can be; the handle is dropped at once. Failing here gives
    // the permission message, while a failure further down sets just the status line.
    if (!env.registry.open(RegRoot::Machine, RegLayout::UsersKey)) {
        result.message = UserMessage::NoPermission;
        result.status = UserMessage::DeletionUnsuccessful;
        return result;
    }
    const auto spelt = registeredUserName(env.registry, name);
    if (!spelt || !env.registry.deleteKey(RegRoot::Machine, userKeyPath(*spelt))) {
        result.status = UserMessage::DeletionUnsuccessful;
        return result;
    }
    result.ok = true;
    result.status = UserMessage::DeletionSuccessful;
    // The name must be changed first, because both calls below learn the user only from `running`.
    if (sameUserName(running.currentUser, *spelt)) {
        running.currentUser = std::string(kDefaultUserName);
        if (!ResolveUserFolder(running, env))
            logDiagnostic("could not resolve the default user's folder");
        LoadConfiguration(running, env);
        result.switchedToDefault = true;
    }
    return result;
}

// With program folder "/opt/cal" and user "Ann", a given "data/ann/" yields "/opt/cal/data/ann/".
// A given "." normalises to the program folder, is dropped, and yields "/opt/cal/Ann/". The
// comparison works on the text of the paths, so symbolic links are not followed.
std::string userFolderFor(const std::filesystem::path &programFolder, std::string_view user,
                          const std::optional<std::string> &storedPath)
{
    std::string folder;
    if (const auto given = givenUserPath(storedPath)) {
        std::filesystem::path path(*given);
        if (path.is_relative())
            path = programFolder / path;
        folder = withoutTrailingSlashes(path.string());
        // Another user's files never go into the program folder, where the
        // default user's are.
        if (user != kDefaultUserName && !folder.empty() &&
            withoutTrailingSlashes(path.lexically_normal().string()) ==
                withoutTrailingSlashes(programFolder.lexically_normal().string()))
            folder.clear();
    }
    if (folder.empty()) {
        // Nothing usable stored, or the root of the file system.
        if (user == kDefaultUserName)
            return {};
        folder = withoutTrailingSlashes((programFolder / std::string(user)).string());
    }
    return folder + "/";
}

ConfigState loadUserForPreview(const ConfigState &running, const ConfigEnvironment &env, std::string_view user)
{
    // The copy shows the settings as they stand in memory, not as the file has them.
    if (sameUserName(running.currentUser, user))
        return running;
    ConfigState shown;
    shown.programFolder = running.programFolder;
    shown.currentUser = registeredUserName(env.registry, user).value_or(std::string(user));

    std::optional<std::string> stored;
    // An invalid name must not become part of a key path; userFolder then stays as constructed.
    if (isValidUserName(shown.currentUser)) {
        if (auto key = env.registry.open(RegRoot::Machine, userKeyPath(shown.currentUser), RegKey::Access::Read))
            stored = key->queryString(RegLayout::UserPath);
        shown.userFolder = userFolderFor(shown.programFolder, shown.currentUser, stored);
    }

    // Stays empty when there is no file path, or when opening or reading fails, so one branch
    // below supplies the defaults for all these cases.
    std::optional<ConfigFileContents> contents;
    if (const auto file = configFilePath(shown.programFolder, shown.currentUser)) {
        if (const UniqueFd fd = openFile(*file, O_RDONLY)) {
            if (const auto bytes = readAt(fd.get(), 0, kConfigFileSize)) {
                const ConfigUpgradeValues upgrade{dateValueFromEpoch(env.clock.now()), defaultWallpaperPath(env.paths),
                                                  env.look.inactiveCaptionTextColor()};
                contents = parseConfigFile(*bytes, upgrade);
            }
        }
    }
    if (contents) {
        shown.record = std::move(contents->record);
        shown.holidays = contents->holidays;
    } else {
        shown.record = defaultConfigRecord(env);
    }
    // Carried over from the running state, not taken from the other user's file.
    shown.DisplayedYear = running.DisplayedYear;
    // No registry: an old shared address is moved only by a real load.
    shown.sharedFolders.load(shown.occasionFolder());
    return shown;
}

// "  /data/ann/ " becomes "/data/ann". Just one final slash goes, so "/data/ann//" keeps one;
// blanks alone or "/" give an empty text.
std::string userPathToStore(std::string_view folderText)
{
    std::string text(folderText);
    const auto first = text.find_first_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (!text.empty() && (text.back() == '/' || text.back() == '\\'))
        text.pop_back();
    return text;
}

void applyShownUser(ConfigState &state, std::string_view user, std::string_view folderText)
{
    // userFolder now holds the typed text, not the form ending in '/' that userFolderFor returns.
    state.currentUser = std::string(user);
    state.userFolder = std::string(folderText);
}

} // namespace vt
