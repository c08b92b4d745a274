#include "hyperlink/qorhlink.h"

#include "hyperlink/chlink.h"
#include "hyperlink/windowclassregistry.h"

namespace {

// Runs when the library is loaded, before any dialog can ask for the class.
[[maybe_unused]] const bool g_hyperlinkRegistered = vt::WindowClassRegistry::instance().add(
    QString::fromLatin1(vt::kHyperlinkClassName), [](QWidget *parent, int controlId, const QString &text) -> QWidget * {
        return new vt::CHLink(controlId, text, parent);
    });

} // namespace

extern "C" void QorHLink(void) {}
