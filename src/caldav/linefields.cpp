/*
 * Turns a string into one field without blanks and back, so a line can be split at blanks and
 * still yield the exact bytes.
 */
#include "caldav/linefields.h"

namespace vt {
namespace {

int upperHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string encodeLineField(const std::string &s)
{
    static const char *hex = "0123456789ABCDEF";
    if (s.empty())
        return "%";
    std::string out;
    for (unsigned char c : s) {
        // A literal "%" becomes "%25", so it differs from the lone "%" of an empty field.
        if (c <= ' ' || c == '%' || c >= 0x7f) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

std::optional<std::string> decodeLineField(const std::string &s)
{
    if (s == "%")
        return std::string();
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must be present and upper case: "%2F" gives "/", but "%4" and "%2f" are
        // refused.
        if (i + 2 >= s.size() || upperHexValue(s[i + 1]) < 0 || upperHexValue(s[i + 2]) < 0)
            return std::nullopt;
        out += char(upperHexValue(s[i + 1]) * 16 + upperHexValue(s[i + 2]));
        i += 2;
    }
    return out;
}

} // namespace vt
