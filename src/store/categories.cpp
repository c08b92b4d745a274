/*
 * Turns one-byte category codes into names and colours, and lists, adds, edits and marks custom
 * categories in a folder's record file. Lookups settle the fixed cases first, then search the
 * records, then fall back to the registry or the configured colours. Each lookup or listing that
 * needs the file decodes all of it afresh, so nothing is cached between calls. Changes run as
 * callbacks of updateRecordFile, and the offsets they take are those that listCustomCategories
 * gives.
 */
#include "store/categories.h"

#include <algorithm>
#include <fcntl.h>

#include "platform/fileio.h"
#include "platform/registry.h"
#include "store/bytecodec.h"
#include "store/occasionfields.h"
#include "store/recordfile.h"
#include "store/records.h"

namespace vt {
namespace {

namespace Cat {
// Stored layout: code at 0, name 1 to 43, colour 44 to 47, deleted mark 48, seven reserved bytes
// 49 to 55. The asserts tie it to the 56-byte size, so a changed width stops the build instead of
// shifting what existing files mean.
constexpr std::size_t Code = 0, Name = 1, NameWidth = 43, Color = 44, Deleted = 48, Reserved = 49;
static_assert(Name + NameWidth == Color);
static_assert(Reserved + 7 == CategoryRecord::kSize);
} // namespace Cat

constexpr std::size_t kCategorySize = CategoryRecord::kSize;

std::filesystem::path categoryPath(const std::filesystem::path &folder)
{
    return folder / kCategoryFileName;
}

// Deleted records are included, because code lookups need them and listCustomCategories needs
// their positions. A file that gives no bytes reads as an empty list.
std::vector<CategoryRecord> readCategories(const std::filesystem::path &folder)
{
    const auto bytes = readRecordFile(categoryPath(folder), kCategorySize);
    if (!bytes)
        return {};
    return decodeAll<CategoryRecord>(*bytes, decodeCategoryRecord);
}

} // namespace

std::optional<std::string> userCategoryName(Registry &registry, char upper)
{
    // Code 0 as a value name would read the key's default value.
    if (upper == 0)
        return std::nullopt;
    // An empty value names nothing: the built-in name shows instead, as it
    // does in calbridge.
    auto name = registry.queryString(RegRoot::Machine, occasionsKeyPath(), std::string(1, upper));
    if (name && name->empty())
        return std::nullopt;
    return name;
}

namespace {

// Codes a new custom category must not take: those that read as a built-in
// category, the tags the month display and the recurring events page give
// weekly ('W'), daily ('D') and recurring ('R') lines, and 0, which as a
// value name would be the key's default value.
bool reservedCode(char upper)
{
    static constexpr std::string_view kReserved = "ABSMOHWDR";
    return upper == 0 || kReserved.find(upper) != std::string_view::npos;
}

// Walks upward from the last record's code, deleted or not, to the first byte whose upper-cased
// form is neither reserved nor taken. After a last code of 0x60 it passes over 'a' and 'b', which
// read as 'A' and 'B', and gives 'c' if no record has 'C' or 'c'. The byte is returned as found,
// not upper-cased.
std::optional<char> nextCustomCode(const std::vector<CategoryRecord> &records)
{
    // Unsigned, so that stepping past 0xFF is a defined wrap to 0. The 256 steps below then try
    // every byte value once, the starting one last.
    auto candidate = static_cast<unsigned char>(records.empty() ? 'z' : records.back().code);
    for (int tries = 0; tries < 256; ++tries) {
        ++candidate; // 0xFF wraps to 0x00
        const char code = categoryUpper(static_cast<char>(candidate));
        const bool taken = std::any_of(records.begin(), records.end(),
                                       [code](const CategoryRecord &r) { return categoryUpper(r.code) == code; });
        if (!reservedCode(code) && !taken)
            return static_cast<char>(candidate);
    }
    return std::nullopt;
}

} // namespace

void encodeRecord(const CategoryRecord &r, char *out)
{
    ByteWriter w(out, kCategorySize);
    w.u8(Cat::Code, static_cast<std::uint8_t>(r.code));
    w.text(Cat::Name, Cat::NameWidth, std::string_view(r.name).substr(0, kCategoryNameMax));
    w.u32(Cat::Color, r.color);
    w.u8(Cat::Deleted, r.deleted);
}

CategoryRecord decodeCategoryRecord(const char *in)
{
    const ByteReader b(in);
    CategoryRecord r;
    r.code = static_cast<char>(b.u8(Cat::Code));
    r.name = b.text(Cat::Name, Cat::NameWidth);
    r.color = b.u32(Cat::Color);
    r.deleted = b.u8(Cat::Deleted);
    return r;
}

// Done without toupper, so the result does not depend on the locale, and bytes from 0x80 up,
// negative where char is signed, pass through unchanged.
char categoryUpper(char code)
{
    return code >= 'a' && code <= 'z' ? static_cast<char>(code - 'a' + 'A') : code;
}

std::string occasionsKeyPath()
{
    return std::string(kProductKey) + "\\Occasions";
}

std::optional<CategoryRecord> findCategoryRecord(const std::filesystem::path &folder, char code)
{
    const char upper = categoryUpper(code);
    for (auto &r : readCategories(folder)) {
        if (categoryUpper(r.code) == upper)
            return std::move(r);
    }
    return std::nullopt;
}

std::optional<std::string> givenCategoryName(char code, const std::filesystem::path &folder,
                                             const UserCategoryNames &userNames)
{
    const char upper = categoryUpper(code);
    switch (upper) {
    case Category::Anniversary: return "Anniversary";
    case Category::Birthday: return "Birthday";
    case Category::Holiday: return userNames(upper).value_or("Holiday");
    case Category::Meeting: return userNames(upper).value_or("Meeting");
    case Category::Special: return userNames(upper).value_or("Special");
    default: break;
    }
    // A matching record ends the search even if its name is empty; the registry is asked only when
    // no record has the code.
    if (!folder.empty()) {
        if (auto record = findCategoryRecord(folder, upper))
            return std::move(record->name);
    }
    return userNames(upper);
}

std::optional<std::string> givenCategoryName(char code, const std::filesystem::path &folder, Registry &registry)
{
    return givenCategoryName(code, folder, [&registry](char upper) { return userCategoryName(registry, upper); });
}

std::string CategoryName(char code, const std::filesystem::path &folder, Registry &registry)
{
    return givenCategoryName(code, folder, registry).value_or("Miscellaneous");
}

std::uint32_t CategoryColor(char code, const std::filesystem::path &folder, const CategoryColors &colors)
{
    // Holiday has no case here, so 'H' takes the colour of a record with that code, else
    // customText. A deleted record still gives its colour.
    switch (categoryUpper(code)) {
    case Category::Anniversary: return colors.anniversary;
    case Category::Birthday: return colors.birthday;
    case Category::Meeting: return colors.meeting;
    case Category::Miscellaneous: return colors.others;
    case Category::Special: return colors.special;
    default: break;
    }
    const auto record = findCategoryRecord(folder, code);
    return record ? record->color : colors.customText;
}

std::vector<CustomCategoryEntry> listCustomCategories(const std::filesystem::path &folder)
{
    std::vector<CustomCategoryEntry> out;
    const auto records = readCategories(folder);
    // Offsets come from positions in the unfiltered list: with the second record deleted, the
    // third still gets 2 * 56 = 112. Counting after filtering would point edits at the wrong
    // record.
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].deleted != 1)
            out.push_back({static_cast<std::int64_t>(i * kCategorySize), records[i]});
    }
    return out;
}

