#pragma once

#include <functional>
#include <map>
#include <mutex>

#include <QString>

#include "hyperlink/hlinkexport.h"

class QWidget;

namespace vt {

// Dialogs place some controls by class name rather than by C++ type, so a
// control library can supply them without the dialog code knowing its types.
// A library adds its classes when it is loaded; any module of the process can
// then create a control of a registered class. Class names compare without
// regard to case. This table lives in the QorHLink library because every
// module that builds dialogs links it, which makes it the one table of the
// process.
class QORHLINK_EXPORT WindowClassRegistry {
public:
    // Builds a control of the class as a child of `parent`, with its command
    // id and its initial text.
    using Creator = std::function<QWidget *(QWidget *parent, int controlId, const QString &text)>;

    static WindowClassRegistry &instance();

    // False when the name is empty, the creator is empty or the class is
    // already registered (the first registration stays).
    bool add(const QString &className, Creator creator);
    bool contains(const QString &className) const;
    // nullptr when no such class is registered.
    QWidget *create(const QString &className, QWidget *parent, int controlId, const QString &text) const;

private:
    WindowClassRegistry() = default;

    mutable std::mutex m_mutex;
    std::map<QString, Creator> m_classes;
};

} // namespace vt
