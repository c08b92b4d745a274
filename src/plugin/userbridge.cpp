#include "plugin/userbridge.h"

#include <filesystem>

#include "plugin/occasionbridge.h"
#include "settings/registrylayout.h"
#include "settings/username.h"
#include "store/categories.h"
#include "store/occasionfields.h"

namespace vt {
namespace {

// Longer names are not listed; callers size their buffers for this.
constexpr std::size_t kListedNameMax = 29;
constexpr char kListSeparator = '|';

} // namespace

std::string bridgeCurrentUser(Registry &registry)
{
    const auto last = registry.queryString(RegRoot::User, kProductKey, RegLayout::LastUser);
    if (last && isValidUserName(*last))
        return *last;
    return std::string(kDefaultUserName);
}

std::string bridgeUserList(Registry &registry, std::size_t capacity)
{
    std::string list;
    const auto key = registry.open(RegRoot::Machine, RegLayout::UsersKey, RegKey::Access::Read);
    if (!key)
        return list;
    for (const auto &name : key->subkeys()) {
        // A "|" in a name would split it in two; isValidUserName refuses it.
        if (name.size() > kListedNameMax || !isValidUserName(name))
            continue;
        const std::size_t grown = list.size() + (list.empty() ? 0 : 1) + name.size();
        if (grown > capacity)
            break;
        if (!list.empty())
            list += kListSeparator;
        list += name;
    }
    return list;
}

bool bridgeSetOccasionName(Registry &registry, char code, std::string_view name)
{
    return code != 0 && nameBuiltInCategory(registry, code, name).ok;
}

bool bridgeDeleteOccasionName(Registry &registry, char code)
{
    if (code == 0)
        return false;
    auto key = registry.open(RegRoot::Machine, occasionsKeyPath());
    return key && key->deleteValue(std::string(1, code));
}

std::optional<std::string> bridgeOccasionName(Registry &registry, char code, std::optional<std::string_view> user)
{
    const char upper = categoryUpper(code);
    // An empty value is a name nobody gave: the code keeps its own name.
    const auto named = [&]() -> std::optional<std::string> {
        if (upper == 0)
            return std::nullopt;
        auto value = registry.queryString(RegRoot::Machine, occasionsKeyPath(), std::string(1, upper));
        if (!value || value->empty())
            return std::nullopt;
        return value;
    };
    // The built-in codes are named by the program or the registry alone, so
    // asking for one never resolves (and so registers) the user; a bad name
    // is still refused.
    if (user && !isValidUserName(*user))
        return std::nullopt;
    switch (upper) {
    case Category::Anniversary: return "Anniversary";
    case Category::Birthday: return "Birthday";
    case Category::Holiday: return named().value_or("Holiday");
    case Category::Meeting: return named().value_or("Meeting");
    case Category::Special: return named().value_or("Special");
    case Category::Miscellaneous: return named();
    default: break;
    }

    const auto folder = bridgeUserPath(registry, user);
    if (!folder)
        return std::nullopt;
    // A folder relative to the calling program's working directory is none.
    const std::filesystem::path path(*folder);
    if (path.is_absolute()) {
        if (auto record = findCategoryRecord(path, upper))
            return record->name.empty() ? std::nullopt : std::optional<std::string>(std::move(record->name));
    }
    return named();
}

} // namespace vt