DbResult saveCustomCategory(const std::filesystem::path &folder, std::int64_t offset, std::string_view name,
                            std::uint32_t color, char *savedCode)
{
    CategoryRecord record;
    record.name = name.substr(0, kCategoryNameMax);
    record.color = color;
    // Set by the callback when it declines for a reason of its own, and tested before the update
    // result so that a full list is reported as TooMany.
    const char *refusal = nullptr;
    const auto result = updateRecordFile(categoryPath(folder), kCategorySize, false, [&](std::string &bytes) {
        if (offset >= 0) {
            if (!holdsRecordAt(bytes.size(), offset, kCategorySize)) {
                refusal = CategoryMessage::CouldNotAdd;
                return false;
            }
            const auto at = static_cast<std::size_t>(offset);
            // Only the code is carried over from the stored bytes. The new record's deleted is 0,
            // so saving over a deleted record puts it back in use.
            record.code = decodeCategoryRecord(bytes.data() + at).code;
            bytes.replace(at, kCategorySize, encodeToBytes(record));
            return true;
        }
        const auto records = decodeAll<CategoryRecord>(bytes, decodeCategoryRecord);
        // What the lists show counts: every record not marked deleted.
        const auto inUse = std::count_if(records.begin(), records.end(),
                                         [](const CategoryRecord &r) { return r.deleted != 1; });
        if (inUse >= kMaxCustomCategories) {
            refusal = CategoryMessage::TooMany;
            return false;
        }
        // Deleted records take part in this search although the limit above ignores them, so their
        // codes are not given out again while old occasions may carry them.
        const auto code = nextCustomCode(records);
        if (!code) {
            refusal = CategoryMessage::CouldNotAdd;
            return false;
        }
        record.code = *code;
        bytes += encodeToBytes(record);
        return true;
    });
    if (refusal)
        return DbResult::failure(refusal);
    if (result != UpdateResult::Ok)
        return DbResult::failure(CategoryMessage::CouldNotAdd);
    if (savedCode)
        *savedCode = record.code;
    return DbResult::success(1);
}

