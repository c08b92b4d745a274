/*
 * Covers the custom category file occcats.vdb, a run of 56-byte records addressed by byte offset,
 * and the name and colour lookups that read it. Deleting sets a flag and leaves the record in
 * place, so offsets stay good, old codes still resolve and a used code is not handed out again.
 * For names, a record in the folder beats a name in the registry, which beats the built-in one,
 * except that 'A' and 'B' keep their built-in names. A code found nowhere is shown as
 * Miscellaneous.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/registry.h"
#include "store/categories.h"
#include "support/testsupport.h"

namespace vt {
namespace {

class Categories : public ::testing::Test {
protected:
    test::TempDataRoot root;
    Registry registry{Registry::defaultFile()};
    std::filesystem::path file = root.path() / "occcats.vdb";

    static std::string record(char code, const std::string &name, std::uint32_t color = 0, std::uint8_t deleted = 0)
    {
        return encodeToBytes(CategoryRecord{code, name, color, deleted});
    }
    // Offset -1 asks for a new record; the code chosen for it comes back through the last
    // argument.
    char add(const std::string &name, std::uint32_t color = 0)
    {
        char code = 0;
        const auto result = saveCustomCategory(root.path(), -1, name, color, &code);
        EXPECT_TRUE(result.ok) << result.message;
        return code;
    }
};

TEST_F(Categories, RecordLayout)
{
    const std::string bytes = record('{', std::string(45, 'n'), 0x00332211, 1);
    ASSERT_EQ(bytes.size(), 56u);
    EXPECT_EQ(bytes[0], '{');
    EXPECT_EQ(bytes.substr(1, 43), std::string(40, 'n') + std::string(3, '\0')); // cut to 40
    // The colour sits at 44 to 47, low byte first, so 0x00332211 reads 11 22 33 00, and the
    // deleted flag follows at 48.
    EXPECT_EQ(test::hex(bytes.substr(44, 5)), "1122330001");
    EXPECT_EQ(bytes.substr(49), std::string(7, '\0'));
    EXPECT_EQ(decodeCategoryRecord(bytes.data()), (CategoryRecord{'{', std::string(40, 'n'), 0x00332211, 1}));
}

TEST_F(Categories, CodesAndTheLimitOfTwenty)
{
    EXPECT_EQ(add("Work"), '{');
    EXPECT_EQ(add("Sport"), '|');
    // Two are in already, so i runs from 2 to 19 and fills the limit of twenty.
    for (int i = 2; i < 20; ++i)
        add("C" + std::to_string(i));
    const std::string full = test::readFile(file);
    EXPECT_EQ(saveCustomCategory(root.path(), -1, "One too many", 0).message,
              "You cannot have more than 20 occasions.");
    EXPECT_EQ(test::readFile(file), full);

    // After a delete a new one may be added; it takes the next code, not the
    // deleted one's.
    const auto list = listCustomCategories(root.path());
    ASSERT_EQ(list.size(), 20u);
    ASSERT_TRUE(deleteCustomCategory(root.path(), list[1].offset).ok);
    EXPECT_EQ(listCustomCategories(root.path()).size(), 19u);
    // The limit counts records that are not deleted, 19 here, while the code moves past the 20
    // used: 123 + 20 = 143. That is above 127, where a plain char may be negative, hence the
    // casts.
    EXPECT_EQ(static_cast<unsigned char>(add("Twenty-first")), static_cast<unsigned char>('{' + 20));
}

TEST_F(Categories, NewCodesSkipBuiltInsAndCodesInUse)
{
    // The search starts one past the code of the last record in the file, not past the highest:
    // "{|G" leads to 'H', which is taken, and so to 'I', although '{' and '|' are higher.
    struct Case {
        std::string existing; // codes of the records, in file order
        char expected;
    };
    const std::vector<Case> cases = {
        {"\xFF", '\x01'}, // past 0xFF comes 0x00, which is skipped
        {"@", 'C'},       // 'A' and 'B' are built in
        {"C`", 'e'},      // 'a', 'b' read as built-ins, 'c' as the record 'C', 'd' as the daily tag
        {"Q", 'T'},       // 'R' and 'S'
        {"{|G", 'I'},     // 'H' is built in
        {"V", 'X'},       // 'W' tags weekly events
        {"z", '{'},
    };
    for (const auto &c : cases) {
        std::string bytes;
        // The records are marked deleted, so the cases also show that a deleted record's code
        // still counts as in use.
        for (char code : c.existing)
            bytes += record(code, "x", 0, 1);
        test::writeFile(file, bytes);
        EXPECT_EQ(add("New"), c.expected) << test::hex(c.existing);
    }
}

TEST_F(Categories, EditReadDelete)
{
    add("Work", 0x0000FF);
    add("Sport", 0x00FF00);
    // 56 is the second record, since the first fills bytes 0 to 55. The edit keeps its code '|'.
    ASSERT_TRUE(saveCustomCategory(root.path(), 56, "Football", 0xFF0000).ok);
    const auto read = readCustomCategory(root.path(), 56);
    ASSERT_TRUE(read.result.ok);
    EXPECT_EQ(read.record, (CategoryRecord{'|', "Football", 0xFF0000, 0}));
    // 112 is the end of the two records, so nothing can be read there, and an edit there is
    // refused, not turned into a new record.
    EXPECT_EQ(readCustomCategory(root.path(), 112).result.message, "Could not find category");
    EXPECT_EQ(saveCustomCategory(root.path(), 112, "Nowhere", 0).message, "Could not add new category.");

    // Deleting changes only the deleted byte; the name and colour stay for
    // the occasions that carry the code.
    const std::string before = test::readFile(file);
    ASSERT_TRUE(deleteCustomCategory(root.path(), 0).ok);
    std::string expected = before;
    expected[48] = 1;
    EXPECT_EQ(test::readFile(file), expected);
    ASSERT_EQ(listCustomCategories(root.path()).size(), 1u);
    EXPECT_EQ(listCustomCategories(root.path())[0].offset, 56);
    EXPECT_EQ(CategoryName('{', root.path(), registry), "Work");
    EXPECT_EQ(CategoryColor('{', root.path(), CategoryColors{}), 0x0000FFu);

    // 30 lies inside the first record; a delete needs the offset where a record starts.
    EXPECT_FALSE(deleteCustomCategory(root.path(), 30).ok);
    std::filesystem::remove(file);
    EXPECT_FALSE(deleteCustomCategory(root.path(), 0).ok);
    // A failed delete must not create the file it looked for.
    EXPECT_FALSE(std::filesystem::exists(file));
    const auto missing = readCustomCategory(root.path(), 0);
    EXPECT_FALSE(missing.result.ok);
    EXPECT_EQ(missing.result.message, "");
}

TEST_F(Categories, Names)
{
    test::writeFile(file, record('{', "Work") + record('|', "Gone", 0, 1));
    struct Case {
        char code;
        const char *name;
    };
    const std::vector<Case> builtIn = {
        {'A', "Anniversary"},   {'b', "Birthday"}, {'S', "Special"}, {'m', "Meeting"},       {'H', "Holiday"},
        {'O', "Miscellaneous"}, {'{', "Work"},     {'|', "Gone"},    {'Z', "Miscellaneous"}, {'\x90', "Miscellaneous"},
    };
    for (const auto &c : builtIn)
        EXPECT_EQ(CategoryName(c.code, root.path(), registry), c.name) << c.code;
    // Only the last fallback is missing from the given name.
    EXPECT_EQ(givenCategoryName('O', root.path(), registry), std::nullopt);
    EXPECT_EQ(givenCategoryName('Z', root.path(), registry), std::nullopt);
    EXPECT_EQ(givenCategoryName('{', root.path(), registry), "Work");
    // With an empty folder path no record is found, so '{' has no name until the registry gets one
    // below; built-in names don't need the folder.
    EXPECT_EQ(givenCategoryName('{', {}, registry), std::nullopt);
    EXPECT_EQ(givenCategoryName('m', {}, registry), "Meeting");

    // Names the user gave: cut to 20 characters; 'A' and 'B' keep theirs.
    ASSERT_TRUE(nameBuiltInCategory(registry, 'S', "Very special occasions!!").ok);
    ASSERT_TRUE(nameBuiltInCategory(registry, 'O', "Other").ok);
    ASSERT_TRUE(nameBuiltInCategory(registry, 'Z', "Zed").ok);
    ASSERT_TRUE(nameBuiltInCategory(registry, 'A', "Wedding").ok);
    EXPECT_EQ(registry.queryString(RegRoot::Machine, "Software\\Marrowind\\Vantorel Calendar\\Occasions", "S"),
              "Very special occasio");
    // A lower-case code finds the name stored under the capital letter.
    EXPECT_EQ(CategoryName('s', root.path(), registry), "Very special occasio");
    EXPECT_EQ(CategoryName('O', root.path(), registry), "Other");
    EXPECT_EQ(CategoryName('z', root.path(), registry), "Zed");
    EXPECT_EQ(CategoryName('A', root.path(), registry), "Anniversary");
    // A record of the folder comes before the registry; another folder has none.
    ASSERT_TRUE(nameBuiltInCategory(registry, '{', "Registry").ok);
    EXPECT_EQ(CategoryName('{', root.path(), registry), "Work");
    EXPECT_EQ(CategoryName('{', root.path() / "shared", registry), "Registry");
    EXPECT_EQ(givenCategoryName('{', {}, registry), "Registry");
    EXPECT_EQ(givenCategoryName('o', {}, registry), "Other");

    // An empty name in the registry names nothing: the built-in name shows.
    for (const char code : {'S', 'M', 'H'}) {
        ASSERT_TRUE(registry.setString(RegRoot::Machine, "Software\\Marrowind\\Vantorel Calendar\\Occasions",
                                       std::string(1, code), ""));
    }
    EXPECT_EQ(CategoryName('S', root.path(), registry), "Special");
    EXPECT_EQ(CategoryName('M', root.path(), registry), "Meeting");
    EXPECT_EQ(CategoryName('H', root.path(), registry), "Holiday");
}

TEST_F(Categories, NamingWithoutAWritableRegistryIsRefused)
{
    // The parent folders do not exist, so the name can't be stored; the lookup below then falls
    // back to the built-in name.
    Registry closed(root.path() / "no" / "such" / "folder" / "registry.db");
    EXPECT_EQ(nameBuiltInCategory(closed, 'S', "Name").message,
              "You do not have permissions to change the occasion name. Please contact your administrator.");
    // Lookups never fail.
    EXPECT_EQ(CategoryName('S', root.path(), closed), "Special");
}

TEST_F(Categories, Colors)
{
    test::writeFile(file, record('{', "Work", 0x00123456));
    // The six values belong to A, B, S, M, O and H in that order. The code '~' has no record and
    // gets 6, the colour of 'H', and so does '{' in a folder without the file.
    const CategoryColors colors{1, 2, 3, 4, 5, 6};
    const std::vector<std::pair<char, std::uint32_t>> cases = {
        {'A', 1}, {'B', 2}, {'s', 3}, {'M', 4}, {'O', 5}, {'H', 6}, {'{', 0x00123456}, {'~', 6},
    };
    for (const auto &[code, color] : cases)
        EXPECT_EQ(CategoryColor(code, root.path(), colors), color) << code;
    EXPECT_EQ(CategoryColor('{', root.path() / "elsewhere", colors), 6u);
}

} // namespace
} // namespace vt
