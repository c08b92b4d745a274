#pragma once

// Whether an occasion's message matches the search text of Find. Both are
// Windows-1252 bytes; without "Match case" both are lowered by the code
// page's own letter pairs (A-Z, À-Þ but ×, Š Œ Ž Ÿ).

#include <string>
#include <string_view>

namespace vt {

// The byte's lower-case partner in Windows-1252; other bytes stay.
char cp1252Lower(char c);
std::string cp1252Lowered(std::string_view bytes);

class FindMatcher {
public:
    FindMatcher(std::string_view text, bool matchCase, bool wholeWord);

    // Only the first occurrence counts: with "Match whole word only" it must
    // start the message or follow a blank, line feed, full stop or comma, and
    // end the message or precede a blank, full stop, comma, carriage return or
    // line feed; a later occurrence is not tried.
    bool matches(std::string_view message) const;

private:
    std::string m_text;
    bool m_matchCase;
    bool m_wholeWord;
};

} // namespace vt
