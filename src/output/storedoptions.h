#pragma once

// The options Find and output keep in the machine branch's registry
// ("FindOccasions" and "OutputOccasionOptions"), one 4-byte value each. A
// missing key or value keeps the default.

#include <cstdint>

#include "output/findoccasions.h"
#include "output/outputcolumns.h"

namespace vt {

class Registry;

FindOptions loadFindOptions(Registry &registry);
// False when the key can neither be opened nor created.
bool saveFindOptions(Registry &registry, const FindOptions &options);

struct OutputOptions {
    // First page.
    bool birthdays = true;
    bool special = true;
    bool meetings = true;
    bool anniversaries = true;
    bool others = true;
    bool notificationsOnly = false;
    int outputTo = 0; // 0 text file, 1 HTML file, 2 printer
    int view = 0;     // "Save": 0 save, 1 view
    std::uint32_t htmlBackground = 0xFFFFFF;
    std::uint32_t htmlText = 0x000000;
    // Second page.
    ColumnLists columns = defaultColumnLists();
    bool displayYear = true;
    bool displayMonth = true;
    bool displayColumns = true;
};

OutputOptions loadOutputOptions(Registry &registry);
// The first page's values; false when the key can neither be opened nor
// created ("You do not have enough permissions ...").
bool saveOutputPageOne(Registry &registry, const OutputOptions &options);
// The second page's values ("Type" always 0); a key that cannot be written is
// passed over.
void saveOutputPageTwo(Registry &registry, const OutputOptions &options);

inline constexpr const char *kNoPermissionMessage =
    "You do not have enough permissions to perform this task. Please contact your administrator.";

} // namespace vt
