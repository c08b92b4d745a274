#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace vt {

// The core keeps Windows-1252 byte strings; Qt shows Unicode.
inline QString fromCp1252(std::string_view bytes)
{
    return QString::fromStdString(cp1252ToUtf8(bytes));
}

inline std::string toCp1252(const QString &text)
{
    return utf8ToCp1252(text.toStdString());
}

} // namespace vt
