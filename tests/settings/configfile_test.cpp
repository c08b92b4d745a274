/*
 * Builds configuration files byte by byte in several format versions and checks what
 * parseConfigFile makes of them. A file is a 28-byte header, a record whose layout depends on the
 * version, and a 14-byte trailer of holiday flags. For older headers the parser moves fields to
 * their current places and then sets those the version lacked or that must start afresh, which the
 * two expect helpers check. The last tests cover a record without a header and files that are cut
 * short.
 */
#include <bit>
#include <cstring>

#include <gtest/gtest.h>

#include "rules/holidays.h"
#include "settings/configfile.h"
#include "store/records.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// Writes the lowest byte first whatever the host's own order, so the bits of 4.11f, 0x4083851F,
// become 1f 85 83 40. All four bytes must lie inside b.
void put32(std::string &b, std::size_t off, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[off + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// Overwrites in place and adds no terminator; the zero-filled buffer supplies it. The text must
// fit before the end of b, or replace makes the string longer and the file size under test is
// wrong.
void putText(std::string &b, std::size_t off, const std::string &s)
{
    b.replace(off, s.size(), s);
}

// The name has bytes 0 to 19, the version is a float at 20 and the counter stands at 24. The name
// uses 17 bytes, which leaves the zero that must end it within its 20.
std::string header(float version, std::uint32_t counter)
{
    std::string h(28, '\0');
    putText(h, 0, "Vantorel Calendar");
    put32(h, 20, std::bit_cast<std::uint32_t>(version));
    put32(h, 24, counter);
    return h;
}

// Fourteen one-byte flags, on and off in turn, so show[1] reads 0 where a trailer that was not
// found would give 1. The length is passed because the literal contains zeros.
std::string trailer()
{
    return std::string("\1\0\1\0\1\0\1\0\1\0\1\0\1\0", 14);
}

LogFontA tahoma()
{
    LogFontA f;
    f.height = -13;
    f.weight = 700;
    f.pitchAndFamily = 0x22;
    f.faceName = "Tahoma";
    return f;
}

std::string fontBytes(const LogFontA &f)
{
    std::string out(LogFontA::kSize, '\0');
    encodeLogFont(f, out.data());
    return out;
}

const ConfigUpgradeValues kUpgrade{makeDateValue(2005, 6, 15, 12, 0, 0), "/usr/share/vantorel-calendar/vtcalbg.jpg",
                                   0xC8D0D4};

// The fields every version before this one gets when read.
void expectUpgraded(const ConfigRecord &r)
{
    EXPECT_EQ(r.WeekendShadeColor, 0xC8D0D4u);
    EXPECT_EQ(r.ShowZodiac, 1);
    EXPECT_EQ(r.SetupStage, 1) << "Quick Start shows once more";
    EXPECT_EQ(r.LastSaveTo, 0);
    EXPECT_EQ(r.Reserved2373, 0);
    EXPECT_EQ(r.FormatVersion, 4.11f);
}

// What versions below 4.0 receive in addition. These values replace whatever the file held: the
// 2.0 case further down stores WallpaperOn as 1 and still expects 0.
void expectVersion4Added(const ConfigRecord &r)
{
    EXPECT_EQ(r.SharedLastNotified, kUpgrade.now);
    EXPECT_EQ(r.LegacyShareOption1, 1);
    EXPECT_EQ(r.AnniversaryColor, 0xFF0000u);
    EXPECT_EQ(r.WallpaperOn, 0);
    EXPECT_EQ(r.BackgroundColor, 0xFFFFFFu);
    EXPECT_EQ(r.WallpaperPosition, 2);
    EXPECT_EQ(r.WallpaperPath, kUpgrade.defaultWallpaperPath);
    EXPECT_EQ(r.ShowTodoTab, 0);
}

TEST(ConfigFile, ThisVersionReadsBackAsWritten)
{
    ConfigRecord r;
    r.RunAtStartup = 1;
    r.YearToView = 2010;
    r.SoundFile = "/home/anna/ding.wav";
    r.TileFont = tahoma();
    r.FormatVersion = 4.11f;
    r.SharedLastNotified = makeDateValue(2005, 6, 1);
    r.UsageCounter = 41;
    CommonHolidayFlags h;
    h.show[HolidayFlag::Halloween] = 0;
    const std::string file = encodeConfigFile(r, h);
    // 28 bytes of header, 2380 of record and 14 of trailer.
    ASSERT_EQ(file.size(), 2422u);
    EXPECT_EQ(test::hex(file.substr(0, 28)), test::hex(header(4.11f, 41)));
    EXPECT_EQ(test::hex(file.substr(20, 4)), "1f858340");

    // The counter in the header wins over the record's own copy.
    std::string edited = file;
    put32(edited, 24, 42);
    const auto back = parseConfigFile(edited, kUpgrade);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->holidays, h);
    EXPECT_EQ(back->record.UsageCounter, 42u);
    ConfigRecord expected = r;
    expected.UsageCounter = 42;
    EXPECT_EQ(back->record, expected);
}

TEST(ConfigFile, Version33MovesEveryFieldFromOffset304FourBytesUp)
{
    // The whole record of this layout, against 2380 bytes in the current one.
    std::string body(2068, '\0');
    body[0] = 1;   // RunAtStartup
    body[288] = 1; // LegacyServerShare: not carried over
    body[296] = 2; // TodayMarker
    body[301] = 4; // Language
    body[302] = 9; // not a field in this layout
    // The encoded font must be 60 bytes long as well, or everything put in behind it would shift.
    body.replace(304, 60, fontBytes(tahoma()));
    put32(body, 364, 99); // UsageCounter: the header's copy wins
    putText(body, 368, "%d.%m.%y");
    putText(body, 669, "/usr/bin/less");
    putText(body, 1749, "Mine");
    putText(body, 1770, "/usr/bin/mine");
    // Five colours from 2040 on, which belong at 2044 on in the current layout. The first,
    // 0x010101, is not compared below, because AnniversaryColor gets its default of 0xFF0000 for
    // this version.
    for (std::uint32_t i = 0; i < 5; ++i)
        put32(body, 2040 + 4 * i, 0x010101 * (i + 1));
    const auto c = parseConfigFile(header(3.3f, 7) + body + trailer(), kUpgrade);
    ASSERT_TRUE(c);
    const ConfigRecord &r = c->record;
    EXPECT_EQ(r.RunAtStartup, 1);
    EXPECT_EQ(r.LegacyServerShare, 0);
    EXPECT_EQ(r.TodayMarker, 2);
    EXPECT_EQ(r.Language, 4);
    EXPECT_EQ(r.ShadeWeekends, 0);
    EXPECT_EQ(r.SnoozeUnit, 0);
    EXPECT_EQ(r.MakeDaysBold, 0);
    EXPECT_EQ(r.ShowTime, 0);
    EXPECT_EQ(r.TileFont, tahoma());
    EXPECT_EQ(r.UsageCounter, 7u);
    EXPECT_EQ(r.TrayTipFormat, "%d.%m.%y");
    EXPECT_EQ(r.TextViewerPath, "/usr/bin/less");
    EXPECT_EQ(r.CustomProgramCaption, "Mine");
    EXPECT_EQ(r.CustomProgramPath, "/usr/bin/mine");
    EXPECT_EQ(r.BirthdayColor, 0x020202u);
    EXPECT_EQ(r.SpecialColor, 0x030303u);
    EXPECT_EQ(r.MeetingColor, 0x040404u);
    EXPECT_EQ(r.OthersColor, 0x050505u);
    expectVersion4Added(r);
    expectUpgraded(r);
    EXPECT_EQ(c->holidays.show[0], 1);
    EXPECT_EQ(c->holidays.show[1], 0);
}

TEST(ConfigFile, Versions30To32UseTheOldestLayout)
{
    for (const float v : {3.0f, 3.1f, 3.2f}) {
        SCOPED_TRACE(v);
        // No single shift converts this layout: SoundRepeatMinutes goes from 292 to 294, Language
        // from 297 to 301 and the font from 300 to 308, while the custom caption goes back from
        // 2015 to 1753.
        std::string body(2336, '\0');
        body[1] = 1; // ShowCalendarAtStart, same place
        putText(body, 32, "/snd/a.wav");
        body[288] = 1; // not moved: LegacyServerShare stays 0
        body[289] = 1; // AllowRecurring
        body[292] = 5; // SoundRepeatMinutes
        body[294] = 2; // TodayMarker
        body[295] = 3; // LastCategory
        body[296] = 1; // ShowOccasionMessages
        body[297] = 6; // Language
        body[298] = 7; // not moved
        body.replace(300, 60, fontBytes(tahoma()));
        putText(body, 364, "tip");
        putText(body, 665, "/usr/bin/html");
        putText(body, 1745, "/usr/bin/book");
        putText(body, 2015, "Mine");
        putText(body, 2036, "/usr/bin/mine");
        put32(body, 2312, 0x0000AA); // BirthdayColor
        put32(body, 2324, 0x0000BB); // OthersColor
        const auto c = parseConfigFile(header(v, 3) + body + trailer(), kUpgrade);
        ASSERT_TRUE(c);
        const ConfigRecord &r = c->record;
        EXPECT_EQ(r.ShowCalendarAtStart, 1);
        EXPECT_EQ(r.SoundFile, "/snd/a.wav");
        EXPECT_EQ(r.LegacyServerShare, 0);
        EXPECT_EQ(r.AllowRecurring, 1);
        // In the current layout byte 292 is this field, but here it holds the 5 of
        // SoundRepeatMinutes. The 0 shows that the old byte was not read under its new meaning.
        EXPECT_EQ(r.ShowAdjacentMonths, 0);
        EXPECT_EQ(r.SoundRepeatMinutes, 5);
        EXPECT_EQ(r.TodayMarker, 2);
        EXPECT_EQ(r.LastCategory, 3);
        EXPECT_EQ(r.ShowOccasionMessages, 1);
        EXPECT_EQ(r.ShowWeekNumbers, 0);
        EXPECT_EQ(r.Language, 6);
        EXPECT_EQ(r.TileFont, tahoma());
        EXPECT_EQ(r.TrayTipFormat, "tip");
        EXPECT_EQ(r.HtmlViewerPath, "/usr/bin/html");
        EXPECT_EQ(r.AddressBookProgramPath, "/usr/bin/book");
        EXPECT_EQ(r.CustomProgramCaption, "Mine");
        EXPECT_EQ(r.CustomProgramPath, "/usr/bin/mine");
        EXPECT_EQ(r.BirthdayColor, 0x0000AAu);
        EXPECT_EQ(r.OthersColor, 0x0000BBu);
        EXPECT_EQ(r.UsageCounter, 3u);
        expectVersion4Added(r);
        expectUpgraded(r);
        EXPECT_EQ(c->holidays.show[1], 0) << "the trailer follows the shorter record";
    }
}

TEST(ConfigFile, OtherVersionsReadTheCurrentLayoutAndAreBroughtUpToDate)
{
    ConfigRecord stored;
    // Values that differ from what an upgrade writes, so it shows which fields were kept and which
    // replaced: ShowZodiac must go from 0 to 1 and SetupStage from 3 to 1.
    stored.WallpaperOn = 1;
    stored.BackgroundColor = 0x123456;
    stored.ShowZodiac = 0;
    stored.SetupStage = 3;
    std::string body(ConfigRecord::kSize, '\0');
    encodeRecord(stored, body.data());

    const auto v40 = parseConfigFile(header(4.0f, 0) + body + trailer(), kUpgrade);
    ASSERT_TRUE(v40);
    EXPECT_EQ(v40->record.WallpaperOn, 1) << "4.0 already had the wallpaper";
    EXPECT_EQ(v40->record.BackgroundColor, 0x123456u);
    expectUpgraded(v40->record);

    const auto v20 = parseConfigFile(header(2.0f, 0) + body + trailer(), kUpgrade);
    ASSERT_TRUE(v20);
    // The same bytes under a lower version: the stored wallpaper settings now give way to
    // defaults, 0x123456 to 0xFFFFFF.
    expectVersion4Added(v20->record);
    expectUpgraded(v20->record);
}

TEST(ConfigFile, HeaderlessFileCountsOnlyAsVersion30)
{
    ConfigRecord stored;
    stored.RunAtStartup = 0;
    stored.YearToView = 2003;
    stored.UsageCounter = 12;
    stored.SetupStage = 3;
    // Without a header the version comes from this field of the record. Unlike a header that says
    // 3.0, it selects the current layout and no upgrade, so SetupStage stays 3.
    stored.FormatVersion = 3.0f;
    std::string body(ConfigRecord::kSize, '\0');
    encodeRecord(stored, body.data());

    const auto c = parseConfigFile(body, kUpgrade);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->record, stored) << "taken as it stands, counter included";
    EXPECT_EQ(c->holidays, CommonHolidayFlags{}) << "no trailer: every holiday shows";

    stored.FormatVersion = 3.3f;
    encodeRecord(stored, body.data());
    EXPECT_FALSE(parseConfigFile(body, kUpgrade));
}

