#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// The stand-in for the Windows registry: one SQLite database file in the data
// root ("registry.db") with two roots, the machine branch and the user branch.
// Key paths use "\" as separator; key and value names compare without regard
// to (ASCII) case and keep the spelling they were created with; a trailing "\"
// is ignored; the empty value name is the key's default value. Every call is
// its own transaction, so the calendar, setupstub and any program using
// calbridge can write at the same time.
//
// Names and string data are byte strings (Windows-1252), as elsewhere in the
// core.
enum class RegRoot { Machine, User };

enum class RegType : std::uint32_t { String = 1, Binary = 3, DWord = 4 };

struct RegValue {
    RegType type = RegType::String;
    std::string data; // REG_SZ: the text without terminator; REG_DWORD: 4 bytes little-endian

    static RegValue string(std::string_view s) { return {RegType::String, std::string(s)}; }
    static RegValue dword(std::uint32_t v);
    static RegValue binary(std::string_view bytes) { return {RegType::Binary, std::string(bytes)}; }
    // The data as a number when it is a REG_DWORD, as text when a REG_SZ.
    std::optional<std::uint32_t> asDWord() const;
    std::optional<std::string> asString() const;
    friend bool operator==(const RegValue &, const RegValue &) = default;
};

class Registry;

// An open key. Obtained from Registry::open or Registry::create; a key opened
// for reading refuses every change.
class RegKey {
public:
    enum class Access { Read, Full };

    const std::string &path() const { return m_path; }
    RegRoot root() const { return m_root; }

    // nullopt when the value does not exist; an existing empty string is an
    // empty REG_SZ value, not a missing one.
    [[nodiscard]] std::optional<RegValue> query(std::string_view name) const;
    [[nodiscard]] std::optional<std::string> queryString(std::string_view name) const;
    [[nodiscard]] std::optional<std::uint32_t> queryDWord(std::string_view name) const;

    [[nodiscard]] bool set(std::string_view name, const RegValue &value);
    [[nodiscard]] bool setString(std::string_view name, std::string_view text)
    {
        return set(name, RegValue::string(text));
    }
    [[nodiscard]] bool setDWord(std::string_view name, std::uint32_t v) { return set(name, RegValue::dword(v)); }

    // True when the value existed and was removed.
    [[nodiscard]] bool deleteValue(std::string_view name);

    // Direct subkey names and values, in a stable order (the order of
    // creation, as the Windows registry mostly gives them).
    std::vector<std::string> subkeys() const;
    std::vector<std::pair<std::string, RegValue>> values() const;

private:
    friend class Registry;
    RegKey(Registry *reg, RegRoot root, std::string path, std::int64_t id, Access access)
        : m_reg(reg), m_root(root), m_path(std::move(path)), m_id(id), m_access(access)
    {
    }

    Registry *m_reg;
    RegRoot m_root;
    std::string m_path;
    std::int64_t m_id;
    Access m_access;
};

class Registry {
public:
    // Opens (creating when missing) the database at `file`. isOpen() tells
    // whether that worked; every call on a store that is not open fails.
    explicit Registry(const std::filesystem::path &file);
    ~Registry();
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    // The store of the data root: <dataRoot()>/registry.db.
    static std::filesystem::path defaultFile();

    bool isOpen() const;

    // Fails (nullopt) when the key does not exist.
    [[nodiscard]] std::optional<RegKey> open(RegRoot root, std::string_view path,
                                             RegKey::Access access = RegKey::Access::Full);
    // Opens the key, creating it and any missing parents.
    [[nodiscard]] std::optional<RegKey> create(RegRoot root, std::string_view path);
    // Removes a key that has no subkeys (its values go with it). False when
    // the key is missing or still has subkeys.
    [[nodiscard]] bool deleteKey(RegRoot root, std::string_view path);
    // Everything is on disk when each call returns; kept for callers that
    // flush a key after writing, as the Windows API asks.
    [[nodiscard]] bool flush();

    // Shortcuts for the common single-value reads and writes.
    [[nodiscard]] std::optional<std::string> queryString(RegRoot root, std::string_view path, std::string_view name);
    [[nodiscard]] std::optional<std::uint32_t> queryDWord(RegRoot root, std::string_view path, std::string_view name);
    [[nodiscard]] bool setString(RegRoot root, std::string_view path, std::string_view name, std::string_view text);
    [[nodiscard]] bool setDWord(RegRoot root, std::string_view path, std::string_view name, std::uint32_t v);

private:
    friend class RegKey;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The product key under both roots.
inline constexpr const char *kProductKey = "Software\\Marrowind\\Vantorel Calendar";

} // namespace vt
