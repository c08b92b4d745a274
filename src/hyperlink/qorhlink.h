#pragma once

// The hyperlink control library. It owns the link-style text control CHLink
// and the process-wide table of control classes that dialogs create controls
// from by name. Loading the library registers the link under the class name
// "QorHyperlink"; a module that only places links by class name calls
// QorHLink() once so that the linker keeps the library bound and loaded.

#include "hyperlink/hlinkexport.h"

namespace vt {
inline constexpr const char *kHyperlinkClassName = "QorHyperlink";
} // namespace vt

// Does nothing; calling it binds the library, whose loading registers the class.
extern "C" QORHLINK_EXPORT void QorHLink(void);
