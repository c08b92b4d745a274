/*
 * Pins the byte layout of the configuration record with a table that gives each field's offset,
 * its width, a setter and the bytes the setter must lead to. The first test sets one field at a
 * time on a zeroed record and accepts a change only at that field's place. The second sets them
 * all, fills the gaps between them too, and checks that decoding and encoding again loses nothing.
 * A field that moves or changes width needs its row changed here, and files already written would
 * no longer match it.
 */
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "settings/configrecord.h"
#include "store/records.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// Lowest byte first, cut to the field's width: 700 gives bc 02 00 00 with width 4, and -11 passed
// as unsigned gives f5 ff ff ff.
std::string littleEndian(std::uint32_t v, std::size_t width)
{
    std::string out;
    for (std::size_t i = 0; i < width; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
    return out;
}

// One field: where the layout puts it, and a setter that gives it a value no
// other field has.
struct FieldCase {
    const char *name;
    std::size_t offset;
    // Must equal the length of bytes below; otherwise the expected record would grow or shrink and
    // everything behind the field would shift.
    std::size_t width;
    std::function<void(ConfigRecord &)> set;
    std::string bytes; // what the field holds after set
};

// Laid out by hand: clang-format breaks a braced list that starts with a
// # operand inside a macro.
// clang-format off
#define INT_FIELD(field, off, width, value)                                                                        \
    FieldCase{#field, off, width, [](ConfigRecord &r) { r.field = static_cast<decltype(r.field)>(value); },        \
              littleEndian(value, width)}
// The setter stores a text five characters longer than the field, made of the first letter of the
// field's name. The encoder has to cut it to width - 1 characters and end it with a zero, so
// SoundFile with width 256 becomes 255 times S and one zero.
#define TEXT_FIELD(field, off, width)                                                                              \
    FieldCase{#field, off, width, [](ConfigRecord &r) { r.field = std::string(width + 5, #field[0]); },            \
              std::string(width - 1, #field[0]) + std::string(1, '\0')}
// clang-format on

const std::vector<FieldCase> &fieldCases()
{
    // Integer rows use small rising values, repeated in each byte of a wide field, so bytes in the
    // wrong place show whose they are. Repeated bytes look alike in either order; the byte order
    // is pinned by the font, version and date rows. The date row is 1 January 1990, day 32874,
    // whose double is 0x40E00D4000000000 and is stored lowest byte first, with four zero bytes
    // behind it.
    static const std::vector<FieldCase> cases = {
        INT_FIELD(RunAtStartup, 0, 1, 0x01),
        INT_FIELD(ShowCalendarAtStart, 1, 1, 0x02),
        INT_FIELD(ViewCurrentMonthAtStart, 2, 1, 0x03),
        INT_FIELD(SnoozeAmount, 4, 2, 0x0404),
        INT_FIELD(AdjacentMonthsCopy, 6, 1, 0x05),
        INT_FIELD(NotifyBetweenAdvanceAndDay, 7, 1, 0x06),
        INT_FIELD(UseOccasionColors, 8, 1, 0x07),
        INT_FIELD(DailyDisplayOn, 9, 1, 0x08),
        INT_FIELD(DailyDisplayHour, 10, 2, 0x0909),
        INT_FIELD(DailyDisplayMinute, 12, 2, 0x0A0A),
        INT_FIELD(ShowOccasionPrefix, 14, 1, 0x0B),
        INT_FIELD(Use24HourTime, 15, 1, 0x0C),
        INT_FIELD(DateOrder, 16, 1, 0x0D),
        INT_FIELD(ShowHolidayNames, 17, 1, 0x0E),
        INT_FIELD(ShowHolidayImages, 18, 1, 0x0F),
        INT_FIELD(LastMonth, 20, 2, 0x1010),
        INT_FIELD(ViewCurrentYearAtStart, 22, 1, 0x11),
        INT_FIELD(YearToView, 24, 4, 0x12121212),
        INT_FIELD(WeekStartDay, 28, 2, 0x1313),
        INT_FIELD(PlaySound, 30, 1, 0x14),
        INT_FIELD(ShowNotificationDialog, 31, 1, 0x15),
        TEXT_FIELD(SoundFile, 32, 256),
        INT_FIELD(LegacyServerShare, 288, 1, 0x17),
        INT_FIELD(AllowRecurring, 289, 1, 0x18),
        INT_FIELD(ShowMonthlyOccasions, 290, 1, 0x19),
        INT_FIELD(ShowDailyOccasions, 291, 1, 0x1A),
        INT_FIELD(ShowAdjacentMonths, 292, 1, 0x1B),
        INT_FIELD(SoundRepeatMinutes, 294, 2, 0x1C1C),
        INT_FIELD(TodayMarker, 296, 1, 0x1D),
        INT_FIELD(LastCategory, 297, 1, 0x1E),
        INT_FIELD(ShowOccasionMessages, 298, 1, 0x1F),
        INT_FIELD(ShowWeekNumbers, 299, 1, 0x20),
        INT_FIELD(LastTimeGiven, 300, 1, 0x21),
        INT_FIELD(Language, 301, 1, 0x22),
        INT_FIELD(ShadeWeekends, 302, 1, 0x23),
        INT_FIELD(SnoozeUnit, 303, 1, 0x24),
        INT_FIELD(LegacyShareOption2, 304, 1, 0x25),
        INT_FIELD(MakeDaysBold, 305, 1, 0x26),
        INT_FIELD(LegacyShareOption1, 306, 1, 0x27),
        INT_FIELD(UsageCounter, 368, 4, 0x28282828),
        TEXT_FIELD(TrayTipFormat, 372, 31),
        TEXT_FIELD(HtmlViewerPath, 403, 270),
        TEXT_FIELD(TextViewerPath, 673, 270),
        TEXT_FIELD(TodoProgramPath, 943, 270),
        TEXT_FIELD(DiaryProgramPath, 1213, 270),
        TEXT_FIELD(AddressBookProgramPath, 1483, 270),
        TEXT_FIELD(CustomProgramCaption, 1753, 21),
        TEXT_FIELD(CustomProgramPath, 1774, 270),
        INT_FIELD(AnniversaryColor, 2044, 4, 0x31313131),
        INT_FIELD(BirthdayColor, 2048, 4, 0x32323232),
        INT_FIELD(SpecialColor, 2052, 4, 0x33333333),
        INT_FIELD(MeetingColor, 2056, 4, 0x34343434),
        INT_FIELD(OthersColor, 2060, 4, 0x35353535),
        INT_FIELD(Reserved2064, 2064, 4, 0x36363636),
        INT_FIELD(ShowTime, 2084, 1, 0x37),
        INT_FIELD(WallpaperOn, 2085, 1, 0x38),
        TEXT_FIELD(WallpaperPath, 2086, 270),
        INT_FIELD(CustomTextColorOn, 2356, 1, 0x3A),
        INT_FIELD(CustomTextColor, 2360, 4, 0x3B3B3B3B),
        INT_FIELD(BackgroundColor, 2364, 4, 0x3C3C3C3C),
        INT_FIELD(WallpaperPosition, 2368, 1, 0x3D),
        INT_FIELD(ShowTodoTab, 2369, 1, 0x3E),
        INT_FIELD(ShowZodiac, 2370, 1, 0x3F),
        INT_FIELD(SetupStage, 2371, 1, 0x40),
        INT_FIELD(LastSaveTo, 2372, 1, 0x41),
        INT_FIELD(Reserved2373, 2373, 1, 0x42),
        INT_FIELD(WeekendShadeColor, 2376, 4, 0x43434343),
        // The font: height, weight, pitch and family, face name.
        FieldCase{"TileFont.height", 308, 4, [](ConfigRecord &r) { r.TileFont.height = -11; },
                  littleEndian(static_cast<std::uint32_t>(-11), 4)},
        FieldCase{"TileFont.weight", 324, 4, [](ConfigRecord &r) { r.TileFont.weight = 700; }, littleEndian(700, 4)},
        FieldCase{"TileFont.pitchAndFamily", 335, 1, [](ConfigRecord &r) { r.TileFont.pitchAndFamily = 0x22; }, "\x22"},
        FieldCase{"TileFont.faceName", 336, 32, [](ConfigRecord &r) { r.TileFont.faceName = "Arial"; },
                  std::string("Arial") + std::string(27, '\0')},
        FieldCase{"FormatVersion", 2068, 4, [](ConfigRecord &r) { r.FormatVersion = 4.11f; },
                  littleEndian(0x4083851F, 4)},
        FieldCase{"SharedLastNotified", 2072, 12,
                  [](ConfigRecord &r) { r.SharedLastNotified = makeDateValue(1990, 1, 1); },
                  std::string("\0\0\0\0\x40\x0d\xe0\x40", 8) + std::string(4, '\0')},
    };
    return cases;
}

TEST(ConfigRecordCodec, EveryFieldSitsAtItsOffsetAndTouchesNothingElse)
{
    ConfigRecord empty;
    // Set by hand so that the blank record is all zeros whatever default this field has.
    empty.SharedLastNotified = DateValue{0.0, 0};
    const std::string blank = encodeToBytes(empty);
    ASSERT_EQ(blank, std::string(ConfigRecord::kSize, '\0'));

    for (const FieldCase &c : fieldCases()) {
        SCOPED_TRACE(c.name);
        // Each row starts from the blank record again, so a value left by one field cannot hide a
        // mistake in the next.
        ConfigRecord r = empty;
        c.set(r);
        std::string expected = blank;
        // Swaps as many bytes out as in, which leaves zeros everywhere else; an encoder that also
        // touched a neighbour would fail the comparison.
        expected.replace(c.offset, c.width, c.bytes);
        const std::string bytes = encodeToBytes(r);
        EXPECT_EQ(test::hex(bytes), test::hex(expected));
        // And back: the field reads as what a writer of this width stores.
        const ConfigRecord back = decodeConfigRecord(bytes.data());
        // Bytes are compared instead of records because a text was set longer than its field
        // holds. The decoded text is the shortened one, so back would not equal r.
        EXPECT_EQ(encodeToBytes(back), bytes);
    }
}

TEST(ConfigRecordCodec, ForeignBytesSurviveAReadAndWrite)
{
    // Every field set at once, and the bytes between fields holding something:
    // a record read and written again is the same record.
    ConfigRecord r;
    // One record can take all the setters because each changes only its own field, including the
    // separate parts of TileFont.
    for (const FieldCase &c : fieldCases())
        c.set(r);
    std::string bytes = encodeToBytes(r);
    // These offsets belong to no row of the table. Each gets a nonzero byte, such as E3 at offset
    // 3 and E5 at offset 2357, so a codec that dropped them and wrote zeros would fail below.
    // Anyone who adds a field in one of these gaps has to take its offset out of this list.
    for (std::size_t off : {3u, 19u, 23u, 293u, 307u, 2357u, 2358u, 2359u, 2374u, 2375u})
        bytes[off] = static_cast<char>(0xE0 + off % 16);
    const ConfigRecord back = decodeConfigRecord(bytes.data());
    EXPECT_EQ(encodeToBytes(back), bytes);
    EXPECT_EQ(back.SoundFile, std::string(255, 'S'));
    EXPECT_EQ(back.CustomProgramCaption, std::string(20, 'C'));

    // A text field filled to the brim by another writer is read within its
    // width and does not run into the next field.
    bytes.replace(1753, 21, std::string(21, 'Z'));
    EXPECT_EQ(decodeConfigRecord(bytes.data()).CustomProgramCaption, std::string(21, 'Z'));
    EXPECT_EQ(decodeConfigRecord(bytes.data()).CustomProgramPath, std::string(269, 'C'));
}

} // namespace
} // namespace vt
