/*
 * Decides whether a text may serve as a user name, refusing reserved, overlong and path-breaking
 * ones.
 */
#include "settings/username.h"

namespace vt {
namespace {

bool sameAsciiNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

bool isValidUserName(std::string_view name)
{
    // The limit of 30 counts bytes, so accented UTF-8 letters use up more than one.
    if (name.empty() || name.size() > 30 || name == "." || name == "..")
        return false;
    if (sameAsciiNoCase(name, kReservedUserName))
        return false;
    for (const char c : name) {
        // As a signed char, bytes from 0x80 up would be negative and fail the control character
        // test.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F)
            return false;
        if (std::string_view("\\/*?\"<>|").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

} // namespace vt
