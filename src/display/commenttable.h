#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace vt {

// The month comments of one year of one user folder, as comm<year>.vdb keeps
// them: 14 slots of 160 bytes, slot n for month n (0 and 13 stay zero). A
// comment is at most 159 Windows-1252 bytes with CR LF line breaks, then a
// zero; the rest of its slot is zero.
class CommentTable {
public:
    static constexpr std::size_t kSlotSize = 160;
    static constexpr std::size_t kSlots = 14;
    static constexpr std::size_t kSize = kSlotSize * kSlots; // 2240
    static constexpr std::size_t kCommentMax = kSlotSize - 1;

    CommentTable() { m_bytes.fill(0); }

    // The comment of month 1..12 (empty for any other month): the slot's bytes
    // up to its first zero, never more than 159.
    std::string comment(int month) const;
    // Stores a comment for month 1..12 (ignored for any other month). Line
    // breaks become CR LF, the text ends at a zero byte and is cut to 159
    // bytes without splitting a CR LF pair. Returns the text as stored.
    std::string setComment(int month, std::string_view text);

    bool allZero() const;
    const std::array<char, kSize> &bytes() const { return m_bytes; }
    // A file's bytes: exactly 2240 are taken; anything else is an empty table.
    static CommentTable fromBytes(std::string_view bytes);

    friend bool operator==(const CommentTable &, const CommentTable &) = default;

private:
    std::array<char, kSize> m_bytes{};
};

// "comm<year>.vdb" in the folder.
std::filesystem::path commentFilePath(const std::filesystem::path &folder, int year);

// The year's table; an empty one when the file is missing, unreadable or not
// 2240 bytes long.
CommentTable loadComments(const std::filesystem::path &folder, int year);

// Writes the table when it differs from the file (a missing file counts as
// an empty table, so a year without comments never gets one). The file is
// replaced through a temporary file and a rename, under the folder's lock.
enum class [[nodiscard]] CommentSave{Written, Unchanged, Failed};
CommentSave saveComments(const std::filesystem::path &folder, int year, const CommentTable &table);

namespace CommentMessage {
inline constexpr const char *CouldNotCreate = "The comments database could not be created.";
} // namespace CommentMessage

} // namespace vt