TEST(ConfigFile, ShortFilesGiveNothingRatherThanHalfARecord)
{
    const std::string full = encodeConfigFile(ConfigRecord{}, CommonHolidayFlags{});
    EXPECT_FALSE(parseConfigFile("", kUpgrade));
    // The lengths here and below are one byte short of a limit: 27 of 28 for the header, 2379 of
    // 2380 for the current record, 2067 of 2068 and 2335 of 2336 for the older ones.
    EXPECT_FALSE(parseConfigFile(full.substr(0, 27), kUpgrade));
    EXPECT_FALSE(parseConfigFile(full.substr(0, 28 + 2379), kUpgrade));
    EXPECT_FALSE(parseConfigFile(header(3.3f, 0) + std::string(2067, '\0'), kUpgrade));
    EXPECT_FALSE(parseConfigFile(header(3.2f, 0) + std::string(2335, '\0'), kUpgrade));
    EXPECT_FALSE(parseConfigFile(std::string(2379, '\0'), kUpgrade)) << "headerless and short";

    // A short trailer shows every holiday; extra bytes after it are ignored.
    CommonHolidayFlags none;
    none.show.fill(0);
    const std::string hidden = encodeConfigFile(ConfigRecord{}, none);
    // 2421 bytes leave 13 of the 14 flags. All 13 say hidden, yet they are dropped together rather
    // than used in part.
    EXPECT_EQ(parseConfigFile(hidden.substr(0, 2421), kUpgrade)->holidays, CommonHolidayFlags{});
    EXPECT_EQ(parseConfigFile(hidden + "garbage", kUpgrade)->holidays, none);

    // A name without its terminator inside the 20 bytes is no header.
    std::string noZero = full;
    // The file remains long enough for a record without a header, so its length alone does not
    // explain the refusal.
    noZero.replace(0, 20, std::string(20, 'V'));
    EXPECT_FALSE(parseConfigFile(noZero, kUpgrade));
}

} // namespace
} // namespace vt
