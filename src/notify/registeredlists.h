#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vt {

class Registry;
struct ConfigRecord;

// The programs, tools and users other software registered in the machine
// branch, as the menus show them: each list sorted by name (byte order, a
// new name after equal ones), command ids handed out in the order the
// registry gives the entries, from 4024 on through programs, tools, users.
struct RegisteredEntry {
    std::string name;
    std::string command; // empty for users
    int commandId = 0;
    friend bool operator==(const RegisteredEntry &, const RegisteredEntry &) = default;
};

class RegisteredLists {
public:
    static constexpr int kFirstCommandId = 4024;

    // LoadRegisteredLists: forgets the old lists and reads "Programs",
    // "Tools" and "Users" in that order. A key that cannot be opened adds
    // nothing.
    void load(Registry &reg);
    void clear();

    const std::vector<RegisteredEntry> &programs() const { return m_programs; }
    const std::vector<RegisteredEntry> &tools() const { return m_tools; }
    const std::vector<RegisteredEntry> &users() const { return m_users; }

    enum class Kind { None, Program, Tool, User };
    struct Found {
        Kind kind = Kind::None;
        const RegisteredEntry *entry = nullptr;
    };
    Found find(int commandId) const;

private:
    std::vector<RegisteredEntry> m_programs;
    std::vector<RegisteredEntry> m_tools;
    std::vector<RegisteredEntry> m_users;
};

// The four external programs of the settings.
struct ExternalPrograms {
    std::string todoPath;
    std::string diaryPath;
    std::string addressBookPath;
    std::string customCaption = "Custom";
    std::string customPath;
};

// The four external programs as the configuration holds them.
ExternalPrograms externalPrograms(const ConfigRecord &r);

// One line of the tray menu's "Programs" submenu; id 0 is a separator.
struct ProgramMenuItem {
    int id = 0;
    std::string text;
    friend bool operator==(const ProgramMenuItem &, const ProgramMenuItem &) = default;
};

// The "Programs" submenu in menu order: the configured built-in programs
// (the custom one under its own caption), then, after a separator when any
// built-in remains, the registered programs. Empty means the submenu goes.
std::vector<ProgramMenuItem> programsSubmenu(const ExternalPrograms &external, const RegisteredLists &lists);

// The configured path of a built-in program command (32801..32804), or empty.
std::string externalProgramPath(const ExternalPrograms &external, int commandId);

} // namespace vt
