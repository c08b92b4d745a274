#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "display/commenttable.h"

namespace vt {

// The comment table of the calendar window, bound to the user folder and the
// year it was loaded from, so that it is always saved back to that file:
// switching to another year or user saves the old table first, and stays on
// it when that save fails (the caller shows CommentMessage::CouldNotCreate
// and the comments are kept in memory for the next try).
class MonthComments {
public:
    // Loads the table of `folder` and `year`, dropping any table held.
    void open(const std::filesystem::path &folder, int year);

    const std::filesystem::path &folder() const { return m_folder; }
    int year() const { return m_year; }
    bool isOpen() const { return m_year != 0; }

    std::string comment(int month) const { return m_table.comment(month); }
    // Text typed for a month; returns it as stored (CR LF, 159 bytes at most).
    std::string setComment(int month, std::string_view text) { return m_table.setComment(month, text); }

    // Writes the table to its own file when it changed. Nothing to do when
    // nothing is open.
    CommentSave save() const;
    // Saves, then opens the other folder and year. False when the save
    // failed: the table, folder and year stay as they were.
    [[nodiscard]] bool switchTo(const std::filesystem::path &folder, int year);

private:
    std::filesystem::path m_folder;
    int m_year = 0;
    CommentTable m_table;
};

} // namespace vt