CustomCategoryRead readCustomCategory(const std::filesystem::path &folder, std::int64_t offset)
{
    CustomCategoryRead out;
    UniqueFd fd = openFile(categoryPath(folder), O_RDONLY);
    if (!fd) {
        out.result = DbResult::failure();
        return out;
    }
    const auto raw = offset >= 0 ? readAt(fd.get(), offset, kCategorySize) : std::nullopt;
    if (!raw || raw->size() != kCategorySize) {
        out.result = DbResult::failure(CategoryMessage::NotFound);
        return out;
    }
    out.record = decodeCategoryRecord(raw->data());
    out.result = DbResult::success(1);
    return out;
}

// For the record at offset 112 the byte set is 112 + 48 = 160. No bytes are removed, so the
// offsets of the other records stay good.
DbResult deleteCustomCategory(const std::filesystem::path &folder, std::int64_t offset)
{
    const auto result = updateRecordFile(categoryPath(folder), kCategorySize, true, [&](std::string &bytes) {
        if (!holdsRecordAt(bytes.size(), offset, kCategorySize))
            return false;
        // Only the deleted byte changes; the rest of the record is kept as stored.
        bytes[static_cast<std::size_t>(offset) + Cat::Deleted] = 1;
        return true;
    });
    return result == UpdateResult::Ok ? DbResult::success(1) : DbResult::failure();
}

// The code becomes the value name as given, while lookups ask with the upper-cased code, so
// callers should pass it in upper case. Storing an empty name brings the built-in one back, since
// userCategoryName takes an empty value as no name.
DbResult nameBuiltInCategory(Registry &registry, char code, std::string_view name)
{
    auto key = registry.create(RegRoot::Machine, occasionsKeyPath());
    if (!key || !key->setString(std::string(1, code), name.substr(0, kBuiltInCategoryNameMax)))
        return DbResult::failure(CategoryMessage::NoNamePermission);
    return DbResult::success(1);
}

} // namespace vt
