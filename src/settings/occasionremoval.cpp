/*
 * Removes one year's occasions by deleting its file pair, or one month's by rewriting the pair
 * without that month. Both removals take the write guard before they touch a file and hold it
 * until they return. Each exit gives a RemovalOutcome with the text for the user, and its changed
 * flag is true only on the path that ran to the end.
 */
#include "settings/occasionremoval.h"

#include <cstdio>
#include <system_error>

#include "rules/names.h"
#include "store/occasionpair.h"
#include "store/records.h"

namespace vt {
namespace {

// The arguments must fit the pattern's placeholders, with text passed as a C string. snprintf cuts
// a result longer than 255 bytes and still ends it with a zero.
std::string format(const char *pattern, auto... args)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

} // namespace

std::optional<std::string> checkRemovalYear(int year)
{
    if (year < 1000 || year > 9999)
        return std::string(RemovalMessage::YearRange);
    return std::nullopt;
}

std::string confirmYearRemovalText(int year)
{
    return format(RemovalMessage::ConfirmYear, year);
}

RemovalOutcome removeYearOccasions(const std::filesystem::path &folder, int year)
{
    const auto pair = PairLocation::ofYear(folder, year);
    const PairWriteGuard guard(pair);
    if (!guard.held())
        return {RemovalMessage::CouldNotAlter, false, 0};
    std::error_code ec;
    // Without an error, remove returns false when the file did not exist, so this also catches a
    // year that has no database.
    if (!std::filesystem::remove(pair.vdbPath(), ec) || ec)
        return {RemovalMessage::NoYearToRemove, false, 0};
    // The index goes second and its result is not looked at, so a missing index does not stop the
    // removal.
    std::filesystem::remove(pair.idxPath(), ec);
    return {format(RemovalMessage::YearRemoved, year), true, 0};
}

RemovalOutcome removeMonthOccasions(const std::filesystem::path &folder, int year, int month, int language)
{
    const auto pair = PairLocation::ofYear(folder, year);
    const PairWriteGuard guard(pair);
    if (!guard.held())
        return {RemovalMessage::CouldNotAlter, false, 0};
    std::error_code ec;
    if (!std::filesystem::is_regular_file(pair.vdbPath(), ec))
        return {RemovalMessage::NoDatabase, false, 0};
    const auto bytes = readPairHoldingLock(pair);
    if (!bytes)
        return {RemovalMessage::NoDatabase, false, 0};

    // The records that stay, each followed by an index entry built from it,
    // as a deletion by content rebuilds the index.
    std::string records;
    std::string index;
    int removed = 0;
    const std::size_t size = OccasionRecord::kSize;
    for (std::size_t at = 0; at + size <= bytes->records.size(); at += size) {
        const OccasionRecord r = decodeOccasionRecord(bytes->records.data() + at);
        const auto fields = readDateValue(r.date);
        // Only the month is compared, as the pair covers a single year. A record whose date cannot
        // be read is kept.
        if (fields && fields->month == month) {
            ++removed;
            continue;
        }
        // The offset is the record's place in the new data, so it is taken before appending: if
        // the second of three records goes, the third moves from 2 * kSize to kSize.
        const auto offset = static_cast<std::int32_t>(records.size());
        records.append(bytes->records, at, size);
        char entry[OccasionIndexEntry::kSize];
        encodeRecord(indexEntryFor(r, offset), entry);
        index.append(entry, sizeof entry);
    }
    // The pair is replaced even when no record matched, so changed is true with a count of 0.
    switch (replacePair(pair, records, index)) {
    case ReplaceResult::Ok: break;
    case ReplaceResult::TempFailed: return {RemovalMessage::TempFailed, false, 0};
    case ReplaceResult::WriteFailed: return {RemovalMessage::CouldNotAlter, false, 0};
    }
    const std::string name(trimmedName(MonthName(month, language)));
    std::string message;
    if (removed == 0)
        message = format(RemovalMessage::NoneRemoved, name.c_str(), year);
    else if (removed == 1)
        message = format(RemovalMessage::OneRemoved, name.c_str(), year);
    else
        message = format(RemovalMessage::SomeRemoved, removed, name.c_str(), year);
    return {message, true, removed};
}

} // namespace vt
