#include "settings/configrecord.h"

#include <bit>
#include <type_traits>

#include "store/bytecodec.h"
#include "store/records.h"

namespace vt {
namespace {

// Every field of the record and every run of bytes between fields, once and
// in file order: the encoder, the decoder and the layout check below all walk
// this list. A text field gives its width; other fields take it from their type.
template <typename Visit>
constexpr void forEachField(Visit &&v)
{
    using C = ConfigRecord;
    v(0, &C::RunAtStartup);
    v(1, &C::ShowCalendarAtStart);
    v(2, &C::ViewCurrentMonthAtStart);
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

template <typename T>
constexpr std::size_t widthOf()
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return 1;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return 2;
    else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t> || std::is_same_v<T, float>)
        return 4;
    else if constexpr (std::is_same_v<T, DateValue>)
        return kDateValueSize;
    else if constexpr (std::is_same_v<T, LogFontA>)
        return LogFontA::kSize;
    else
        return 0; // a text field names its width
}

// The fields and gaps must tile the record exactly, with no gap and no
// overlap, and the gaps must fill `padding`.
struct LayoutCheck {
    std::size_t next = 0;
    std::size_t gapBytes = 0;
    bool ok = true;

    template <typename T>
    constexpr void operator()(std::size_t offset, T ConfigRecord::*, std::size_t width = widthOf<T>())
    {
        ok = ok && offset == next && width > 0;
        next = offset + width;
    }
    constexpr void gap(std::size_t offset, std::size_t width)
    {
        ok = ok && offset == next;
        next = offset + width;
        gapBytes += width;
    }
};

constexpr LayoutCheck checkedLayout()
{
    LayoutCheck check;
    forEachField(check);
    return check;
}
static_assert(checkedLayout().ok && checkedLayout().next == ConfigRecord::kSize,
              "ConfigRecord fields must cover 2380 bytes exactly");
static_assert(checkedLayout().gapBytes == ConfigRecord::kPaddingBytes);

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

namespace {

void put(ByteWriter &w, char *, std::size_t at, std::size_t, std::uint8_t v) { w.u8(at, v); }
void put(ByteWriter &w, char *, std::size_t at, std::size_t, std::uint16_t v) { w.u16(at, v); }
void put(ByteWriter &w, char *, std::size_t at, std::size_t, std::int32_t v) { w.i32(at, v); }
void put(ByteWriter &w, char *, std::size_t at, std::size_t, std::uint32_t v) { w.u32(at, v); }
void put(ByteWriter &w, char *, std::size_t at, std::size_t, float v) { w.u32(at, std::bit_cast<std::uint32_t>(v)); }
void put(ByteWriter &w, char *, std::size_t at, std::size_t width, const std::string &v) { w.text(at, width, v); }
void put(ByteWriter &, char *out, std::size_t at, std::size_t, const LogFontA &v) { encodeLogFont(v, out + at); }
void put(ByteWriter &, char *out, std::size_t at, std::size_t, const DateValue &v) { encodeDateValue(v, out + at); }

void get(const ByteReader &r, const char *, std::size_t at, std::size_t, std::uint8_t &v) { v = r.u8(at); }
void get(const ByteReader &r, const char *, std::size_t at, std::size_t, std::uint16_t &v) { v = r.u16(at); }
void get(const ByteReader &r, const char *, std::size_t at, std::size_t, std::int32_t &v) { v = r.i32(at); }
void get(const ByteReader &r, const char *, std::size_t at, std::size_t, std::uint32_t &v) { v = r.u32(at); }
void get(const ByteReader &r, const char *, std::size_t at, std::size_t, float &v)
{
    v = std::bit_cast<float>(r.u32(at));
}
void get(const ByteReader &r, const char *, std::size_t at, std::size_t width, std::string &v)
{
    v = r.text(at, width);
}
void get(const ByteReader &, const char *in, std::size_t at, std::size_t, LogFontA &v) { v = decodeLogFont(in + at); }
void get(const ByteReader &, const char *in, std::size_t at, std::size_t, DateValue &v)
{
    v = decodeDateValue(in + at);
}

struct Encoder {
    const ConfigRecord &c;
    char *out;
    ByteWriter w;
    std::size_t pad = 0;

    template <typename T>
    void operator()(std::size_t at, T ConfigRecord::*field, std::size_t width = widthOf<T>())
    {
        put(w, out, at, width, c.*field);
    }
    void gap(std::size_t at, std::size_t width)
    {
        for (std::size_t i = 0; i < width; ++i)
            w.u8(at + i, c.padding[pad++]);
    }
};

struct Decoder {
    ConfigRecord c;
    const char *in;
    ByteReader r;
    std::size_t pad = 0;

    template <typename T>
    void operator()(std::size_t at, T ConfigRecord::*field, std::size_t width = widthOf<T>())
    {
        get(r, in, at, width, c.*field);
    }
    void gap(std::size_t at, std::size_t width)
    {
        for (std::size_t i = 0; i < width; ++i)
            c.padding[pad++] = r.u8(at + i);
    }
};

} // namespace

void encodeRecord(const ConfigRecord &c, char *out)
{
    Encoder encoder{c, out, ByteWriter(out, ConfigRecord::kSize)};
    forEachField(encoder);
}

ConfigRecord decodeConfigRecord(const char *in)
{
    Decoder decoder{ConfigRecord{}, in, ByteReader(in)};
    forEachField(decoder);
    return decoder.c;
}

} // namespace vt
