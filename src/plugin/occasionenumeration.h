#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/registry.h"
#include "store/occasionpair.h"
#include "store/records.h"

namespace vt {

// The date an outside program asks for: year 0 means the annual occasions
// (yearly.vdb), any other year its one-time occasions (vtcal<year>.vdb) and
// the occurrences of recurring occasions; month 13 selects the occasions
// kept for a day of every month.
struct DayQuery {
    int year = 0;
    int month = 1;
    int day = 1;
};

// The parts of collectFolderOccasions, for callers that tell them apart (the
// command line names each occasion's source). The selected records of the
// pair in index order: an empty list when the pair cannot be read, nullopt
// when an entry points at a record that is not there in full.
std::optional<std::vector<OccasionRecord>>
selectedPairOccasions(const std::filesystem::path &folder, const DayQuery &query, PairRead how = PairRead::Repairing);
// One record per occurrence of the folder's recurring occasions on the day,
// in recur.vdb order.
std::vector<OccasionRecord> recurringOccasionsOnDay(const std::filesystem::path &folder, int year, int month, int day);

// What one folder holds for the date: the selected records of the pair in
// index order, then one record per recurring occurrence in recur.vdb order
// (its date carries the has-time flag in the seconds, its lastNotified is all
// zero). A pair whose index points at a record that is not there in full
// makes the folder give nothing at all, so a caller never sees part of a
// damaged folder. A shared folder is read with PairRead::ReadOnly: nothing is
// created or repaired in another person's folder.
std::vector<OccasionRecord> collectFolderOccasions(const std::filesystem::path &folder, const DayQuery &query,
                                                   PairRead how = PairRead::Repairing);

// The user folder, then every shared folder of its shares.vdb in file order
// (those that are not there, or not given as absolute paths, are left out).
std::vector<OccasionRecord> collectDayOccasions(const std::filesystem::path &userFolder, const DayQuery &query);

// The same for a user (nullopt: the default user) as the registry places its
// folder; nothing for a name that is not a valid user name.
std::vector<OccasionRecord> bridgeDayOccasions(Registry &registry, std::optional<std::string_view> user,
                                               const DayQuery &query);

// The fields a caller of the enumeration receives for one record.
struct OccasionDelivery {
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t notify = 0;   // sign-extended from 16 bits
    std::int32_t category = 0; // sign-extended from the code's byte
    std::int32_t flags = 0;    // the DateFlags of the date's seconds, bits 0-4 only
};
OccasionDelivery deliveryOf(const OccasionRecord &record);

} // namespace vt
