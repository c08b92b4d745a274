/*
 * Checks the forms for custom holidays and custom categories down to the bytes in their files.
 * Each test fills a form, saves it into a temporary folder, and compares the returned message and
 * the file with what is expected. A form keeps the offset of its record: -1 appends a new one,
 * while an offset filled in by a load makes the save overwrite that record in place. Names are
 * typed as UTF-8 and stored as Windows-1252, so a name that does not convert exactly is refused.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "editing/customcategoryform.h"
#include "editing/customholidayform.h"
#include "editing/exacttext.h"
#include "store/categories.h"
#include "store/customholidays.h"
#include "support/testsupport.h"

namespace vt {
namespace {

using Field = CustomHolidayForm::Field;

class CustomForms : public ::testing::Test {
protected:
    // Must stay the first member: folder and picture are initialised from it, and members are
    // built in the order they are declared.
    test::TempDataRoot root;
    std::filesystem::path folder = root.path();
    std::filesystem::path picture = root.path() / "party.gif";
    // The six header bytes are enough for the row that saves a picture, so a save does not need a
    // picture that can be decoded.
    void SetUp() override { test::writeFile(picture, "GIF89a"); }
};

TEST(ExactText, RefusesWhatWindows1252CannotHold)
{
    EXPECT_EQ(exactCp1252("Caf\xC3\xA9 \xE2\x82\xAC"), std::string("Caf\xE9 \x80")); // é and €
    // A typed question mark is valid text and must not be taken for the sign that converters put
    // in place of a character they cannot hold.
    EXPECT_EQ(exactCp1252("who?"), std::string("who?"));
    EXPECT_FALSE(exactCp1252("\xE6\x97\xA5"));     // a CJK character
    EXPECT_FALSE(exactCp1252("\xF0\x9F\x8E\x82")); // an emoji
    EXPECT_FALSE(exactCp1252("\xC3"));             // broken UTF-8
    EXPECT_EQ(textNotStorableMessage("holiday name"),
              "The holiday name contains characters that cannot be saved. Please use only Western European letters "
              "and signs.");
}

// Each row is one Save: what the person typed, and either the message that
// keeps the dialog open (and the field it points at) or the stored record.
struct HolidayCase {
    // A null message normally means the save succeeds. The one exception is a null message with
    // Field::Name, which stands for the text built by textNotStorableMessage.
    const char *name;
    CustomHolidayForm form;
    const char *message; // nullptr: saved
    Field field;
};

TEST_F(CustomForms, CustomHolidaySaveTable)
{
    const std::string pic = picture.string();
    const HolidayCase cases[] = {
        {"saved", {-1, "Company Day", "", 6, "15"}, nullptr, Field::None},
        {"empty name", {-1, "", "", 6, "15"}, HolidayMessage::EmptyName, Field::Name},
        {"29 February", {-1, "Leap", "", 2, "29"}, HolidayMessage::InvalidDate, Field::Day},
        {"31 April", {-1, "April", "", 4, "31"}, HolidayMessage::InvalidDate, Field::Day},
        {"day 0", {-1, "Zero", "", 1, "0"}, HolidayMessage::InvalidDate, Field::Day},
        {"no day", {-1, "None", "", 1, ""}, HolidayMessage::InvalidDate, Field::Day},
        {"missing picture",
         {-1, "Pic", (root.path() / "nothere.bmp").string(), 1, "5"},
         HolidayFormMessage::NoPicture,
         Field::ImagePath},
        {"folder as picture",
         {-1, "Pic", root.path().string(), 1, "5"},
         HolidayFormMessage::NoPicture,
         Field::ImagePath},
        {"relative picture", {-1, "Pic", "party.gif", 1, "5"}, HolidayFormMessage::NoPicture, Field::ImagePath},
        {"name not in 1252", {-1, "\xE6\x97\xA5", "", 1, "5"}, nullptr, Field::Name},
        {"picture saved", {-1, "Feast", pic, 12, "24"}, nullptr, Field::None},
    };
    for (const HolidayCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before each save, so a refused row can show that the file kept its bytes,
        // including those of rows saved earlier.
        const auto before = test::readFile(folder / kCustomHolidayFileName);
        const FormProblem problem = saveCustomHolidayForm(folder, c.form);
        // This has to come first: the row has no message of its own and would otherwise be taken
        // for a successful save in the last branch.
        if (c.field == Field::Name && !c.message) {
            EXPECT_EQ(problem.message, textNotStorableMessage("holiday name"));
            EXPECT_EQ(problem.field, Field::Name);
            EXPECT_EQ(test::readFile(folder / kCustomHolidayFileName), before);
        } else if (c.message) {
            EXPECT_EQ(problem.message, c.message);
            EXPECT_EQ(problem.field, c.field);
            EXPECT_EQ(test::readFile(folder / kCustomHolidayFileName), before); // nothing written
        } else {
            EXPECT_TRUE(problem.ok()) << problem.message;
        }
    }
    // The stored bytes of the two saves, in order.
    const std::string bytes = test::readFile(folder / kCustomHolidayFileName);
    // Just the first and the last row are stored, so the file must hold exactly two records.
    ASSERT_EQ(bytes.size(), 2 * CustomHolidayRecord::kSize);
    // The explicit length 12 keeps the closing zero byte in the comparison: 11 letters and the
    // terminator.
    EXPECT_EQ(bytes.substr(0, 12), std::string("Company Day\0", 12));
    // Month and day are 16-bit numbers with the low byte first: 06 00 is June and 0f 00 is 15.
    // They end the record at byte 330.
    EXPECT_EQ(test::hex(bytes.substr(326, 4)), "06000f00");
    const std::string second = bytes.substr(CustomHolidayRecord::kSize);
    // The picture path starts at byte 45 of the record and is closed by a zero byte.
    EXPECT_EQ(second.substr(45, pic.size() + 1), pic + '\0');
    EXPECT_EQ(test::hex(second.substr(325, 5)), "000c001800"); // reserved 0, month 12, day 24
}

TEST_F(CustomForms, CustomHolidayEditKeepsItsPlace)
{
    // A new form has no name and is refused. The refusal must write nothing, or the second holiday
    // would not be found at offset 330 below.
    ASSERT_TRUE(saveCustomHolidayForm(folder, newCustomHolidayForm(3, 1)).message == HolidayMessage::EmptyName);
    CustomHolidayForm first = newCustomHolidayForm(3, 1);
    first.name = "First";
    ASSERT_TRUE(saveCustomHolidayForm(folder, first).ok());
    CustomHolidayForm second = newCustomHolidayForm(7, 4);
    second.name = "Second";
    ASSERT_TRUE(saveCustomHolidayForm(folder, second).ok());

    // 330 is the length of one record, so this offset is the start of the second.
    CustomHolidayLoad load = loadCustomHolidayForm(folder, 330);
    ASSERT_TRUE(load.message.empty());
    EXPECT_EQ(load.form.name, "Second");
    EXPECT_EQ(load.form.month, 7);
    EXPECT_EQ(load.form.dayText, "4");
    load.form.name = "Second, renamed";
    // The loaded form still carries its offset, so this save replaces the record; the list must
    // stay at two entries in the same order.
    ASSERT_TRUE(saveCustomHolidayForm(folder, load.form).ok());
    const auto list = listCustomHolidays(folder);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].text, "First  3/1");
    EXPECT_EQ(list[1].text, "Second, renamed  7/4");

    // A record that cannot be read turns the form into a new holiday: saving
    // it appends and never writes at that offset.
    const CustomHolidayLoad missing = loadCustomHolidayForm(folder, 990);
    EXPECT_EQ(missing.message, HolidayMessage::CouldNotEdit);
    EXPECT_EQ(missing.form.offset, -1);
    EXPECT_TRUE(missing.form.name.empty());
}

TEST_F(CustomForms, CustomCategoryTable)
{
    CustomCategoryForm form;
    EXPECT_FALSE(form.canSave());
    // An empty return means saved, so a message is expected here, and the refusal must not even
    // create the file.
    EXPECT_FALSE(saveCustomCategoryForm(folder, form).empty());
    EXPECT_FALSE(std::filesystem::exists(folder / kCategoryFileName));

    form.name = "Caf\xC3\xA9";
    form.color = 0x00336699;
    char code = 0;
    ASSERT_EQ(saveCustomCategoryForm(folder, form, &code), "");
    // Codes are handed out in order, '{' for the first custom category and '|', the next
    // character, for the second.
    EXPECT_EQ(code, '{');
    form.name = "Sport";
    form.color = 0xFF00FF00; // the top byte is not a colour
    ASSERT_EQ(saveCustomCategoryForm(folder, form, &code), "");
    EXPECT_EQ(code, '|');
    form.name = "\xE6\x97\xA5";
    EXPECT_EQ(saveCustomCategoryForm(folder, form), textNotStorableMessage("category name"));

    const std::string bytes = test::readFile(folder / kCategoryFileName);
    ASSERT_EQ(bytes.size(), 2 * CategoryRecord::kSize);
    // The record opens with the code, then the name in Windows-1252, where the two UTF-8 bytes of
    // é become the single byte E9.
    EXPECT_EQ(bytes.substr(0, 6), std::string("{Caf\xE9\0", 6));
    // The colour is stored low byte first from byte 44, so 0x00336699 reads 99 66 33 00. The zeros
    // after it run to the end of the 56-byte record.
    EXPECT_EQ(test::hex(bytes.substr(44, 12)), "996633000000000000000000");
    // 56 + 44 is the colour of the second record: 0xFF00FF00 is stored as 00 ff 00 00, with the
    // top byte cleared.
    EXPECT_EQ(test::hex(bytes.substr(56 + 44, 5)), "00ff000000");

    // Editing keeps the code and the place.
    CustomCategoryLoad load = loadCustomCategoryForm(folder, 56);
    ASSERT_TRUE(load.message.empty());
    EXPECT_EQ(load.form.code, '|');
    EXPECT_EQ(load.form.name, "Sport");
    load.form.name = "Sports";
    ASSERT_EQ(saveCustomCategoryForm(folder, load.form), "");
    const std::string edited = test::readFile(folder / kCategoryFileName);
    ASSERT_EQ(edited.size(), 2 * CategoryRecord::kSize);
    // The longer name goes into the same record; the 8 bytes are the code, six letters and the
    // terminator.
    EXPECT_EQ(edited.substr(56, 8), std::string("|Sports\0", 8));

    // Ten records in, while the file holds two. The offset is reset to -1, so a later save would
    // not write at that place.
    const CustomCategoryLoad missing = loadCustomCategoryForm(folder, 560);
    EXPECT_EQ(missing.message, CategoryMessage::NotFound);
    EXPECT_EQ(missing.form.offset, -1);
    // A folder that does not exist gives no message, unlike a missing record in a file that is
    // there.
    EXPECT_TRUE(loadCustomCategoryForm(root.path() / "none", 0).message.empty());
}

} // namespace
} // namespace vt
