/*
 * Keeps a user's shared folders in a file of fixed-size records and mirrors them in memory. Each
 * change checks its input where it has any, reads the file's raw records, alters that list, writes
 * it back whole and reloads, so the items in memory follow what was written. Folders that cannot
 * be reached are put to the caller through a question callback, and a cancelled one is marked in
 * memory only. load has to run first, because it sets the folder from which the file's path is
 * made.
 */
#include "settings/sharedfolders.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "platform/fileio.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "settings/registrylayout.h"
#include "store/bytecodec.h"
#include "store/records.h"
#include "store/recordwalk.h"

namespace vt {
namespace {

namespace Off {
// Byte offsets within a record: id 0 to 1, title 2 to 31, path 32 to 291, then three single-byte
// flags and three reserved bytes, 298 in all. The assertions stop the build if a width changes
// without its neighbours.
constexpr std::size_t Id = 0, Title = 2, Path = 32, Notify = 292, CanSave = 293, Unavailable = 294, Reserved = 295;
constexpr std::size_t TitleWidth = 30, PathWidth = 260;
static_assert(Title + TitleWidth == Path && Path + PathWidth == Notify);
static_assert(Unavailable + 1 == Reserved && Reserved + 3 == SharedFolderRecord::kSize);
} // namespace Off

std::string withSlash(std::string p)
{
    // An empty path stays empty; adding the slash would turn "no path" into the root folder.
    if (!p.empty() && p.back() != '/')
        p.push_back('/');
    return p;
}

std::string trimBlanks(const std::string &s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

bool isDirectory(const std::filesystem::path &p)
{
    // The error_code overload reports a failed lookup as false instead of throwing, so a dead
    // mount simply counts as not there.
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

std::string lowerAscii(std::string s)
{
    for (char &c : s) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// Two spellings name the same folder when they reach the same directory
// (symbolic links, "..", a case-blind network mount); folders that cannot be
// reached compare by their normalised text, without regard to case.
bool sameFolder(const std::string &a, const std::string &b)
{
    if (a.empty() || b.empty())
        return false;
    std::error_code ec;
    if (isDirectory(a) && isDirectory(b) && std::filesystem::equivalent(a, b, ec))
        return true;
    // The slash is added before comparing so that a trailing one makes no difference:
    // "/Srv/x/../Cal" and "/srv/cal/" both become "/srv/cal/".
    auto norm = [](const std::string &p) {
        return lowerAscii(withSlash(std::filesystem::path(p).lexically_normal().string()).substr(0, 260));
    };
    return norm(a) == norm(b);
}

std::string formatNotFound(const std::string &path)
{
    const std::string_view fmt = ShareMessage::NotFound;
    // The path is spliced in rather than passed to a printf-style call, so a percent sign in it is
    // shown as typed. The message has to keep its %s, since the position found is used unchecked.
    const auto at = fmt.find("%s");
    return std::string(fmt.substr(0, at)).append(path).append(fmt.substr(at + 2));
}

// Asks until the folder is there, or the user gives up or defers.
ReachAnswer waitForFolder(const std::string &path, const ReachQuestion &ask)
{
    while (!isDirectory(path)) {
        // Without a callback the answer is Defer, which ends the loop; Retry would spin for as
        // long as the folder is missing.
        const ReachAnswer a = ask ? ask(formatNotFound(path)) : ReachAnswer::Defer;
        if (a != ReachAnswer::Retry)
            return a;
    }
    return ReachAnswer::Retry; // reachable
}

// The file's whole records as raw bytes; nullopt when it cannot be read.
std::optional<std::vector<std::string>> readRawRecordsOf(const std::filesystem::path &file)
{
    const auto bytes = readWholeFile(file);
    if (!bytes)
        return std::nullopt;
    // Records stay as raw bytes so that add, edit and remove write the untouched ones back exactly
    // as they were read.
    std::vector<std::string> out;
    for (const RecordAt r : recordsOf(*bytes, SharedFolderRecord::kSize))
        out.emplace_back(r.bytes);
    return out;
}

// A missing file is an empty list.
std::vector<std::string> readRawRecords(const std::filesystem::path &file)
{
    return readRawRecordsOf(file).value_or(std::vector<std::string>{});
}

ShareResult writeRawRecords(const std::filesystem::path &file, const std::vector<std::string> &records)
{
    AtomicFileWriter w(file);
    if (!w.isOpen())
        return {false, ShareMessage::TempFailed};
    for (const auto &r : records) {
        if (!w.write(r))
            return {false, ShareMessage::CouldNotOpen};
    }
    // The save counts only once commit succeeds, so callers reload after that and not before.
    if (!w.commit())
        return {false, ShareMessage::CouldNotOpen};
    return {true, {}};
}

SharedFolderRecord makeRecord(int id, const std::string &path, const std::string &title, bool notify, bool canSave)
{
    SharedFolderRecord r;
    r.id = static_cast<std::int16_t>(id);
    // Both texts are cut one byte short of their field, to 29 and 259 bytes. The cut counts bytes,
    // not characters.
    r.title = title.substr(0, Off::TitleWidth - 1);
    r.path = path.substr(0, Off::PathWidth - 1);
    r.notify = notify;
    r.canSave = canSave;
    return r;
}

} // namespace

void encodeRecord(const SharedFolderRecord &r, char *out)
{
    // `out` has to have room for kSize bytes.
    ByteWriter w(out, SharedFolderRecord::kSize);
    w.i16(Off::Id, r.id);
    w.text(Off::Title, Off::TitleWidth, r.title);
    w.text(Off::Path, Off::PathWidth, r.path);
    w.u8(Off::Notify, r.notify ? 1 : 0);
    w.u8(Off::CanSave, r.canSave ? 1 : 0);
    // The unavailable byte is always 0 in the file.
}

SharedFolderRecord decodeSharedFolderRecord(const char *in)
{
    const ByteReader r(in);
    SharedFolderRecord s;
    s.id = r.i16(Off::Id);
    s.title = r.text(Off::Title, Off::TitleWidth);
    s.path = r.text(Off::Path, Off::PathWidth);
    // Only the value 1 counts as set; any other byte reads as false. The unavailable byte is not
    // read, so a decoded record starts out as available.
    s.notify = r.u8(Off::Notify) == 1;
    s.canSave = r.u8(Off::CanSave) == 1;
    return s;
}

void SharedFolderList::load(const std::filesystem::path &folder, Registry *registry, const LegacyShareSettings &legacy,
                            const ReachQuestion &ask)
{
    // Set before the migration below, because add finds the file and the user folder through
    // m_folder. The text is copied first, which matters when reload passes m_folder itself.
    m_folder = withSlash(folder.string());
    m_items.clear();
    if (registry && legacy.migrate) {
        if (auto key = registry->open(RegRoot::Machine, kProductKey)) {
            if (const auto old = key->queryString(RegLayout::ServerAddress)) {
                // A successful add calls reload, which calls load without a registry, so the
                // migration does not start again inside itself.
                add(old->substr(0, 260), "Shared folder", legacy.notify, legacy.canSave, ask);
                // Left in place, the old address would be offered again at
                // the next start; adding it twice is refused, so it only costs a look.
                if (!key->deleteValue(RegLayout::ServerAddress))
                    logDiagnostic("could not remove the migrated shared folder address from the settings");
            }
        }
    }
    // The add above may already have filled the list through reload; without this second clear its
    // items would appear twice.
    m_items.clear();
    for (const auto &raw : readRawRecords(file())) {
        auto r = decodeSharedFolderRecord(raw.data());
        r.path = withSlash(r.path);
        m_items.push_back(std::move(r));
    }
}

const SharedFolderRecord *SharedFolderList::item(int i) const
{
    if (i < 0 || i >= count())
        return nullptr;
    return &m_items[static_cast<std::size_t>(i)];
}

std::filesystem::path SharedFolderList::pathOf(int n, const ReachQuestion &ask)
{
    if (n == 0)
        return m_folder;
    if (n < 1 || n > count())
        return {};
    auto &it = m_items[static_cast<std::size_t>(n - 1)];
    // A folder given up earlier is not asked about again until the list is reloaded.
    if (it.unavailable || it.path.empty())
        return {};
    switch (waitForFolder(it.path, ask)) {
    case ReachAnswer::Retry: return it.path;
    case ReachAnswer::Defer: return {};
    case ReachAnswer::Cancel:
        // Only the copy in memory is changed; the file keeps the path, so the next load brings the
        // folder back.
        it.unavailable = true;
        it.path.clear();
        return {};
    }
    return {};
}

std::string SharedFolderList::displayNameOf(int i) const
{
    const auto *it = item(i);
    if (!it || it->unavailable)
        return {};
    return it->title.empty() ? it->path : it->title;
}

int SharedFolderList::indexOfId(int id) const
{
    for (int i = 0; i < count(); ++i) {
        if (m_items[static_cast<std::size_t>(i)].id == id)
            return i;
    }
    // An unknown id gives count(), one past the last index, for which item() returns null.
    return count();
}

ShareResult SharedFolderList::validate(int editedId, const std::string &path, const ReachQuestion &ask) const
{
    if (path.empty())
        return {false, ShareMessage::Blank};
    // The question has already told the user, so the message stays empty. Only Retry, meaning
    // reachable, goes on.
    if (waitForFolder(path, ask) != ReachAnswer::Retry)
        return {false, {}};
    if (sameFolder(path, m_folder.string()))
        return {false, ShareMessage::SameAsUser};
    // Compared with what the file holds, so an item made unavailable in
    // memory still counts.
    for (const auto &raw : readRawRecords(file())) {
        // The edited record is skipped, or changing just its title would be refused as a duplicate
        // of itself.
        const auto other = decodeSharedFolderRecord(raw.data());
        if (other.id != editedId && sameFolder(path, other.path))
            return {false, ShareMessage::Duplicate};
    }
    return {true, {}};
}

ShareResult SharedFolderList::add(const std::string &rawPath, const std::string &title, bool notify, bool canSave,
                                  const ReachQuestion &ask)
{
    const std::string path = trimBlanks(rawPath);
    // Id 0 stands for a new item, as the ids given out below start at 1.
    if (auto v = validate(0, path, ask); !v.ok)
        return v;
    // Read after validate, which may wait on the user, so that changes made to the file meanwhile
    // are included.
    auto records = readRawRecords(file());
    std::vector<int> ids;
    for (const auto &raw : records)
        ids.push_back(decodeSharedFolderRecord(raw.data()).id);
    // Ids 1, 2 and 5 give 6: gaps are left alone until the 16-bit range runs out. With 1, 2 and
    // 32767 taken, the search below gives 3.
    int id = ids.empty() ? 1 : *std::max_element(ids.begin(), ids.end()) + 1;
    if (id > 32767 || id < 1) {
        // The largest id is taken: the smallest free one serves as well.
        id = 1;
        while (std::find(ids.begin(), ids.end(), id) != ids.end())
            ++id;
    }
    records.push_back(encodeToBytes(makeRecord(id, path, title, notify, canSave)));
    if (auto w = writeRawRecords(file(), records); !w.ok)
        return w;
    reload();
    return {true, {}};
}

ShareResult SharedFolderList::edit(int id, const std::string &rawPath, const std::string &title, bool notify,
                                   bool canSave, const ReachQuestion &ask)
{
    const std::string path = trimBlanks(rawPath);
    if (auto v = validate(id, path, ask); !v.ok)
        return v;
    auto records = readRawRecords(file());
    // The record is found by id and replaced in place, so the order of the list, and with it the
    // folder indexes, stays the same.
    auto it = std::find_if(records.begin(), records.end(),
                           [id](const std::string &raw) { return decodeSharedFolderRecord(raw.data()).id == id; });
    if (it == records.end())
        return {false, {}}; // the item went away meanwhile: nothing to edit
    *it = encodeToBytes(makeRecord(id, path, title, notify, canSave));
    if (auto w = writeRawRecords(file(), records); !w.ok)
        return w;
    reload();
    return {true, {}};
}

ShareResult SharedFolderList::remove(int id)
{
    auto records = readRawRecordsOf(file());
    // An unreadable file ends the removal here, before an empty list could be written over it.
    if (!records)
        return {false, ShareMessage::CouldNotOpen};
    // An id that is not in the file removes nothing, and the call still succeeds.
    std::erase_if(*records, [id](const std::string &raw) { return decodeSharedFolderRecord(raw.data()).id == id; });
    if (auto w = writeRawRecords(file(), *records); !w.ok)
        return w;
    reload();
    return {true, {}};
}

std::vector<std::filesystem::path> readSharedFolderPaths(const std::filesystem::path &userFolder)
{
    std::vector<std::filesystem::path> out;
    // Works from the file alone: nothing is asked, reachability is not checked, and a missing file
    // gives an empty result.
    for (const auto &raw : readRawRecords(userFolder / SharedFolderList::kFileName)) {
        const auto path = decodeSharedFolderRecord(raw.data()).path;
        if (!path.empty())
            out.emplace_back(withSlash(path));
    }
    return out;
}

} // namespace vt
