/*
 * Maps the configuration record and its nested font to fixed byte layouts and back. Each table
 * gives a visitor the offset of every field, and the encode and decode functions hand the work to
 * the generic field routines, which find the table by type. Writing and reading thus share one
 * list and cannot drift apart. The font inside the record goes through its own table by way of the
 * putField and getField overloads.
 */
#include "settings/configrecord.h"

#include "store/fieldtable.h"

namespace vt {

// Every field of the record and every run of bytes between fields, once and
// in file order.
template <>
struct FieldTable<ConfigRecord> {
    // The visitor's type is open, so one list can serve several walks, and constexpr lets the
    // check below run at compile time. Numbers are offsets from the start of the record; text
    // fields also pass a width, since a std::string has no fixed size of its own.
    template <typename Visit>
    static constexpr void visit(Visit &v)
    {
        using C = ConfigRecord;
        v(0, &C::RunAtStartup);
        v(1, &C::ShowCalendarAtStart);
        v(2, &C::ViewCurrentMonthAtStart);
        // One unused byte at 3 puts the two-byte SnoozeAmount at the even offset 4. The gap has to
        // be listed, or bytes 3 to 4 would be left uncovered.
        v.gap(3, 1);
        v(4, &C::SnoozeAmount);
        v(6, &C::AdjacentMonthsCopy);
        v(7, &C::NotifyBetweenAdvanceAndDay);
        v(8, &C::UseOccasionColors);
        v(9, &C::DailyDisplayOn);
        v(10, &C::DailyDisplayHour);
        v(12, &C::DailyDisplayMinute);
        v(14, &C::ShowOccasionPrefix);
        v(15, &C::Use24HourTime);
        v(16, &C::DateOrder);
        v(17, &C::ShowHolidayNames);
        v(18, &C::ShowHolidayImages);
        v.gap(19, 1);
        v(20, &C::LastMonth);
        v(22, &C::ViewCurrentYearAtStart);
        v.gap(23, 1);
        v(24, &C::YearToView);
        v(28, &C::WeekStartDay);
        v(30, &C::PlaySound);
        v(31, &C::ShowNotificationDialog);
        v(32, &C::SoundFile, C::kSoundFileWidth);
        v(288, &C::LegacyServerShare);
        v(289, &C::AllowRecurring);
        v(290, &C::ShowMonthlyOccasions);
        v(291, &C::ShowDailyOccasions);
        v(292, &C::ShowAdjacentMonths);
        v.gap(293, 1);
        v(294, &C::SoundRepeatMinutes);
        v(296, &C::TodayMarker);
        v(297, &C::LastCategory);
        v(298, &C::ShowOccasionMessages);
        v(299, &C::ShowWeekNumbers);
        v(300, &C::LastTimeGiven);
        v(301, &C::Language);
        v(302, &C::ShadeWeekends);
        v(303, &C::SnoozeUnit);
        v(304, &C::LegacyShareOption2);
        v(305, &C::MakeDaysBold);
        v(306, &C::LegacyShareOption1);
        v.gap(307, 1);
        v(308, &C::TileFont);
        v(368, &C::UsageCounter);
        // The text fields are packed without alignment, so each offset is the previous one plus
        // its width: 372 + 31 = 403, 403 + 270 = 673. Changing a width moves everything after it
        // and breaks existing files.
        v(372, &C::TrayTipFormat, C::kTrayTipWidth);
        v(403, &C::HtmlViewerPath, C::kPathWidth);
        v(673, &C::TextViewerPath, C::kPathWidth);
        v(943, &C::TodoProgramPath, C::kPathWidth);
        v(1213, &C::DiaryProgramPath, C::kPathWidth);
        v(1483, &C::AddressBookProgramPath, C::kPathWidth);
        v(1753, &C::CustomProgramCaption, C::kCaptionWidth);
        v(1774, &C::CustomProgramPath, C::kPathWidth);
        v(2044, &C::AnniversaryColor);
        v(2048, &C::BirthdayColor);
        v(2052, &C::SpecialColor);
        v(2056, &C::MeetingColor);
        v(2060, &C::OthersColor);
        v(2064, &C::Reserved2064);
        v(2068, &C::FormatVersion);
        v(2072, &C::SharedLastNotified);
        v(2084, &C::ShowTime);
        v(2085, &C::WallpaperOn);
        v(2086, &C::WallpaperPath, C::kPathWidth);
        v(2356, &C::CustomTextColorOn);
        v.gap(2357, 3);
        v(2360, &C::CustomTextColor);
        v(2364, &C::BackgroundColor);
        v(2368, &C::WallpaperPosition);
        v(2369, &C::ShowTodoTab);
        v(2370, &C::ShowZodiac);
        v(2371, &C::SetupStage);
        v(2372, &C::LastSaveTo);
        v(2373, &C::Reserved2373);
        v.gap(2374, 2);
        v(2376, &C::WeekendShadeColor);
    }
};
// The gaps listed above add up to the padding count: 1 + 1 + 1 + 1 + 1 + 3 + 2 = 10. A new gap
// needs kPaddingBytes changed with it.
static_assert(tilesExactly<ConfigRecord>(ConfigRecord::kPaddingBytes),
              "ConfigRecord fields must cover 2380 bytes exactly");

// The Windows LOGFONTA layout.
template <>
struct FieldTable<LogFontA> {
    template <typename Visit>
    static constexpr void visit(Visit &v)
    {
        using F = LogFontA;
        v(0, &F::height);
        v(4, &F::width);
        v(8, &F::escapement);
        v(12, &F::orientation);
        v(16, &F::weight);
        v(20, &F::italic);
        v(21, &F::underline);
        v(22, &F::strikeOut);
        v(23, &F::charSet);
        v(24, &F::outPrecision);
        v(25, &F::clipPrecision);
        v(26, &F::quality);
        v(27, &F::pitchAndFamily);
        v(28, &F::faceName, F::kFaceNameWidth);
    }
};
static_assert(tilesExactly<LogFontA>());

// The font nested in the configuration record.
void putField(ByteWriter &, char *out, std::size_t at, std::size_t, const LogFontA &v)
{
    // The font's offsets count from its own start, so the record's offset is added here: with the
    // font at 308, faceName lands at 308 + 28 = 336 and ends at 368, where UsageCounter begins.
    encodeLogFont(v, out + at);
}
void getField(const ByteReader &, const char *in, std::size_t at, std::size_t, LogFontA &v)
{
    v = decodeLogFont(in + at);
}

void encodeLogFont(const LogFontA &f, char *out)
{
    encodeFields(f, out);
}

LogFontA decodeLogFont(const char *in)
{
    return decodeFields<LogFontA>(in);
}

void encodeRecord(const ConfigRecord &c, char *out)
{
    encodeFields(c, out);
}

ConfigRecord decodeConfigRecord(const char *in)
{
    return decodeFields<ConfigRecord>(in);
}

} // namespace vt
