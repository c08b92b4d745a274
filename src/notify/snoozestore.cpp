/*
 * Stores snoozed notifications as fixed 216-byte records in one file per user folder. Reading
 * hands out each record with its byte offset, and removal takes both back: the offset finds the
 * record and the content shows it is still the same one. Encoding and decoding share the offsets
 * in Off, so both sides agree on the layout.
 */
#include "notify/snoozestore.h"

#include <system_error>

#include "platform/fileio.h"
#include "store/bytecodec.h"
#include "store/recordfile.h"
#include "store/records.h"
#include "store/recordwalk.h"

namespace vt {
namespace {

namespace Off {
// The fields lie end to end: 12 + 160 = 172, 172 + 40 = 212, and the last two bytes from 214
// complete the 216. The asserts stop a changed width from shifting its neighbours unnoticed.
constexpr std::size_t Due = 0, Text = 12, Caption = 172, Count = 212, Unused = 214;
constexpr std::size_t TextWidth = 160, CaptionWidth = 40;
static_assert(Text + TextWidth == Caption && Caption + CaptionWidth == Count);
static_assert(Unused + 2 == SnoozeRecord::kSize);
} // namespace Off

std::filesystem::path fileIn(const std::filesystem::path &folder)
{
    return folder / kSnoozeFileName;
}

} // namespace

void encodeRecord(const SnoozeRecord &r, char *out)
{
    ByteWriter w(out, SnoozeRecord::kSize);
    encodeDateValue(r.due, out + Off::Due);
    w.text(Off::Text, Off::TextWidth, r.text);
    w.text(Off::Caption, Off::CaptionWidth, r.caption);
    w.i16(Off::Count, r.count);
}

SnoozeRecord decodeSnoozeRecord(const char *in)
{
    const ByteReader b(in);
    SnoozeRecord r;
    r.due = decodeDateValue(in + Off::Due);
    r.text = b.text(Off::Text, Off::TextWidth);
    r.caption = b.text(Off::Caption, Off::CaptionWidth);
    r.count = b.i16(Off::Count);
    return r;
}

std::optional<std::vector<SnoozeEntry>> readSnoozes(const std::filesystem::path &userFolder)
{
    const auto bytes = readRecordFile(fileIn(userFolder), SnoozeRecord::kSize);
    if (!bytes)
        return std::nullopt;
    std::vector<SnoozeEntry> out;
    for (const RecordAt r : recordsOf(*bytes, SnoozeRecord::kSize))
        out.push_back({static_cast<std::int64_t>(r.offset), decodeSnoozeRecord(r.data())});
    return out;
}

bool appendSnooze(const std::filesystem::path &userFolder, const SnoozeRecord &r)
{
    return appendRecord(fileIn(userFolder), encodeToBytes(r));
}

bool removeSnooze(const std::filesystem::path &userFolder, std::int64_t offset, const SnoozeRecord &expected)
{
    const auto result = updateRecordFile(fileIn(userFolder), SnoozeRecord::kSize, true, [&](std::string &bytes) {
        // The bounds check must come first, since decoding reads a whole record. Offsets go stale:
        // erasing the record at 216 moves the one at 432 down to 216, so the content is compared
        // as well.
        if (!holdsRecordAt(bytes.size(), offset, SnoozeRecord::kSize) ||
            decodeSnoozeRecord(bytes.data() + offset) != expected)
            return false;
        bytes.erase(static_cast<std::size_t>(offset), SnoozeRecord::kSize);
        return true;
    });
    return result == UpdateResult::Ok;
}

} // namespace vt
