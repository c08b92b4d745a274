#pragma once

// The local side of a sync over the occasion stores of a user folder: each
// occasion is one VEVENT (exchange/vevent.h). An occasion's own UID follows
// from what it says; an event that came from the server keeps the server's
// UID through a table in the user folder ("caldav-uids.txt": own UID -> UID
// on the server), so it is not taken for a new event on the next sync. The
// content hash is that of the occasion's identity (what it means, not when
// it was last announced), so an announcement is no change to sync.
//
// apply() replaces the stores it changes, each whole under the folder lock
// (a record/index pair through its two-step replacement, the other files
// through a temporary file and a rename). It reads every incoming event
// first and writes nothing when none can be written; a store that fails
// leaves those written before it changed, and the engine's next sync sees
// them as changes made here (both versions are then kept, nothing is lost).

#include <filesystem>
#include <map>
#include <string>

#include "caldav/localcalendar.h"
#include "exchange/storedoccasion.h"

namespace vt {

class Clock;
class Registry;

inline constexpr const char *kSyncUidTableFileName = "caldav-uids.txt";

class StoreCalendar : public LocalCalendar {
public:
    StoreCalendar(Registry &registry, std::filesystem::path userFolder, const Clock &clock);

    std::optional<std::map<std::string, std::string>> list() override;
    std::optional<std::string> get(const std::string &uid) override;
    std::optional<std::map<std::string, std::string>> apply(const std::vector<LocalChange> &changes,
                                                            std::map<std::string, std::string> &rejected) override;

private:
    struct Held {
        StoredOccasion occasion;
        std::string ownUid;
        int ordinal = 1;
    };
    bool load();
    bool saveUidTable();

    Registry &m_registry;
    std::filesystem::path m_folder;
    const Clock &m_clock;
    std::map<std::string, std::string> m_syncUidOf; // own UID -> UID on the server
    std::map<std::string, Held> m_bySyncUid;
    std::map<char, std::string> m_categoryNames; // each lookup reads the category file
    bool m_loaded = false;
};

} // namespace vt
