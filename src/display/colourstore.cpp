/*
 * Keeps background colours in files of fixed-size records, one file per year for days and one for
 * all recurring occasions. The setters build a fresh record and a key test and hand both to
 * setColour, which edits the file's bytes inside the callback of updateRecordFile. Both kinds
 * share one layout: a day's record leaves the id at 0, an occasion's leaves month and day at 0. No
 * records are cached here, so each Get call with a usable key reads the file again; for many
 * lookups, call readColourFile once and search its result with dayColourIn or recurringColourIn.
 */
#include "display/colourstore.h"

#include <functional>
#include <optional>

#include "store/bytecodec.h"
#include "store/recordfile.h"
#include "store/recordwalk.h"

namespace vt {
namespace {

// Must match the colour's offset in encodeRecord and decodeColourRecord, because setColourIn
// patches the bytes there directly.
constexpr std::size_t kColourAt = 4;

using KeyTest = std::function<bool(const ColourRecord &)>;

// Gives the first record of the key the colour, leaving its other bytes as
// they are, or appends `fresh` when no record has the key. Clearing a key
// that has no record changes nothing.
bool setColourIn(std::string &bytes, const KeyTest &isKey, const ColourRecord &fresh)
{
    // Optional because offset 0 is a real match, the first record of the file.
    std::optional<std::size_t> at;
    for (const RecordAt r : recordsOf(bytes, ColourRecord::kSize)) {
        if (isKey(decodeColourRecord(r.data()))) {
            // Stops at the first match because the lookups do too; a later duplicate of the key is
            // neither changed nor seen.
            at = r.offset;
            break;
        }
    }
    if (at) {
        char patch[4];
        // Only the colour is encoded: for the record at offset 32 this replaces bytes 36 to 39.
        // Encoding the whole record anew would lose its reserved bytes, which ColourRecord does
        // not hold.
        ByteWriter(patch, sizeof patch).u32(0, fresh.colour);
        // Setting the colour the record already has counts as no change.
        if (bytes.compare(*at + kColourAt, sizeof patch, patch, sizeof patch) == 0)
            return false;
        bytes.replace(*at + kColourAt, sizeof patch, patch, sizeof patch);
        return true;
    }
    if (fresh.colour == kNoColour)
        return false;
    // Zero-filled first because encodeRecord leaves the reserved bytes untouched.
    std::string record(ColourRecord::kSize, '\0');
    encodeRecord(fresh, record.data());
    bytes += record; // the bytes are cut to whole records, so it starts on a boundary
    return true;
}

bool setColour(const std::filesystem::path &path, const KeyTest &isKey, const ColourRecord &fresh)
{
    const UpdateResult r = updateRecordFile(path, ColourRecord::kSize, false,
                                            [&](std::string &bytes) { return setColourIn(bytes, isKey, fresh); });
    // Unchanged is a success too: the file already gives the wanted colour, as when a key without
    // a record is cleared.
    return r == UpdateResult::Ok || r == UpdateResult::Unchanged;
}

} // namespace

// Needs room for kSize bytes at `out`, but writes only bytes 0, 1 and 4 to 11; the caller sets the
// rest.
void encodeRecord(const ColourRecord &r, char *out)
{
    ByteWriter w(out, ColourRecord::kSize);
    w.u8(0, r.month);
    w.u8(1, r.day);
    w.u32(4, r.colour);
    w.i32(8, r.id);
}

ColourRecord decodeColourRecord(const char *in)
{
    const ByteReader r(in);
    ColourRecord c;
    c.month = r.u8(0);
    c.day = r.u8(1);
    c.colour = r.u32(4);
    c.id = r.i32(8);
    return c;
}

std::filesystem::path dayColourPath(const std::filesystem::path &userFolder, int year)
{
    return userFolder / ("bg" + std::to_string(year) + ".vdb");
}

std::filesystem::path recurringColourPath(const std::filesystem::path &userFolder)
{
    return userFolder / "bgroe.vdb";
}

std::vector<ColourRecord> readColourFile(const std::filesystem::path &path)
{
    std::vector<ColourRecord> out;
    if (path.empty())
        return out;
    const auto bytes = readRecordFile(path, ColourRecord::kSize);
    if (!bytes)
        return out;
    for (const RecordAt r : recordsOf(*bytes, ColourRecord::kSize))
        out.push_back(decodeColourRecord(r.data()));
    return out;
}

ColourValue dayColourIn(const std::vector<ColourRecord> &records, int month, int day)
{
    for (const ColourRecord &r : records)
        if (r.month == month && r.day == day)
            return r.colour;
    return kNoColour;
}

ColourValue recurringColourIn(const std::vector<ColourRecord> &records, std::int32_t id)
{
    for (const ColourRecord &r : records)
        if (r.id == id)
            return r.colour;
    return kNoColour;
}

ColourValue GetDayColour(const std::filesystem::path &userFolder, int year, int month, int day)
{
    if (userFolder.empty())
        return kNoColour;
    return dayColourIn(readColourFile(dayColourPath(userFolder, year)), month, day);
}

ColourValue GetRecurringColour(const std::filesystem::path &userFolder, std::int32_t id)
{
    if (userFolder.empty() || id == 0)
        return kNoColour;
    return recurringColourIn(readColourFile(recurringColourPath(userFolder)), id);
}

bool SetDayColour(const std::filesystem::path &userFolder, int year, int month, int day, ColourValue colour)
{
    // These bounds keep the casts to one byte lossless, and keep out month 0 and day 0, which the
    // records of occasions carry.
    if (userFolder.empty() || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    ColourRecord fresh;
    fresh.month = static_cast<std::uint8_t>(month);
    fresh.day = static_cast<std::uint8_t>(day);
    fresh.colour = colour;
    return setColour(
        dayColourPath(userFolder, year),
        [month, day](const ColourRecord &r) { return r.month == month && r.day == day; }, fresh);
}

bool SetRecurringColour(const std::filesystem::path &userFolder, std::int32_t id, ColourValue colour)
{
    // Id 0 is what the records of the day colours carry; it names no occasion.
    if (userFolder.empty() || id == 0)
        return false;
    ColourRecord fresh;
    fresh.colour = colour;
    fresh.id = id;
    return setColour(
        recurringColourPath(userFolder), [id](const ColourRecord &r) { return r.id == id; }, fresh);
}

} // namespace vt
