#pragma once

// The users of the installation: one key per user under RegLayout::UsersKey
// (machine branch), each with the "Path" of the user's folder. What the Users
// page of the settings does with them, without any window: listing, adding
// and deleting users, reading another user's settings for a look without
// changing anything, and making the chosen user the current one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/configuration.h"

namespace vt {

namespace UserMessage {
inline constexpr const char *NameTooShort = "The name must be, at least, one character long.";
inline constexpr const char *BadCharacters = "The user name cannot contain the following characters:\r\n \\/*?\"<>|";
// "calendar" would share "calendar.cfg" with the default user.
inline constexpr const char *ReservedName =
    "The name \"calendar\" is used by the program itself. Please choose another name.";
inline constexpr const char *NoPermission =
    "You do not have enough permissions to perform this task. Please contact your administrator.";
inline constexpr const char *CannotDeleteDefault = "You cannot delete the default user.";
inline constexpr const char *DeleteQuestion = "Are you sure you want to delete '%s'?";
inline constexpr const char *DeleteCaption = "Delete current user";
inline constexpr const char *DeletionUnsuccessful = "Deletion unsuccessful.";
inline constexpr const char *DeletionCanceled = "Deletion canceled.";
inline constexpr const char *DeletingKeys = "Deleting registry keys ...";
inline constexpr const char *DeletionSuccessful = "Deletion successful.";
} // namespace UserMessage

// Names compare without regard to (ASCII) case, as the registry's keys do.
bool sameUserName(std::string_view a, std::string_view b);

// The registered users in the registry's order, each spelt as its key is;
// a key whose name is no valid user name is left out.
std::vector<std::string> listUsers(Registry &registry);

// The spelling of the registered user that `name` names, or nullopt.
std::optional<std::string> registeredUserName(Registry &registry, std::string_view name);

// A name typed into "Add a User": trailing blanks go (leading ones stay).
// `name` is the name to register, or `message` says why there is none.
struct UserNameCheck {
    std::string name;
    std::string message;
    bool ok() const { return message.empty(); }
};
UserNameCheck checkNewUserName(std::string_view typed);

// Registers `name` (already checked) and resolves its folder once, which
// makes the folder and stores its "Path" when the user has none; the current
// user does not change. `name` comes back as the registry spells it (an
// existing user typed in another case is that user). The message is the
// permission text when the key could not be made; then nothing was added.
struct AddUserResult {
    bool ok = false;
    std::string name;
    std::string message;
};
AddUserResult addUser(const std::filesystem::path &programFolder, const ConfigEnvironment &env, std::string_view name);

// Deletes a user's key (its folder and files stay). When that user is the
// current one of `running`, "(default user)" becomes current at once: its
// folder is resolved and its settings loaded into `running`, and
// `switchedToDefault` tells the caller to have the calendar reload.
struct DeleteUserResult {
    bool ok = false;
    bool switchedToDefault = false;
    std::string message; // a message box to show first, or empty
    std::string status;  // the page's status line
};
DeleteUserResult deleteUser(ConfigState &running, const ConfigEnvironment &env, std::string_view name);

// Where a user's files are for a stored "Path" (nullopt: none stored): the
// folder ending in '/', or empty for the program folder. A named user
// without a usable folder (none, blank, or the root of the file system) gets
// <programFolder>/<name>; relative paths are taken from the program folder.
std::string userFolderFor(const std::filesystem::path &programFolder, std::string_view user,
                          const std::optional<std::string> &storedPath);

// Another user's settings as the settings sheet shows them, read without
// changing anything: no key, folder, file or registry value is written, and
// `running` is not touched. The current user (same name) gives a copy of
// `running`. The folder comes from the user's "Path" (or the default the
// first real load would choose), the record from its file (or the defaults),
// and the shared folders from the folder's shares.vdb, with nobody asked
// about folders that cannot be reached.
ConfigState loadUserForPreview(const ConfigState &running, const ConfigEnvironment &env, std::string_view user);

// The "Path" to store for what "User folder:" holds: blanks around it and one
// final "/" or "\" removed.
std::string userPathToStore(std::string_view folderText);

// What the Users page gives Save: `user` becomes current in `state` with the
// folder text as typed. Nothing is written here: Save stores the user's
// "Path" and resolves the folder only after the configuration file was
// written (commitSettings), so a failed Save changes nothing.
void applyShownUser(ConfigState &state, std::string_view user, std::string_view folderText);

} // namespace vt
