/*
 * Words an entry's caption from its snooze count and keeps the announced entries with a cursor.
 * Adding moves the cursor to the newest entry, and the stepping methods stop at either end, so the
 * index stays below the size whenever the list is not empty.
 */
#include "notify/notificationentry.h"

namespace vt {

std::string shownCaption(const NotificationEntry &e)
{
    if (e.count == 2)
        return e.caption + "  (Snooze)";
    // The count runs one ahead of the snoozes: 3 shows "2 x (Snooze)".
    if (e.count >= 3)
        return e.caption + "  " + std::to_string(e.count - 1) + " x (Snooze)";
    return e.caption;
}

bool maySnooze(const NotificationEntry &e)
{
    return e.count != 0 && e.kind != NotifyKind::Text;
}

void NotificationList::add(NotificationEntry e)
{
    m_entries.push_back(std::move(e));
    m_current = m_entries.size() - 1;
}

void NotificationList::clear()
{
    m_entries.clear();
    m_current = 0;
}

const NotificationEntry *NotificationList::current() const
{
    // The pointer goes into the vector, so a later add() or clear() can leave it dangling.
    return m_entries.empty() ? nullptr : &m_entries[m_current];
}

NotificationEntry *NotificationList::current()
{
    return m_entries.empty() ? nullptr : &m_entries[m_current];
}

bool NotificationList::hasPrevious() const
{
    return !m_entries.empty() && m_current > 0;
}

bool NotificationList::hasNext() const
{
    // Adding to the index, not subtracting from the unsigned size, cannot wrap below zero.
    return !m_entries.empty() && m_current + 1 < m_entries.size();
}

void NotificationList::previous()
{
    if (hasPrevious())
        --m_current;
}

void NotificationList::next()
{
    if (hasNext())
        ++m_current;
}

bool NotificationList::select(std::size_t index)
{
    if (index >= m_entries.size())
        return false;
    m_current = index;
    return true;
}

bool NotificationList::canSnooze() const
{
    const auto *e = current();
    return e && maySnooze(*e);
}

bool NotificationList::canRemove() const
{
    const auto *e = current();
    return e && e->kind == NotifyKind::Occasion;
}

bool NotificationList::anySnoozable() const
{
    for (const auto &e : m_entries) {
        if (e.count != 0)
            return true;
    }
    return false;
}

} // namespace vt
