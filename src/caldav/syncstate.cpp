/*
 * Turns a SyncState into lines of text and back. saveSyncState() writes a fixed header, the
 * settings, the items and a closing "end"; loadSyncState() splits each line with fields(), decodes
 * what follows the key and accepts the line only if key and number of fields fit. Neither locks
 * the file, so the caller must keep other syncs away.
 */
#include "caldav/syncstate.h"

#include <sstream>
#include <vector>

#include "caldav/linefields.h"
#include "platform/fileio.h"

namespace vt {
namespace {

constexpr const char *kHeader = "vantorel-caldav-sync 1";

std::vector<std::string> fields(const std::string &line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string f;
    while (in >> f)
        out.push_back(f);
    return out;
}

} // namespace

StateLoad loadSyncState(const std::filesystem::path &file, SyncState &state)
{
    // Values are stored as their lines are read, so after Damaged the state may be partly filled
    // and must not be used.
    state = {};
    std::error_code ec;
    // symlink_status does not follow a link, so a link to nowhere counts as present and is not
    // taken for a first sync.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec)))
        return StateLoad::Missing;
    const auto bytes = readWholeFile(file, std::uint64_t(1) << 30);
    if (!bytes)
        return StateLoad::Damaged;
    std::istringstream in(*bytes);
    std::string line;
    if (!std::getline(in, line) || line != kHeader)
        return StateLoad::Damaged;
    bool ended = false;
    while (std::getline(in, line)) {
        const auto f = fields(line);
        if (f.empty())
            return StateLoad::Damaged;
        std::vector<std::string> v;
        for (std::size_t i = 1; i < f.size(); ++i) {
            auto d = decodeLineField(f[i]);
            if (!d)
                return StateLoad::Damaged;
            v.push_back(std::move(*d));
        }
        if (f[0] == "url" && v.size() == 1)
            state.collectionUrl = v[0];
        else if (f[0] == "token" && v.size() == 1)
            state.syncToken = v[0];
        else if (f[0] == "ctag" && v.size() == 1)
            state.ctag = v[0];
        else if (f[0] == "item" && v.size() == 4 && !v[0].empty())
            state.items[v[0]] = SyncedItem{v[1], v[2], v[3]};
        else if (f[0] == "end" && v.empty())
            ended = true;
        else
            return StateLoad::Damaged;
    }
    // A file cut short (by a full disk, say) lacks its last line.
    return ended ? StateLoad::Loaded : StateLoad::Damaged;
}

bool saveSyncState(const std::filesystem::path &file, const SyncState &state)
{
    std::string out = std::string(kHeader) + "\n";
    out += "url " + encodeLineField(state.collectionUrl) + "\n";
    // fields() skips empty text, so an empty token has to be encoded as something visible, or its
    // line would fail the field count on loading.
    out += "token " + encodeLineField(state.syncToken) + "\n";
    out += "ctag " + encodeLineField(state.ctag) + "\n";
    for (const auto &[uid, item] : state.items)
        out += "item " + encodeLineField(uid) + " " + encodeLineField(item.href) + " " + encodeLineField(item.etag) + " " +
               encodeLineField(item.hash) + "\n";
    out += "end\n";
    return writeFileAtomically(file, out);
}

} // namespace vt
