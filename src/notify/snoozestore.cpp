#include "notify/snoozestore.h"

#include <fcntl.h>
#include <system_error>

#include "platform/fileio.h"
#include "store/bytecodec.h"
#include "store/folderlock.h"
#include "store/records.h"

namespace vt {
namespace {

namespace Off {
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
    const auto bytes = readWholeFile(fileIn(userFolder));
    if (!bytes) {
        std::error_code ec;
        if (!std::filesystem::exists(fileIn(userFolder), ec))
            return std::vector<SnoozeEntry>{};
        return std::nullopt;
    }
    std::vector<SnoozeEntry> out;
    for (std::size_t off = 0; off + SnoozeRecord::kSize <= bytes->size(); off += SnoozeRecord::kSize)
        out.push_back({static_cast<std::int64_t>(off), decodeSnoozeRecord(bytes->data() + off)});
    return out;
}

bool appendSnooze(const std::filesystem::path &userFolder, const SnoozeRecord &r)
{
    const FolderLock lock(userFolder, FolderLock::Mode::Exclusive);
    if (!lock.held())
        return false;
    UniqueFd fd = openFile(fileIn(userFolder), O_RDWR | O_CREAT);
    const auto size = fd ? fileSize(fd.get()) : std::nullopt;
    if (!size)
        return false;
    const std::int64_t at = *size - *size % static_cast<std::int64_t>(SnoozeRecord::kSize);
    return writeAllAt(fd.get(), encodeToBytes(r), at);
}

bool removeSnooze(const std::filesystem::path &userFolder, std::int64_t offset, const SnoozeRecord &expected)
{
    const FolderLock lock(userFolder, FolderLock::Mode::Exclusive);
    if (!lock.held())
        return false;
    const auto bytes = readWholeFile(fileIn(userFolder));
    if (!bytes || offset < 0 || offset % static_cast<std::int64_t>(SnoozeRecord::kSize) != 0 ||
        static_cast<std::size_t>(offset) + SnoozeRecord::kSize > bytes->size())
        return false;
    if (decodeSnoozeRecord(bytes->data() + offset) != expected)
        return false;
    std::string kept = bytes->substr(0, static_cast<std::size_t>(offset));
    const std::size_t after = static_cast<std::size_t>(offset) + SnoozeRecord::kSize;
    kept += bytes->substr(after, (bytes->size() - after) / SnoozeRecord::kSize * SnoozeRecord::kSize);
    return writeFileAtomically(fileIn(userFolder), kept);
}

} // namespace vt
