#include "caldav/syncstate.h"

#include <sstream>
#include <vector>

#include "platform/fileio.h"

namespace vt {
namespace {

constexpr const char *kHeader = "vantorel-caldav-sync 1";

std::string encodeField(const std::string &s)
{
    static const char *hex = "0123456789ABCDEF";
    if (s.empty())
        return "%"; // an empty field still takes its place on the line
    std::string out;
    for (unsigned char c : s) {
        if (c <= ' ' || c == '%' || c >= 0x7f) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> decodeField(const std::string &s)
{
    if (s == "%")
        return std::string();
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        if (i + 2 >= s.size() || hexValue(s[i + 1]) < 0 || hexValue(s[i + 2]) < 0)
            return std::nullopt;
        out += char(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
        i += 2;
    }
    return out;
}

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
    state = {};
    std::error_code ec;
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
            auto d = decodeField(f[i]);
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
    out += "url " + encodeField(state.collectionUrl) + "\n";
    out += "token " + encodeField(state.syncToken) + "\n";
    out += "ctag " + encodeField(state.ctag) + "\n";
    for (const auto &[uid, item] : state.items)
        out += "item " + encodeField(uid) + " " + encodeField(item.href) + " " + encodeField(item.etag) + " " +
               encodeField(item.hash) + "\n";
    out += "end\n";
    return writeFileAtomically(file, out);
}

} // namespace vt
