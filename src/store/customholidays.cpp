/*
 * Keeps a folder's yearly holidays as fixed-size records and serves their listing, limit check,
 * saving, reading and deletion. Reads and edits address a record by its offset from the list,
 * while a delete finds it by the displayed text, so the list and the delete must both build that
 * text with customHolidayText. Deleting takes the bytes out of the file, so offsets listed earlier
 * may no longer fit and the list has to be read again.
 */
#include "store/customholidays.h"

#include <fcntl.h>

#include "platform/fileio.h"
#include "store/bytecodec.h"
#include "store/recordfile.h"
#include "store/records.h"
#include "store/recordwalk.h"

namespace vt {
namespace {

namespace Hol {
// Name 0 to 44, path 45 to 324, one reserved byte at 325, then two 16-bit numbers at 326 and 328,
// ending at 330.
constexpr std::size_t Name = 0, NameWidth = 45, ImagePath = 45, ImagePathWidth = 280, Reserved = 325, Month = 326,
                      Day = 328;
static_assert(Name + NameWidth == ImagePath && ImagePath + ImagePathWidth == Reserved);
static_assert(Day + 2 == CustomHolidayRecord::kSize);
} // namespace Hol

constexpr std::size_t kHolidaySize = CustomHolidayRecord::kSize;

std::filesystem::path holidayPath(const std::filesystem::path &folder)
{
    return folder / kCustomHolidayFileName;
}

// The result is a view into s, good only while the caller's text lives; the record fields copy it
// on assignment.
std::string_view cut(std::string_view s, std::size_t width)
{
    return s.substr(0, std::min(s.size(), width));
}

} // namespace

void encodeRecord(const CustomHolidayRecord &r, char *out)
{
    ByteWriter w(out, kHolidaySize);
    w.text(Hol::Name, Hol::NameWidth, cut(r.name, kHolidayNameMax));
    w.text(Hol::ImagePath, Hol::ImagePathWidth, cut(r.imagePath, kHolidayImagePathMax));
    w.i16(Hol::Month, r.month);
    w.i16(Hol::Day, r.day);
}

CustomHolidayRecord decodeCustomHolidayRecord(const char *in)
{
    const ByteReader b(in);
    CustomHolidayRecord r;
    r.name = b.text(Hol::Name, Hol::NameWidth);
    r.imagePath = b.text(Hol::ImagePath, Hol::ImagePathWidth);
    r.month = b.i16(Hol::Month);
    r.day = b.i16(Hol::Day);
    return r;
}

std::string customHolidayText(const CustomHolidayRecord &r)
{
    return r.name + "  " + std::to_string(r.month) + "/" + std::to_string(r.day);
}

std::vector<CustomHolidayEntry> listCustomHolidays(const std::filesystem::path &folder)
{
    std::vector<CustomHolidayEntry> out;
    const auto bytes = readRecordFile(holidayPath(folder), kHolidaySize);
    if (!bytes)
        return out;
    for (const RecordAt r : recordsOf(*bytes, kHolidaySize)) {
        if (out.size() == kMaxCustomHolidays)
            break;
        out.push_back({customHolidayText(decodeCustomHolidayRecord(r.data())), std::int64_t(r.offset)});
    }
    return out;
}

// With 364 listed another may be added, with 365 not. saveCustomHoliday does not test the limit
// itself, so callers ask here first.
DbResult checkCanAddCustomHoliday(std::size_t listed)
{
    return listed >= kMaxCustomHolidays ? DbResult::failure(HolidayMessage::Limit) : DbResult::success();
}

DbResult saveCustomHoliday(const std::filesystem::path &folder, std::int64_t offset, std::string_view name,
                           std::string_view imagePath, int month, int day)
{
    const auto path = holidayPath(folder);
    // Opened only to create the file or learn that it cannot be written; the descriptor closes at
    // once. As this precedes the input checks, a refused name or date still leaves a newly created
    // file behind.
    if (!openFile(path, O_RDWR | O_CREAT))
        return DbResult::failure(HolidayMessage::CouldNotCreate);
    if (name.empty())
        return DbResult::failure(HolidayMessage::EmptyName);
    // Year 1000 is a common year, so February 29 is refused with the days
    // that no month has.
    if (!makeDateValue(1000, month, day).valid())
        return DbResult::failure(HolidayMessage::InvalidDate);

    CustomHolidayRecord record;
    record.name = cut(name, kHolidayNameMax);
    record.imagePath = cut(imagePath, kHolidayImagePathMax);
    // Narrowing loses nothing, since the date check above left month within 1 to 12 and day within
    // 1 to 31.
    record.month = static_cast<std::int16_t>(month);
    record.day = static_cast<std::int16_t>(day);
    const auto result = updateRecordFile(path, kHolidaySize, false, [&](std::string &bytes) {
        if (holdsRecordAt(bytes.size(), offset, kHolidaySize))
            bytes.replace(static_cast<std::size_t>(offset), kHolidaySize, encodeToBytes(record));
        else
            bytes += encodeToBytes(record);
        return true;
    });
    return result == UpdateResult::Ok ? DbResult::success(1) : DbResult::failure(HolidayMessage::CouldNotCreate);
}

CustomHolidayRead readCustomHoliday(const std::filesystem::path &folder, std::int64_t offset)
{
    CustomHolidayRead out;
    UniqueFd fd = openFile(holidayPath(folder), O_RDONLY);
    // A file that does not open, a negative offset and a read short of 330 bytes all end in the
    // same message.
    const auto raw = fd && offset >= 0 ? readAt(fd.get(), offset, kHolidaySize) : std::nullopt;
    if (!raw || raw->size() != kHolidaySize) {
        out.result = DbResult::failure(HolidayMessage::CouldNotEdit);
        return out;
    }
    out.record = decodeCustomHolidayRecord(raw->data());
    out.result = DbResult::success(1);
    return out;
}

DbResult deleteCustomHoliday(const std::filesystem::path &folder, std::string_view listText)
{
    int removed = 0;
    const auto result = updateRecordFile(holidayPath(folder), kHolidaySize, true, [&](std::string &bytes) {
        // The list shows the first 365 records; the entry is found among them.
        for (std::size_t off = 0, n = 0; off + kHolidaySize <= bytes.size() && n < kMaxCustomHolidays; off += kHolidaySize, ++n) {
            // Holidays with the same name and date have the same text, and the earliest one goes.
            // Later records move down: erasing the one at 330 puts the one from 660 in its place.
            if (customHolidayText(decodeCustomHolidayRecord(bytes.data() + off)) == listText) {
                bytes.erase(off, kHolidaySize);
                removed = 1;
                return true;
            }
        }
        return false;
    });
    // Unchanged counts as success too, so a text that matches no entry gives a count of 0 and no
    // error message.
    if (result == UpdateResult::Ok || result == UpdateResult::Unchanged)
        return DbResult::success(removed);
    return DbResult::failure(HolidayMessage::CouldNotDelete);
}

// Unlike listCustomHolidays, this does not stop at 365 records.
std::vector<CustomHolidayRecord> readCustomHolidays(const std::filesystem::path &folder)
{
    std::vector<CustomHolidayRecord> out;
    const auto bytes = readRecordFile(holidayPath(folder), kHolidaySize);
    if (!bytes)
        return out;
    for (const RecordAt r : recordsOf(*bytes, kHolidaySize))
        out.push_back(decodeCustomHolidayRecord(r.data()));
    return out;
}

} // namespace vt
