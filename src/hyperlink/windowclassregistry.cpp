/*
 * Keeps one mutex-guarded map from case-folded class names to creator functions, which add() fills
 * and contains() and create() search with names folded the same way.
 */
#include "hyperlink/windowclassregistry.h"

namespace vt {

WindowClassRegistry &WindowClassRegistry::instance()
{
    // Built on the first call, so a registration made from another file's static initialiser finds
    // the table ready.
    static WindowClassRegistry registry;
    return registry;
}

bool WindowClassRegistry::add(const QString &className, Creator creator)
{
    if (className.isEmpty() || !creator)
        return false;
    std::lock_guard lock(m_mutex);
    return m_classes.emplace(className.toCaseFolded(), std::move(creator)).second;
}

bool WindowClassRegistry::contains(const QString &className) const
{
    std::lock_guard lock(m_mutex);
    return m_classes.count(className.toCaseFolded()) != 0;
}

QWidget *WindowClassRegistry::create(const QString &className, QWidget *parent, int controlId,
                                     const QString &text) const
{
    // Copied under the lock, so the call needs no map access.
    Creator creator;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_classes.find(className.toCaseFolded());
        if (it == m_classes.end())
            return nullptr;
        creator = it->second;
    }
    // Called without the lock: a control's constructor may look up other classes.
    return creator(parent, controlId, text);
}

} // namespace vt
