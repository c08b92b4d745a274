/*
 * Ties a comment table to the folder and year it was loaded from; switchTo runs save and then
 * open, and only a Failed save stops it.
 */
#include "display/monthcomments.h"

namespace vt {

void MonthComments::open(const std::filesystem::path &folder, int year)
{
    m_folder = folder;
    m_year = year;
    m_table = loadComments(folder, year);
}

CommentSave MonthComments::save() const
{
    if (!isOpen())
        return CommentSave::Unchanged;
    return saveComments(m_folder, m_year, m_table);
}

bool MonthComments::switchTo(const std::filesystem::path &folder, int year)
{
    // Unchanged passes too, so a first switch with nothing open goes straight to loading.
    if (save() == CommentSave::Failed)
        return false;
    open(folder, year);
    return true;
}

} // namespace vt
