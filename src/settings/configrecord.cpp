#include "settings/configrecord.h"

#include <bit>

#include "store/bytecodec.h"
#include "store/records.h"

namespace vt {
namespace {

// Field offsets of the ConfigRecord.
namespace Cfg {
constexpr std::size_t RunAtStartup = 0, ShowCalendarAtStart = 1, ViewCurrentMonthAtStart = 2, SnoozeAmount = 4,
                      AdjacentMonthsCopy = 6, NotifyBetweenAdvanceAndDay = 7, UseOccasionColors = 8,
                      DailyDisplayOn = 9, DailyDisplayHour = 10, DailyDisplayMinute = 12, ShowOccasionPrefix = 14,
                      Use24HourTime = 15, DateOrder = 16, ShowHolidayNames = 17, ShowHolidayImages = 18,
                      LastMonth = 20, ViewCurrentYearAtStart = 22, YearToView = 24, WeekStartDay = 28,
                      PlaySound = 30, ShowNotificationDialog = 31, SoundFile = 32, LegacyServerShare = 288,
                      AllowRecurring = 289, ShowMonthlyOccasions = 290, ShowDailyOccasions = 291,
                      ShowAdjacentMonths = 292, SoundRepeatMinutes = 294, TodayMarker = 296, LastCategory = 297,
                      ShowOccasionMessages = 298, ShowWeekNumbers = 299, LastTimeGiven = 300, Language = 301,
                      ShadeWeekends = 302, SnoozeUnit = 303, LegacyShareOption2 = 304, MakeDaysBold = 305,
                      LegacyShareOption1 = 306, TileFont = 308, UsageCounter = 368, TrayTipFormat = 372,
                      HtmlViewerPath = 403, TextViewerPath = 673, TodoProgramPath = 943, DiaryProgramPath = 1213,
                      AddressBookProgramPath = 1483, CustomProgramCaption = 1753, CustomProgramPath = 1774,
                      AnniversaryColor = 2044, BirthdayColor = 2048, SpecialColor = 2052, MeetingColor = 2056,
                      OthersColor = 2060, Reserved2064 = 2064, FormatVersion = 2068, SharedLastNotified = 2072,
                      ShowTime = 2084, WallpaperOn = 2085, WallpaperPath = 2086, CustomTextColorOn = 2356,
                      CustomTextColor = 2360, BackgroundColor = 2364, WallpaperPosition = 2368, ShowTodoTab = 2369,
                      ShowZodiac = 2370, SetupStage = 2371, LastSaveTo = 2372, Reserved2373 = 2373,
                      WeekendShadeColor = 2376;
} // namespace Cfg

// The bytes between fields, in the order `padding` keeps them.
struct Span {
    std::size_t offset;
    std::size_t width;
};
constexpr Span kPadding[] = {{3, 1}, {19, 1}, {23, 1}, {293, 1}, {307, 1}, {2357, 3}, {2374, 2}};

// Every field and every padding span in file order: the layout must tile the
// record exactly, with no gap and no overlap.
constexpr Span kLayout[] = {
    {Cfg::RunAtStartup, 1}, {Cfg::ShowCalendarAtStart, 1}, {Cfg::ViewCurrentMonthAtStart, 1}, kPadding[0],
    {Cfg::SnoozeAmount, 2}, {Cfg::AdjacentMonthsCopy, 1}, {Cfg::NotifyBetweenAdvanceAndDay, 1},
    {Cfg::UseOccasionColors, 1}, {Cfg::DailyDisplayOn, 1}, {Cfg::DailyDisplayHour, 2}, {Cfg::DailyDisplayMinute, 2},
    {Cfg::ShowOccasionPrefix, 1}, {Cfg::Use24HourTime, 1}, {Cfg::DateOrder, 1}, {Cfg::ShowHolidayNames, 1},
    {Cfg::ShowHolidayImages, 1}, kPadding[1], {Cfg::LastMonth, 2}, {Cfg::ViewCurrentYearAtStart, 1}, kPadding[2],
    {Cfg::YearToView, 4}, {Cfg::WeekStartDay, 2}, {Cfg::PlaySound, 1}, {Cfg::ShowNotificationDialog, 1},
    {Cfg::SoundFile, ConfigRecord::kSoundFileWidth}, {Cfg::LegacyServerShare, 1}, {Cfg::AllowRecurring, 1},
    {Cfg::ShowMonthlyOccasions, 1}, {Cfg::ShowDailyOccasions, 1}, {Cfg::ShowAdjacentMonths, 1}, kPadding[3],
    {Cfg::SoundRepeatMinutes, 2}, {Cfg::TodayMarker, 1}, {Cfg::LastCategory, 1}, {Cfg::ShowOccasionMessages, 1},
    {Cfg::ShowWeekNumbers, 1}, {Cfg::LastTimeGiven, 1}, {Cfg::Language, 1}, {Cfg::ShadeWeekends, 1},
    {Cfg::SnoozeUnit, 1}, {Cfg::LegacyShareOption2, 1}, {Cfg::MakeDaysBold, 1}, {Cfg::LegacyShareOption1, 1},
    kPadding[4], {Cfg::TileFont, LogFontA::kSize}, {Cfg::UsageCounter, 4},
    {Cfg::TrayTipFormat, ConfigRecord::kTrayTipWidth}, {Cfg::HtmlViewerPath, ConfigRecord::kPathWidth},
    {Cfg::TextViewerPath, ConfigRecord::kPathWidth}, {Cfg::TodoProgramPath, ConfigRecord::kPathWidth},
    {Cfg::DiaryProgramPath, ConfigRecord::kPathWidth}, {Cfg::AddressBookProgramPath, ConfigRecord::kPathWidth},
    {Cfg::CustomProgramCaption, ConfigRecord::kCaptionWidth}, {Cfg::CustomProgramPath, ConfigRecord::kPathWidth},
    {Cfg::AnniversaryColor, 4}, {Cfg::BirthdayColor, 4}, {Cfg::SpecialColor, 4}, {Cfg::MeetingColor, 4},
    {Cfg::OthersColor, 4}, {Cfg::Reserved2064, 4}, {Cfg::FormatVersion, 4}, {Cfg::SharedLastNotified, kDateValueSize},
    {Cfg::ShowTime, 1}, {Cfg::WallpaperOn, 1}, {Cfg::WallpaperPath, ConfigRecord::kPathWidth},
    {Cfg::CustomTextColorOn, 1}, kPadding[5], {Cfg::CustomTextColor, 4}, {Cfg::BackgroundColor, 4},
    {Cfg::WallpaperPosition, 1}, {Cfg::ShowTodoTab, 1}, {Cfg::ShowZodiac, 1}, {Cfg::SetupStage, 1},
    {Cfg::LastSaveTo, 1}, {Cfg::Reserved2373, 1}, kPadding[6], {Cfg::WeekendShadeColor, 4},
};

constexpr bool tilesExactly(std::size_t size)
{
    std::size_t next = 0;
    for (const Span &s : kLayout) {
        if (s.offset != next)
            return false;
        next += s.width;
    }
    return next == size;
}
static_assert(tilesExactly(ConfigRecord::kSize), "ConfigRecord offsets must cover 2380 bytes exactly");

constexpr std::size_t paddingBytes()
{
    std::size_t n = 0;
    for (const Span &s : kPadding)
        n += s.width;
    return n;
}
static_assert(paddingBytes() == ConfigRecord::kPaddingBytes);

namespace Font {
constexpr std::size_t Height = 0, Width = 4, Escapement = 8, Orientation = 12, Weight = 16, Italic = 20,
                      Underline = 21, StrikeOut = 22, CharSet = 23, OutPrecision = 24, ClipPrecision = 25,
                      Quality = 26, PitchAndFamily = 27, FaceName = 28;
static_assert(FaceName + LogFontA::kFaceNameWidth == LogFontA::kSize);
} // namespace Font

} // namespace

void encodeLogFont(const LogFontA &f, char *out)
{
    ByteWriter w(out, LogFontA::kSize);
    w.i32(Font::Height, f.height);
    w.i32(Font::Width, f.width);
    w.i32(Font::Escapement, f.escapement);
    w.i32(Font::Orientation, f.orientation);
    w.i32(Font::Weight, f.weight);
    w.u8(Font::Italic, f.italic);
    w.u8(Font::Underline, f.underline);
    w.u8(Font::StrikeOut, f.strikeOut);
    w.u8(Font::CharSet, f.charSet);
    w.u8(Font::OutPrecision, f.outPrecision);
    w.u8(Font::ClipPrecision, f.clipPrecision);
    w.u8(Font::Quality, f.quality);
    w.u8(Font::PitchAndFamily, f.pitchAndFamily);
    w.text(Font::FaceName, LogFontA::kFaceNameWidth, f.faceName);
}

LogFontA decodeLogFont(const char *in)
{
    const ByteReader r(in);
    LogFontA f;
    f.height = r.i32(Font::Height);
    f.width = r.i32(Font::Width);
    f.escapement = r.i32(Font::Escapement);
    f.orientation = r.i32(Font::Orientation);
    f.weight = r.i32(Font::Weight);
    f.italic = r.u8(Font::Italic);
    f.underline = r.u8(Font::Underline);
    f.strikeOut = r.u8(Font::StrikeOut);
    f.charSet = r.u8(Font::CharSet);
    f.outPrecision = r.u8(Font::OutPrecision);
    f.clipPrecision = r.u8(Font::ClipPrecision);
    f.quality = r.u8(Font::Quality);
    f.pitchAndFamily = r.u8(Font::PitchAndFamily);
    f.faceName = r.text(Font::FaceName, LogFontA::kFaceNameWidth);
    return f;
}

void encodeRecord(const ConfigRecord &c, char *out)
{
    ByteWriter w(out, ConfigRecord::kSize);
    std::size_t p = 0;
    for (const Span &s : kPadding)
        for (std::size_t i = 0; i < s.width; ++i)
            w.u8(s.offset + i, c.padding[p++]);

    w.u8(Cfg::RunAtStartup, c.RunAtStartup);
    w.u8(Cfg::ShowCalendarAtStart, c.ShowCalendarAtStart);
    w.u8(Cfg::ViewCurrentMonthAtStart, c.ViewCurrentMonthAtStart);
    w.u16(Cfg::SnoozeAmount, c.SnoozeAmount);
    w.u8(Cfg::AdjacentMonthsCopy, c.AdjacentMonthsCopy);
    w.u8(Cfg::NotifyBetweenAdvanceAndDay, c.NotifyBetweenAdvanceAndDay);
    w.u8(Cfg::UseOccasionColors, c.UseOccasionColors);
    w.u8(Cfg::DailyDisplayOn, c.DailyDisplayOn);
    w.u16(Cfg::DailyDisplayHour, c.DailyDisplayHour);
    w.u16(Cfg::DailyDisplayMinute, c.DailyDisplayMinute);
    w.u8(Cfg::ShowOccasionPrefix, c.ShowOccasionPrefix);
    w.u8(Cfg::Use24HourTime, c.Use24HourTime);
    w.u8(Cfg::DateOrder, c.DateOrder);
    w.u8(Cfg::ShowHolidayNames, c.ShowHolidayNames);
    w.u8(Cfg::ShowHolidayImages, c.ShowHolidayImages);
    w.u16(Cfg::LastMonth, c.LastMonth);
    w.u8(Cfg::ViewCurrentYearAtStart, c.ViewCurrentYearAtStart);
    w.i32(Cfg::YearToView, c.YearToView);
    w.u16(Cfg::WeekStartDay, c.WeekStartDay);
    w.u8(Cfg::PlaySound, c.PlaySound);
    w.u8(Cfg::ShowNotificationDialog, c.ShowNotificationDialog);
    w.text(Cfg::SoundFile, ConfigRecord::kSoundFileWidth, c.SoundFile);
    w.u8(Cfg::LegacyServerShare, c.LegacyServerShare);
    w.u8(Cfg::AllowRecurring, c.AllowRecurring);
    w.u8(Cfg::ShowMonthlyOccasions, c.ShowMonthlyOccasions);
    w.u8(Cfg::ShowDailyOccasions, c.ShowDailyOccasions);
    w.u8(Cfg::ShowAdjacentMonths, c.ShowAdjacentMonths);
    w.u16(Cfg::SoundRepeatMinutes, c.SoundRepeatMinutes);
    w.u8(Cfg::TodayMarker, c.TodayMarker);
    w.u8(Cfg::LastCategory, c.LastCategory);
    w.u8(Cfg::ShowOccasionMessages, c.ShowOccasionMessages);
    w.u8(Cfg::ShowWeekNumbers, c.ShowWeekNumbers);
    w.u8(Cfg::LastTimeGiven, c.LastTimeGiven);
    w.u8(Cfg::Language, c.Language);
    w.u8(Cfg::ShadeWeekends, c.ShadeWeekends);
    w.u8(Cfg::SnoozeUnit, c.SnoozeUnit);
    w.u8(Cfg::LegacyShareOption2, c.LegacyShareOption2);
    w.u8(Cfg::MakeDaysBold, c.MakeDaysBold);
    w.u8(Cfg::LegacyShareOption1, c.LegacyShareOption1);
    encodeLogFont(c.TileFont, out + Cfg::TileFont);
    w.u32(Cfg::UsageCounter, c.UsageCounter);
    w.text(Cfg::TrayTipFormat, ConfigRecord::kTrayTipWidth, c.TrayTipFormat);
    w.text(Cfg::HtmlViewerPath, ConfigRecord::kPathWidth, c.HtmlViewerPath);
    w.text(Cfg::TextViewerPath, ConfigRecord::kPathWidth, c.TextViewerPath);
    w.text(Cfg::TodoProgramPath, ConfigRecord::kPathWidth, c.TodoProgramPath);
    w.text(Cfg::DiaryProgramPath, ConfigRecord::kPathWidth, c.DiaryProgramPath);
    w.text(Cfg::AddressBookProgramPath, ConfigRecord::kPathWidth, c.AddressBookProgramPath);
    w.text(Cfg::CustomProgramCaption, ConfigRecord::kCaptionWidth, c.CustomProgramCaption);
    w.text(Cfg::CustomProgramPath, ConfigRecord::kPathWidth, c.CustomProgramPath);
    w.u32(Cfg::AnniversaryColor, c.AnniversaryColor);
    w.u32(Cfg::BirthdayColor, c.BirthdayColor);
    w.u32(Cfg::SpecialColor, c.SpecialColor);
    w.u32(Cfg::MeetingColor, c.MeetingColor);
    w.u32(Cfg::OthersColor, c.OthersColor);
    w.u32(Cfg::Reserved2064, c.Reserved2064);
    w.u32(Cfg::FormatVersion, std::bit_cast<std::uint32_t>(c.FormatVersion));
    encodeDateValue(c.SharedLastNotified, out + Cfg::SharedLastNotified);
    w.u8(Cfg::ShowTime, c.ShowTime);
    w.u8(Cfg::WallpaperOn, c.WallpaperOn);
    w.text(Cfg::WallpaperPath, ConfigRecord::kPathWidth, c.WallpaperPath);
    w.u8(Cfg::CustomTextColorOn, c.CustomTextColorOn);
    w.u32(Cfg::CustomTextColor, c.CustomTextColor);
    w.u32(Cfg::BackgroundColor, c.BackgroundColor);
    w.u8(Cfg::WallpaperPosition, c.WallpaperPosition);
    w.u8(Cfg::ShowTodoTab, c.ShowTodoTab);
    w.u8(Cfg::ShowZodiac, c.ShowZodiac);
    w.u8(Cfg::SetupStage, c.SetupStage);
    w.u8(Cfg::LastSaveTo, c.LastSaveTo);
    w.u8(Cfg::Reserved2373, c.Reserved2373);
    w.u32(Cfg::WeekendShadeColor, c.WeekendShadeColor);
}

ConfigRecord decodeConfigRecord(const char *in)
{
    const ByteReader r(in);
    ConfigRecord c;
    std::size_t p = 0;
    for (const Span &s : kPadding)
        for (std::size_t i = 0; i < s.width; ++i)
            c.padding[p++] = r.u8(s.offset + i);

    c.RunAtStartup = r.u8(Cfg::RunAtStartup);
    c.ShowCalendarAtStart = r.u8(Cfg::ShowCalendarAtStart);
    c.ViewCurrentMonthAtStart = r.u8(Cfg::ViewCurrentMonthAtStart);
    c.SnoozeAmount = r.u16(Cfg::SnoozeAmount);
    c.AdjacentMonthsCopy = r.u8(Cfg::AdjacentMonthsCopy);
    c.NotifyBetweenAdvanceAndDay = r.u8(Cfg::NotifyBetweenAdvanceAndDay);
    c.UseOccasionColors = r.u8(Cfg::UseOccasionColors);
    c.DailyDisplayOn = r.u8(Cfg::DailyDisplayOn);
    c.DailyDisplayHour = r.u16(Cfg::DailyDisplayHour);
    c.DailyDisplayMinute = r.u16(Cfg::DailyDisplayMinute);
    c.ShowOccasionPrefix = r.u8(Cfg::ShowOccasionPrefix);
    c.Use24HourTime = r.u8(Cfg::Use24HourTime);
    c.DateOrder = r.u8(Cfg::DateOrder);
    c.ShowHolidayNames = r.u8(Cfg::ShowHolidayNames);
    c.ShowHolidayImages = r.u8(Cfg::ShowHolidayImages);
    c.LastMonth = r.u16(Cfg::LastMonth);
    c.ViewCurrentYearAtStart = r.u8(Cfg::ViewCurrentYearAtStart);
    c.YearToView = r.i32(Cfg::YearToView);
    c.WeekStartDay = r.u16(Cfg::WeekStartDay);
    c.PlaySound = r.u8(Cfg::PlaySound);
    c.ShowNotificationDialog = r.u8(Cfg::ShowNotificationDialog);
    c.SoundFile = r.text(Cfg::SoundFile, ConfigRecord::kSoundFileWidth);
    c.LegacyServerShare = r.u8(Cfg::LegacyServerShare);
    c.AllowRecurring = r.u8(Cfg::AllowRecurring);
    c.ShowMonthlyOccasions = r.u8(Cfg::ShowMonthlyOccasions);
    c.ShowDailyOccasions = r.u8(Cfg::ShowDailyOccasions);
    c.ShowAdjacentMonths = r.u8(Cfg::ShowAdjacentMonths);
    c.SoundRepeatMinutes = r.u16(Cfg::SoundRepeatMinutes);
    c.TodayMarker = r.u8(Cfg::TodayMarker);
    c.LastCategory = r.u8(Cfg::LastCategory);
    c.ShowOccasionMessages = r.u8(Cfg::ShowOccasionMessages);
    c.ShowWeekNumbers = r.u8(Cfg::ShowWeekNumbers);
    c.LastTimeGiven = r.u8(Cfg::LastTimeGiven);
    c.Language = r.u8(Cfg::Language);
    c.ShadeWeekends = r.u8(Cfg::ShadeWeekends);
    c.SnoozeUnit = r.u8(Cfg::SnoozeUnit);
    c.LegacyShareOption2 = r.u8(Cfg::LegacyShareOption2);
    c.MakeDaysBold = r.u8(Cfg::MakeDaysBold);
    c.LegacyShareOption1 = r.u8(Cfg::LegacyShareOption1);
    c.TileFont = decodeLogFont(in + Cfg::TileFont);
    c.UsageCounter = r.u32(Cfg::UsageCounter);
    c.TrayTipFormat = r.text(Cfg::TrayTipFormat, ConfigRecord::kTrayTipWidth);
    c.HtmlViewerPath = r.text(Cfg::HtmlViewerPath, ConfigRecord::kPathWidth);
    c.TextViewerPath = r.text(Cfg::TextViewerPath, ConfigRecord::kPathWidth);
    c.TodoProgramPath = r.text(Cfg::TodoProgramPath, ConfigRecord::kPathWidth);
    c.DiaryProgramPath = r.text(Cfg::DiaryProgramPath, ConfigRecord::kPathWidth);
    c.AddressBookProgramPath = r.text(Cfg::AddressBookProgramPath, ConfigRecord::kPathWidth);
    c.CustomProgramCaption = r.text(Cfg::CustomProgramCaption, ConfigRecord::kCaptionWidth);
    c.CustomProgramPath = r.text(Cfg::CustomProgramPath, ConfigRecord::kPathWidth);
    c.AnniversaryColor = r.u32(Cfg::AnniversaryColor);
    c.BirthdayColor = r.u32(Cfg::BirthdayColor);
    c.SpecialColor = r.u32(Cfg::SpecialColor);
    c.MeetingColor = r.u32(Cfg::MeetingColor);
    c.OthersColor = r.u32(Cfg::OthersColor);
    c.Reserved2064 = r.u32(Cfg::Reserved2064);
    c.FormatVersion = std::bit_cast<float>(r.u32(Cfg::FormatVersion));
    c.SharedLastNotified = decodeDateValue(in + Cfg::SharedLastNotified);
    c.ShowTime = r.u8(Cfg::ShowTime);
    c.WallpaperOn = r.u8(Cfg::WallpaperOn);
    c.WallpaperPath = r.text(Cfg::WallpaperPath, ConfigRecord::kPathWidth);
    c.CustomTextColorOn = r.u8(Cfg::CustomTextColorOn);
    c.CustomTextColor = r.u32(Cfg::CustomTextColor);
    c.BackgroundColor = r.u32(Cfg::BackgroundColor);
    c.WallpaperPosition = r.u8(Cfg::WallpaperPosition);
    c.ShowTodoTab = r.u8(Cfg::ShowTodoTab);
    c.ShowZodiac = r.u8(Cfg::ShowZodiac);
    c.SetupStage = r.u8(Cfg::SetupStage);
    c.LastSaveTo = r.u8(Cfg::LastSaveTo);
    c.Reserved2373 = r.u8(Cfg::Reserved2373);
    c.WeekendShadeColor = r.u32(Cfg::WeekendShadeColor);
    return c;
}

} // namespace vt
