#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/occasiondb.h"

namespace vt {

class Registry;

// Names and colours of the occasion categories. Built in: 'B' Birthday and
// 'A' Anniversary (fixed names), 'S' Special, 'M' Meeting, 'O' Miscellaneous
// and 'H' Holiday (names the user may change, kept in the machine registry
// under <product key>\Occasions, one string value named by the code). Up to
// 20 custom categories of a folder live in its occcats.vdb, 56-byte records
// that are never removed, only marked deleted, so occasions that still carry
// a deleted code keep its name. Codes compare after ASCII upper-casing.
struct CategoryRecord {
    static constexpr std::size_t kSize = 56;
    char code = 0;
    std::string name;         // at most 40 bytes
    std::uint32_t color = 0;  // text colour, 0x00BBGGRR
    std::uint8_t deleted = 0; // 1 = deleted

    friend bool operator==(const CategoryRecord &, const CategoryRecord &) = default;
};

constexpr std::size_t kCategoryNameMax = 40;
constexpr std::size_t kBuiltInCategoryNameMax = 20;
constexpr int kMaxCustomCategories = 20;
constexpr char kFirstCustomCategory = '{';
inline constexpr const char *kCategoryFileName = "occcats.vdb";

namespace CategoryMessage {
inline constexpr const char *CouldNotAdd = "Could not add new category.";
inline constexpr const char *TooMany = "You cannot have more than 20 occasions.";
inline constexpr const char *NotFound = "Could not find category";
inline constexpr const char *NoNamePermission =
    "You do not have permissions to change the occasion name. Please contact your administrator.";
} // namespace CategoryMessage

void encodeRecord(const CategoryRecord &r, char *out);
CategoryRecord decodeCategoryRecord(const char *in);

// 'a'-'z' to 'A'-'Z'; every other byte stays as it is.
char categoryUpper(char code);

// The registry key of the names of the built-in categories (machine branch).
std::string occasionsKeyPath();

// The text colours of the built-in categories and of custom codes that no
// record gives a colour, from the configuration.
struct CategoryColors {
    std::uint32_t anniversary = 0;
    std::uint32_t birthday = 0;
    std::uint32_t special = 0;
    std::uint32_t meeting = 0;
    std::uint32_t others = 0;
    std::uint32_t customText = 0;
};

// The name a code shows for an occasion of `folder`: the fixed names of 'A'
// and 'B'; for 'H', 'M', 'S' the user's name from the registry, else the
// built-in one; for any other code ('O' included) the first record of the
// folder's occcats.vdb with that code, deleted or not, else the user's name
// from the registry, else "Miscellaneous". Never fails.
std::string CategoryName(char code, const std::filesystem::path &folder, Registry &registry);

// CategoryName without its last fallback: nullopt where CategoryName answers
// "Miscellaneous" for want of any name given to the code (calbridge reports
// such a code as having none). An empty `folder` stands for no folder.
std::optional<std::string> givenCategoryName(char code, const std::filesystem::path &folder, Registry &registry);

// The name the user gave an upper-cased code in the registry, if any.
std::optional<std::string> userCategoryName(Registry &registry, char upper);
// givenCategoryName with the registry's names asked through `userNames`, for
// a reader on another thread than the registry's owner.
using UserCategoryNames = std::function<std::optional<std::string>(char upper)>;
std::optional<std::string> givenCategoryName(char code, const std::filesystem::path &folder,
                                             const UserCategoryNames &userNames);

// The text colour of a code for an occasion of `folder`: the configured colour
// of 'A', 'B', 'M', 'O', 'S'; for any other code the colour of the first
// record with that code, else the configured custom text colour.
std::uint32_t CategoryColor(char code, const std::filesystem::path &folder, const CategoryColors &colors);

// The first record of the folder's occcats.vdb with the code (after
// upper-casing), deleted or not.
std::optional<CategoryRecord> findCategoryRecord(const std::filesystem::path &folder, char code);

// The categories in use (not deleted), in file order, with their offsets.
struct CustomCategoryEntry {
    std::int64_t offset = 0;
    CategoryRecord record;
};
std::vector<CustomCategoryEntry> listCustomCategories(const std::filesystem::path &folder);

// Saves a new category (offset -1) or renames and recolours the one at
// `offset`, which keeps its code. A new category gets the code after the last
// record's ("{" in an empty file, wrapping from 0xFF to 0x00), skipping codes
// that would read as a built-in category, as the month display's weekly 'W',
// 'R' and 'D' tags, as 0, or as a code another record has. The name is cut to
// 40 bytes. `savedCode` receives the code written.
DbResult saveCustomCategory(const std::filesystem::path &folder, std::int64_t offset, std::string_view name,
                            std::uint32_t color, char *savedCode = nullptr);

// One record for the edit dialog; a file that cannot be opened fails without
// a message.
struct CustomCategoryRead {
    DbResult result;
    CategoryRecord record;
};
CustomCategoryRead readCustomCategory(const std::filesystem::path &folder, std::int64_t offset);

// Marks the record at `offset` deleted. Fails without a message when the file
// cannot be changed or holds no record there.
DbResult deleteCustomCategory(const std::filesystem::path &folder, std::int64_t offset);

// Gives a built-in category a name of the user's (its first 20 bytes).
DbResult nameBuiltInCategory(Registry &registry, char code, std::string_view name);

} // namespace vt
