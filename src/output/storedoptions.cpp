/*
 * Loads and stores the options of Find and of the output sheet as DWORD values under two keys of
 * the machine root. Loading starts from the defaults of the structs and replaces only what is
 * present and valid, so a missing key is no error. The output options are loaded in one go but
 * saved in two halves to the same key, and each half leaves the other's values alone.
 */
#include "output/storedoptions.h"

#include "platform/registry.h"
#include "settings/registrylayout.h"

namespace vt {
namespace {

// Leaves the flag as it was when the value cannot be read, so the default set by the struct
// stands. Any value but 0 counts as true.
void readFlag(const RegKey &key, const char *name, bool &flag)
{
    if (const auto v = key.queryDWord(name))
        flag = *v != 0;
}

// The stored bits are taken as signed, so 0xFFFFFFFF comes back as -1 and fails the callers' range
// checks. An empty result keeps "not there" apart from a stored 0.
std::optional<int> readInt(const RegKey &key, const char *name)
{
    const auto v = key.queryDWord(name);
    return v ? std::optional<int>(static_cast<std::int32_t>(*v)) : std::nullopt;
}

bool writeAll(RegKey &key, std::initializer_list<std::pair<const char *, std::uint32_t>> values)
{
    bool ok = true;
    // setDWord stands before the && so that the remaining values are still written after one has
    // failed; the other way round, the first failure would skip them.
    for (const auto &[name, value] : values)
        ok = key.setDWord(name, value) && ok;
    return ok;
}

// Tries the existing key first and creates it only when it cannot be opened for writing. The
// result is empty when both fail.
std::optional<RegKey> writableKey(Registry &registry, const char *path)
{
    if (auto key = registry.open(RegRoot::Machine, path, RegKey::Access::Full))
        return key;
    return registry.create(RegRoot::Machine, path);
}

} // namespace

FindOptions loadFindOptions(Registry &registry)
{
    FindOptions o;
    const auto key = registry.open(RegRoot::Machine, RegLayout::FindOccasionsKey, RegKey::Access::Read);
    if (!key)
        return o;
    readFlag(*key, "Birthdays", o.birthdays);
    readFlag(*key, "Anni", o.anniversaries);
    readFlag(*key, "Special", o.special);
    readFlag(*key, "Meetings", o.meetings);
    readFlag(*key, "Others", o.others);
    readFlag(*key, "Yearly", o.yearly);
    readFlag(*key, "Daily", o.daily);
    readFlag(*key, "Case", o.matchCase);
    readFlag(*key, "WholeWord", o.wholeWord);
    return o;
}

bool saveFindOptions(Registry &registry, const FindOptions &o)
{
    auto key = writableKey(registry, RegLayout::FindOccasionsKey);
    // False also when a single value could not be written, unlike saveOutputPageOne, which reports
    // only on the key.
    return key && writeAll(*key, {{"Birthdays", o.birthdays},
                                  {"Anni", o.anniversaries},
                                  {"Special", o.special},
                                  {"Meetings", o.meetings},
                                  {"Others", o.others},
                                  {"Yearly", o.yearly},
                                  {"Daily", o.daily},
                                  {"Case", o.matchCase},
                                  {"WholeWord", o.wholeWord}});
}

OutputOptions loadOutputOptions(Registry &registry)
{
    OutputOptions o;
    const auto key = registry.open(RegRoot::Machine, RegLayout::OutputOptionsKey, RegKey::Access::Read);
    if (!key)
        return o;
    readFlag(*key, "Birthdays", o.birthdays);
    readFlag(*key, "Special", o.special);
    readFlag(*key, "Meetings", o.meetings);
    readFlag(*key, "Anni", o.anniversaries);
    readFlag(*key, "Others", o.others);
    readFlag(*key, "NotificationsOnly", o.notificationsOnly);
    // A number outside 0 to 2 is ignored: a stored 3 leaves the default 0, the text file.
    if (const auto v = readInt(*key, "OutputTo"); v && *v >= 0 && *v <= 2)
        o.outputTo = *v;
    if (const auto v = readInt(*key, "Save"); v && (*v == 0 || *v == 1))
        o.view = *v;
    // Only the low 24 bits are kept, so 0xFF00FF00 becomes 0x00FF00.
    if (const auto v = key->queryDWord("HtmlBgColor"))
        o.htmlBackground = *v & 0xFFFFFF;
    if (const auto v = key->queryDWord("HtmlTextColor"))
        o.htmlText = *v & 0xFFFFFF;
    // Filled in the order of kAllOutputColumns, which therefore must not grow past five entries
    // without this array growing too. A column with no stored value stays empty here.
    std::array<std::optional<int>, 5> positions;
    for (std::size_t i = 0; i < kAllOutputColumns.size(); ++i)
        positions[i] = readInt(*key, std::string(columnName(kAllOutputColumns[i])).c_str());
    o.columns = columnListsFromStored(positions);
    readFlag(*key, "Display Year", o.displayYear);
    readFlag(*key, "Display Month", o.displayMonth);
    readFlag(*key, "Display Columns", o.displayColumns);
    return o;
}

bool saveOutputPageOne(Registry &registry, const OutputOptions &o)
{
    auto key = writableKey(registry, RegLayout::OutputOptionsKey);
    if (!key)
        return false;
    (void)writeAll(*key, {{"Birthdays", o.birthdays},
                          {"Special", o.special},
                          {"Meetings", o.meetings},
                          {"Anni", o.anniversaries},
                          {"Others", o.others},
                          {"NotificationsOnly", o.notificationsOnly},
                          {"OutputTo", static_cast<std::uint32_t>(o.outputTo)},
                          {"Save", static_cast<std::uint32_t>(o.view)},
                          {"HtmlBgColor", o.htmlBackground},
                          {"HtmlTextColor", o.htmlText}});
    return true;
}

void saveOutputPageTwo(Registry &registry, const OutputOptions &o)
{
    auto key = writableKey(registry, RegLayout::OutputOptionsKey);
    if (!key)
        return;
    // The value names written below must equal what columnName gives, because loadOutputOptions
    // reads the positions back under those names. A negative position would survive the cast,
    // since readInt turns the bits back into a signed number.
    const auto pos = [&](OutputColumn c) { return static_cast<std::uint32_t>(storedPosition(o.columns, c)); };
    (void)writeAll(*key, {{"Type", 0},
                          {"Notify", pos(OutputColumn::Notify)},
                          {"Time", pos(OutputColumn::Time)},
                          {"Message", pos(OutputColumn::Message)},
                          {"Day", pos(OutputColumn::Day)},
                          {"Occasion", pos(OutputColumn::Occasion)},
                          {"Display Year", o.displayYear},
                          {"Display Month", o.displayMonth},
                          {"Display Columns", o.displayColumns}});
}

} // namespace vt
