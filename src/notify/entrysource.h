#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "store/events.h"
#include "store/occasionpair.h"

namespace vt {

// Where an announced entry came from, as the window needs it to act on the
// record again. The scan knows this when it builds the entry; carrying it
// typed spares everyone from taking file names apart later.
struct EventSource {
    std::filesystem::path folder;
    EventFile file = EventFile::Daily;
    friend bool operator==(const EventSource &, const EventSource &) = default;
};

struct RecurringSource {
    std::filesystem::path folder;
    std::int32_t id = 0;
    friend bool operator==(const RecurringSource &, const RecurringSource &) = default;
};

// An entry back from snooze.vdb of the user folder.
struct SnoozeSource {
    std::filesystem::path folder;
    friend bool operator==(const SnoozeSource &, const SnoozeSource &) = default;
};

// Empty (monostate) for text entries: a shared folder's occasion or a message.
// A PairLocation is a year's pair, the annual pair or the monthly pair.
using EntrySource = std::variant<std::monostate, PairLocation, EventSource, RecurringSource, SnoozeSource>;

// The short name the entry's source was known by: the record file's name
// without its extension ("vtcal2005", "yearly", "monthly", "alerts",
// "weekly", "snooze"), the recurring occasion's id in decimal, or empty.
std::string sourceName(const EntrySource &source);

// The folder the source's files are in; empty for a text entry.
std::filesystem::path sourceFolder(const EntrySource &source);

// The pair of a year's or the annual occasion file; nullopt for any other
// source.
std::optional<PairLocation> datedPairOf(const EntrySource &source);

} // namespace vt
