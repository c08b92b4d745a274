#pragma once

// What the last sync agreed with the server, kept in the user folder
// ("caldav-sync.txt"): the collection's address, its sync token and ctag as
// they were before that sync's own writes, and per UID the event's href and
// ETag and the hash of the local content. Written through a temporary file
// and a rename, so a crash leaves the old state or the new one.
//
// The file is UTF-8 text: a first line naming the format, then one
// "key value" line per setting and one "item" line per event, every field
// percent-encoded so that no byte of a UID or an ETag can break a line.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace vt {

// The local hash of an event the local side could not take: it is known on
// the server only, and its absence here is no deletion.
inline constexpr const char *kServerOnlyHash = "-";

struct SyncedItem {
    std::string href; // decoded path on the server
    std::string etag;
    std::string hash; // local content hash, or kServerOnlyHash
};

struct SyncState {
    std::string collectionUrl;
    std::string syncToken;
    std::string ctag;
    std::map<std::string, SyncedItem> items; // by UID
};

inline constexpr const char *kSyncStateFileName = "caldav-sync.txt";

enum class StateLoad { Loaded, Missing, Damaged };

// Missing: no file (a first sync). Damaged: a file that cannot be read as a
// state; the caller stops rather than guess what was agreed.
StateLoad loadSyncState(const std::filesystem::path &file, SyncState &state);
[[nodiscard]] bool saveSyncState(const std::filesystem::path &file, const SyncState &state);

} // namespace vt
