/*
 * Turns a typed list of numbers into values, or into the message that says why it was refused.
 * Both public checks run the same walk and differ just in upper limit and message formats. The
 * walk stops at the first fault, so one message comes back, and ok is set last.
 */
#include "output/numberlist.h"

#include <cstdio>

namespace vt {
namespace {

// Beyond every valid value and far from overflow: longer numbers stay here.
constexpr int kSaturated = 100000000;

std::string withNumber(const char *format, int v)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

NumberListCheck walk(std::string_view text, int highest, const char *badChar, const char *badMiddle,
                     const char *badLast)
{
    NumberListCheck out;
    int v = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            // From 10000000 on, the next digit gives kSaturated. Below that, the result is at most
            // 9999999 * 10 + 9 = 99999999, so the int cannot overflow.
            v = v >= kSaturated / 10 ? kSaturated : v * 10 + (c - '0');
        } else if (c == ' ') {
            continue;
        } else if (c == ',') {
            // A comma with no digits before it leaves v at 0, so "3,,1" fails here with (0).
            if (v < 1 || v > highest) {
                out.message = withNumber(badMiddle, v);
                return out;
            }
            out.values.push_back(v);
            v = 0;
        } else {
            char buf[96];
            std::snprintf(buf, sizeof buf, badChar, c);
            out.message = buf;
            return out;
        }
    }
    if (v < 1 || v > highest) {
        out.message = withNumber(badLast, v);
        return out;
    }
    out.values.push_back(v);
    out.ok = true;
    return out;
}

} // namespace

NumberListCheck checkMonthList(std::string_view text)
{
    return walk(text, 12, "A selected month is invalid. (%c)", "A selected month is invalid. (%d)",
                "The selected months are invalid. (%d)");
}

NumberListCheck checkDayList(std::string_view text)
{
    return walk(text, 31, "A selected day is invalid. (%c)", "A selected day is invalid. (%d)",
                "A selected day is invalid. (%d)");
}

} // namespace vt
