/*
 * Holds the month comments of a year as one block of bytes, laid out as in the file, and loads and
 * saves that block whole. Edits through setComment stay in memory until saveComments compares the
 * table with the file's current bytes and replaces them if needed. A file that cannot be used
 * loads as the same all-zero table as a year without comments.
 */
#include "display/commenttable.h"

#include <algorithm>

#include "store/recordfile.h"

namespace vt {

std::string CommentTable::comment(int month) const
{
    if (month < 1 || month > 12)
        return {};
    // The month is the slot number, with no subtraction: month 3 starts at byte 480.
    const char *slot = m_bytes.data() + static_cast<std::size_t>(month) * kSlotSize;
    // The search is bounded, so a slot without a zero byte cannot run on into the next month.
    const char *end = std::find(slot, slot + kCommentMax, '\0');
    return std::string(slot, end);
}

std::string CommentTable::setComment(int month, std::string_view text)
{
    if (month < 1 || month > 12)
        return {};
    text = text.substr(0, text.find('\0'));
    // The edit control of the other platform counts CR LF as two characters
    // and the file keeps them so; a lone LF or CR is made into the pair.
    std::string stored;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            stored += "\r\n";
        } else {
            stored += c;
        }
    }
    // The limit applies after line breaks are expanded: 158 letters and an LF make 160 bytes, are
    // cut to 159 ending in CR, and are stored as 158.
    if (stored.size() > kCommentMax) {
        stored.resize(kCommentMax);
        if (stored.back() == '\r')
            stored.pop_back(); // its LF did not fit
    }
    char *slot = m_bytes.data() + static_cast<std::size_t>(month) * kSlotSize;
    // Clears the tail of a longer earlier comment; equality and allZero look at every byte, not
    // just the text.
    std::fill(slot, slot + kSlotSize, '\0');
    std::copy(stored.begin(), stored.end(), slot);
    return stored;
}

bool CommentTable::allZero() const
{
    return std::all_of(m_bytes.begin(), m_bytes.end(), [](char c) { return c == '\0'; });
}

CommentTable CommentTable::fromBytes(std::string_view bytes)
{
    CommentTable t;
    if (bytes.size() >= kSize)
        std::copy_n(bytes.begin(), kSize, t.m_bytes.begin());
    return t;
}

std::filesystem::path commentFilePath(const std::filesystem::path &folder, int year)
{
    return folder / ("comm" + std::to_string(year) + ".vdb");
}

CommentTable loadComments(const std::filesystem::path &folder, int year)
{
    if (folder.empty())
        return {};
    const auto bytes = readRecordFile(commentFilePath(folder, year), CommentTable::kSize);
    return bytes ? CommentTable::fromBytes(*bytes) : CommentTable{};
}

CommentSave saveComments(const std::filesystem::path &folder, int year, const CommentTable &table)
{
    if (folder.empty())
        return CommentSave::Failed;
    const auto result = updateRecordFile(
        commentFilePath(folder, year), CommentTable::kSize, false, [&table](std::string &bytes) {
            // The size test keeps a missing file apart from a file of zeros. Clearing the last
            // comment of an existing file still differs from its bytes, so the zeros are written.
            const bool same = CommentTable::fromBytes(bytes) == table &&
                              (bytes.size() == CommentTable::kSize || (bytes.empty() && table.allZero()));
            if (same)
                return false;
            bytes.assign(table.bytes().begin(), table.bytes().end());
            return true;
        });
    switch (result) {
    case UpdateResult::Ok: return CommentSave::Written;
    case UpdateResult::Unchanged: return CommentSave::Unchanged;
    default: return CommentSave::Failed;
    }
}

} // namespace vt
