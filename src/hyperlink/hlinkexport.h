#pragma once

#include <QtCore/qglobal.h>

// Symbols of the QorHLink shared library; everything else in it stays hidden.
#if defined(QORHLINK_LIBRARY)
#define QORHLINK_EXPORT Q_DECL_EXPORT
#else
#define QORHLINK_EXPORT Q_DECL_IMPORT
#endif
