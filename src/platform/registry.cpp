/*
 * Keeps a tree of keys with typed values in one SQLite file. Registry opens the file and turns
 * paths into row ids; a RegKey holds such an id and reads or writes the values under it through
 * the Registry it came from, which has to outlive it. Impl holds the connection and the mutex that
 * lookups and edits take; its own methods take no lock and rely on the caller for it. Edits run in
 * writeTransaction, so one that fails partway leaves nothing behind.
 */
#include "platform/registry.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/dataroot.h"
#include "platform/fileio.h"
#include "platform/log.h"

namespace vt {
namespace {

// Key rows form a tree; the two roots are fixed rows. Names are kept as BLOBs
// (Windows-1252 bytes) beside an ASCII-lower-cased copy that the lookups use.
constexpr const char *kSchema = R"sql(
CREATE TABLE IF NOT EXISTS keys(
  id INTEGER PRIMARY KEY,
  parent INTEGER NOT NULL,
  name BLOB NOT NULL,
  lname BLOB NOT NULL,
  UNIQUE(parent, lname));
CREATE TABLE IF NOT EXISTS reg_values(
  id INTEGER PRIMARY KEY,
  key_id INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,
  name BLOB NOT NULL,
  lname BLOB NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  UNIQUE(key_id, lname));
INSERT OR IGNORE INTO keys(id, parent, name, lname) VALUES
  (1, 0, 'HKEY_LOCAL_MACHINE', 'hkey_local_machine'),
  (2, 0, 'HKEY_CURRENT_USER', 'hkey_current_user');
)sql";

// These ids must match the two fixed rows that kSchema inserts.
std::int64_t rootId(RegRoot root)
{
    return root == RegRoot::Machine ? 1 : 2;
}

// Folds only A to Z, whatever the locale, so stored lname values keep matching. Bytes above 127
// stay as they are: names that differ only in the case of an accented letter are different names.
std::string lower(std::string_view s)
{
    std::string out(s);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// "A\B\" -> {"A", "B"}; empty parts (a leading, doubled or trailing "\") are
// passed over.
std::vector<std::string> splitPath(std::string_view path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        // When no separator is left, min turns npos into the end of the text, so the last part is
        // still taken. For "A\B" the parts start at 0 and 2, then start becomes 4, past the size
        // of 3, and the loop ends.
        const std::size_t end = std::min(path.find('\\', start), path.size());
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// A prepared statement, finalized on scope exit.
class Stmt {
public:
    // A null db or SQL that does not compile leaves m_stmt null. step then reports SQLITE_ERROR,
    // so callers only need to look at its result.
    Stmt(sqlite3 *db, const char *sql)
    {
        if (db)
            sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    }
    ~Stmt() { sqlite3_finalize(m_stmt); }
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;

    bool ok() const { return m_stmt != nullptr; }
    Stmt &bind(int i, std::int64_t v)
    {
        sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    Stmt &bind(int i, std::string_view v)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once. That is needed because callers
        // bind temporaries such as lower(name), which are gone before step runs.
        sqlite3_bind_blob(m_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
    std::int64_t integer(int col) const { return sqlite3_column_int64(m_stmt, col); }
    std::string blob(int col) const
    {
        const void *p = sqlite3_column_blob(m_stmt, col);
        const int n = sqlite3_column_bytes(m_stmt, col);
        // SQLite gives a null pointer for a zero-length blob; it becomes an empty string.
        return p ? std::string(static_cast<const char *>(p), static_cast<std::size_t>(n)) : std::string();
    }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace

struct Registry::Impl {
    sqlite3 *db = nullptr;
    std::mutex mutex; // one statement sequence at a time on this connection

    bool exec(const char *sql) { return db && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Runs `body` inside one write transaction; rolls back when it fails.
    template <typename Body>
    bool writeTransaction(Body body)
    {
        // IMMEDIATE takes the write lock at the start, so what the body reads still holds when it
        // writes. A plain BEGIN would let another process commit between the two.
        if (!exec("BEGIN IMMEDIATE"))
            return false;
        if (!body()) {
            exec("ROLLBACK");
            return false;
        }
        if (exec("COMMIT"))
            return true;
        // A COMMIT refused as busy leaves the transaction open, and the next BEGIN on this
        // connection would then fail.
        exec("ROLLBACK");
        return false;
    }

    // UNIQUE(parent, lname) allows at most one match, so the first row is the answer.
    std::optional<std::int64_t> child(std::int64_t parent, std::string_view name)
    {
        Stmt s(db, "SELECT id FROM keys WHERE parent = ?1 AND lname = ?2");
        s.bind(1, parent).bind(2, lower(name));
        if (s.step() == SQLITE_ROW)
            return s.integer(0);
        return std::nullopt;
    }

    // Goes down one level per part from the root's id. A path without parts yields the root
    // itself, and the first missing part ends the search.
    std::optional<std::int64_t> find(RegRoot root, std::string_view path)
    {
        std::int64_t id = rootId(root);
        for (const auto &part : splitPath(path)) {
            const auto next = child(id, part);
            if (!next)
                return std::nullopt;
            id = *next;
        }
        return id;
    }

    // Has to run inside writeTransaction, so that a failed insert also undoes the levels created
    // before it. With A present, "A\B\C" inserts B under A and then C under B's new row id. Keys
    // that exist keep their spelling.
    std::optional<std::int64_t> findOrCreate(RegRoot root, std::string_view path)
    {
        std::int64_t id = rootId(root);
        for (const auto &part : splitPath(path)) {
            if (auto next = child(id, part)) {
                id = *next;
                continue;
            }
            Stmt ins(db, "INSERT INTO keys(parent, name, lname) VALUES(?1, ?2, ?3)");
            ins.bind(1, id).bind(2, part).bind(3, lower(part));
            if (ins.step() != SQLITE_DONE)
                return std::nullopt;
            id = sqlite3_last_insert_rowid(db);
        }
        return id;
    }

    // A RegKey carries only a row id, and the row may have been deleted since the key was opened,
    // by this process or another.
    bool keyExists(std::int64_t id)
    {
        Stmt s(db, "SELECT 1 FROM keys WHERE id = ?1");
        s.bind(1, id);
        return s.step() == SQLITE_ROW;
    }
};

// Stores the low byte first whatever the machine's byte order: 0x12345678 becomes the bytes 78 56
// 34 12.
RegValue RegValue::dword(std::uint32_t v)
{
    std::string d(4, '\0');
    for (int i = 0; i < 4; ++i)
        d[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    return {RegType::DWord, d};
}

// Rebuilds the number from the last byte to the first: 78 56 34 12 gives 0x12, 0x1234, 0x123456,
// 0x12345678. The cast to uint8_t keeps a byte such as 0xFF from being sign-extended over the bits
// already gathered.
std::optional<std::uint32_t> RegValue::asDWord() const
{
    if (type != RegType::DWord || data.size() != 4)
        return std::nullopt;
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(data[static_cast<std::size_t>(i)]);
    return v;
}

std::optional<std::string> RegValue::asString() const
{
    if (type != RegType::String)
        return std::nullopt;
    // A string written by another tool may carry its terminator.
    const auto zero = data.find('\0');
    // Cuts at the first zero byte, so "ab\0cd" reads as "ab".
    return zero == std::string::npos ? data : data.substr(0, zero);
}

namespace {

// Serves both as SQLite's own wait for a lock and as the time limit for repeating the set-up.
constexpr int kBusyTimeoutMs = 10000;

bool isBusy(int code)
{
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

} // namespace

// Failure to open shows only through isOpen: the failing paths leave m_impl->db null, and open,
// create and deleteKey then return nullopt or false.
Registry::Registry(const std::filesystem::path &file) : m_impl(std::make_unique<Impl>())
{
    // SQLite refuses a FIFO by itself but opens a device; either way a
    // database that is not a regular file is no registry.
    std::error_code ec;
    if (std::filesystem::exists(file, ec) && !isRegularFile(file)) {
        logDiagnostic("registry not opened, not a regular file: " + file.string());
        return;
    }
    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it has to be closed as
        // well.
        sqlite3_close(db);
        return;
    }
    m_impl->db = db;
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // WAL lets readers go on while another process writes; FULL makes each
    // committed call survive a power cut. Switching a new file to WAL takes
    // it whole and does not wait for the busy handler, so programs starting
    // on a new data folder together retry until the file is set up.
    const auto setUp = [&] {
        // foreign_keys is set per connection, is ignored inside a transaction and is what makes ON
        // DELETE CASCADE work, so it comes before writeTransaction. IF NOT EXISTS and OR IGNORE
        // let a retry run the whole sequence again.
        return m_impl->exec("PRAGMA journal_mode=WAL") && m_impl->exec("PRAGMA synchronous=FULL") &&
               m_impl->exec("PRAGMA foreign_keys=ON") &&
               m_impl->writeTransaction([&] { return m_impl->exec(kSchema); });
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    bool ok = setUp();
    // Only a busy or locked database is tried again; another error ends the loop at once. The
    // deadline is checked between tries, so the last one may run past it.
    while (!ok && isBusy(sqlite3_errcode(db)) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ok = setUp();
    }
    if (!ok) {
        sqlite3_close(db);
        m_impl->db = nullptr;
    }
}

Registry::~Registry()
{
    if (m_impl->db)
        sqlite3_close(m_impl->db);
}

std::filesystem::path Registry::defaultFile()
{
    return dataRoot() / "registry.db";
}

bool Registry::isOpen() const
{
    return m_impl->db != nullptr;
}

std::optional<RegKey> Registry::open(RegRoot root, std::string_view path, RegKey::Access access)
{
    std::lock_guard lock(m_impl->mutex);
    if (!m_impl->db)
        return std::nullopt;
    const auto id = m_impl->find(root, path);
    if (!id)
        return std::nullopt;
    return RegKey(this, root, std::string(path), *id, access);
}

std::optional<RegKey> Registry::create(RegRoot root, std::string_view path)
{
    std::lock_guard lock(m_impl->mutex);
    if (!m_impl->db)
        return std::nullopt;
    std::optional<std::int64_t> id;
    // The RegKey is built only after the commit, so it does not carry the id of a row that was
    // rolled back.
    if (!m_impl->writeTransaction([&] { return (id = m_impl->findOrCreate(root, path)).has_value(); }))
        return std::nullopt;
    return RegKey(this, root, std::string(path), *id, RegKey::Access::Full);
}

bool Registry::deleteKey(RegRoot root, std::string_view path)
{
    if (splitPath(path).empty())
        return false; // never a root
    std::lock_guard lock(m_impl->mutex);
    return m_impl->writeTransaction([&] {
        const auto id = m_impl->find(root, path);
        if (!id)
            return false;
        // A key with subkeys is refused: values are tied to their key by a foreign key, but keys
        // are not tied to their parent, so the children would be left without one. SQLITE_DONE
        // means no child was found; a row or an error both stop the deletion.
        Stmt kids(m_impl->db, "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1");
        kids.bind(1, *id);
        if (kids.step() != SQLITE_DONE)
            return false;
        // The key's values go with it through ON DELETE CASCADE.
        Stmt del(m_impl->db, "DELETE FROM keys WHERE id = ?1");
        del.bind(1, *id);
        return del.step() == SQLITE_DONE && sqlite3_changes(m_impl->db) == 1;
    });
}

// Nothing is ever pending here, since each edit commits before its call returns; the result only
// tells whether the database is open.
bool Registry::flush()
{
    return isOpen();
}

// open releases the mutex before key->queryString takes it, as it must, because std::mutex is not
// recursive. A missing key, a missing value and a value of another type all give nullopt.
std::optional<std::string> Registry::queryString(RegRoot root, std::string_view path, std::string_view name)
{
    auto key = open(root, path, RegKey::Access::Read);
    return key ? key->queryString(name) : std::nullopt;
}

std::optional<std::uint32_t> Registry::queryDWord(RegRoot root, std::string_view path, std::string_view name)
{
    auto key = open(root, path, RegKey::Access::Read);
    return key ? key->queryDWord(name) : std::nullopt;
}

// Runs two transactions, one for the key and one for the value. If the second fails, a key made by
// the first stays.
bool Registry::setString(RegRoot root, std::string_view path, std::string_view name, std::string_view text)
{
    auto key = create(root, path);
    return key && key->setString(name, text);
}

bool Registry::setDWord(RegRoot root, std::string_view path, std::string_view name, std::uint32_t v)
{
    auto key = create(root, path);
    return key && key->setDWord(name, v);
}

// Needs no check that the key still exists: its values were deleted with it, so the lookup finds
// no row and gives nullopt.
std::optional<RegValue> RegKey::query(std::string_view name) const
{
    std::lock_guard lock(m_reg->m_impl->mutex);
    Stmt s(m_reg->m_impl->db, "SELECT type, data FROM reg_values WHERE key_id = ?1 AND lname = ?2");
    s.bind(1, m_id).bind(2, lower(name));
    if (s.step() != SQLITE_ROW)
        return std::nullopt;
    return RegValue{static_cast<RegType>(s.integer(0)), s.blob(1)};
}

std::optional<std::string> RegKey::queryString(std::string_view name) const
{
    const auto v = query(name);
    return v ? v->asString() : std::nullopt;
}

std::optional<std::uint32_t> RegKey::queryDWord(std::string_view name) const
{
    const auto v = query(name);
    return v ? v->asDWord() : std::nullopt;
}

// True means the value is committed. False covers a key without Full access, a key deleted in the
// meantime and a database error.
bool RegKey::set(std::string_view name, const RegValue &value)
{
    if (m_access != Access::Full)
        return false;
    auto &impl = *m_reg->m_impl;
    std::lock_guard lock(impl.mutex);
    return impl.writeTransaction([&] {
        if (!impl.keyExists(m_id))
            return false;
        // The upsert keeps the row (and so the value's place in the
        // enumeration order) and the spelling it was created with.
        Stmt s(impl.db, "INSERT INTO reg_values(key_id, name, lname, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
                        "ON CONFLICT(key_id, lname) DO UPDATE SET type = excluded.type, data = excluded.data");
        s.bind(1, m_id).bind(2, name).bind(3, lower(name)).bind(4, static_cast<std::int64_t>(value.type));
        s.bind(5, value.data);
        return s.step() == SQLITE_DONE;
    });
}

bool RegKey::deleteValue(std::string_view name)
{
    if (m_access != Access::Full)
        return false;
    auto &impl = *m_reg->m_impl;
    std::lock_guard lock(impl.mutex);
    return impl.writeTransaction([&] {
        Stmt s(impl.db, "DELETE FROM reg_values WHERE key_id = ?1 AND lname = ?2");
        s.bind(1, m_id).bind(2, lower(name));
        // A DELETE that matches nothing also ends in SQLITE_DONE, so the change count is what
        // tells a removed value from a missing one.
        return s.step() == SQLITE_DONE && sqlite3_changes(impl.db) == 1;
    });
}

// Lists direct children only, in row id order and with the spelling they were created with.
std::vector<std::string> RegKey::subkeys() const
{
    std::lock_guard lock(m_reg->m_impl->mutex);
    std::vector<std::string> out;
    Stmt s(m_reg->m_impl->db, "SELECT name FROM keys WHERE parent = ?1 ORDER BY id");
    s.bind(1, m_id);
    while (s.step() == SQLITE_ROW)
        out.push_back(s.blob(0));
    return out;
}

// The rows are copied out before the mutex is released, so a caller can set or delete values while
// going through the result.
std::vector<std::pair<std::string, RegValue>> RegKey::values() const
{
    std::lock_guard lock(m_reg->m_impl->mutex);
    std::vector<std::pair<std::string, RegValue>> out;
    Stmt s(m_reg->m_impl->db, "SELECT name, type, data FROM reg_values WHERE key_id = ?1 ORDER BY id");
    s.bind(1, m_id);
    while (s.step() == SQLITE_ROW)
        out.emplace_back(s.blob(0), RegValue{static_cast<RegType>(s.integer(1)), s.blob(2)});
    return out;
}

} // namespace vt
