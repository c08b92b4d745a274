/*
 * Runs the settings sheet's Save without its window, from page values down to the bytes of the
 * configuration file and the registry. The fixture loads a running state, and save() loads the
 * pages from it, lets a test edit them, checks them, applies them to a copy and commits that. The
 * tests compare the file with a baseline, or verify that a refused or failed Save leaves the file,
 * the registry and the running state alone. Wallpaper choices and the first-start Quick Start are
 * covered at the end.
 */
#include <functional>

#include <gtest/gtest.h>

#include "platform/localtime.h"
#include "platform/messagebox.h"
#include "settings/extendedoptions.h"
#include "settings/mainoptions.h"
#include "settings/occasionoptions.h"
#include "settings/quickstart.h"
#include "settings/registrylayout.h"
#include "settings/settingscommit.h"
#include "settings/username.h"
#include "settings/users.h"
#include "store/categories.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// The settings sheet's Save, page values to file bytes, on a fixed clock.
class SettingsSave : public ::testing::Test {
protected:
    test::TempDataRoot root;
    // Has to be in force before clock below is initialised, because noon is converted in this
    // zone.
    test::ScopedTimeZone tz{test::kNewYork};
    ManualClock clock{*localToEpoch(LocalFields{2005, 6, 15, 12, 0, 0, 0})};
    Registry registry{Registry::defaultFile()};
    SystemLook look;
    // Built from registry, clock and look, so it must be declared after them.
    ConfigEnvironment env{registry,
                          clock,
                          look,
                          InstallPaths{root.path() / "bin" / "calendar", root.path() / "share",
                                       root.path() / "autostart"},
                          {}};
    RecordingMessageService messages;
    // Sends messages to the recorder above while the fixture lives, so a test can read what the
    // user would have been told.
    ScopedMessageService useMessages{&messages};
    // Initialised last, since LoadConfiguration needs env and with it the members above. The root
    // holds no configuration file yet, so this is the state of a first start.
    ConfigState running = [this] {
        ConfigState s;
        s.programFolder = root.path();
        s.currentUser = std::string(kDefaultUserName);
        LoadConfiguration(s, env);
        return s;
    }();

    // Every page loaded from `shown`, changed by `edit`, applied in page
    // order and committed as the sheet does.
public:
    struct Pages {
        MainOptionsValues main;
        OccasionOptionsValues occasions;
        ExtendedOptionsValues extended;
    };
    // Returns false both when a check refuses a value and when the commit fails; a refused value
    // never gets as far as commitSettings. With `shown`, pages and changes start from that state,
    // as when another user is previewed, while running is still the state the commit replaces.
    bool save(const std::function<void(Pages &)> &edit, const ConfigState *shown = nullptr)
    {
        const ConfigState &base = shown ? *shown : running;
        Pages pages{loadMainOptions(base), loadOccasionOptions(base, registry), loadExtendedOptions(base)};
        edit(pages);
        if (checkMainOptions(pages.main) || checkOccasionOptions(pages.occasions) ||
            checkExtendedOptions(pages.extended))
            return false;
        SettingsChanges changes;
        // A copy, so running keeps its old values until the commit.
        changes.state = base;
        applyMainOptions(pages.main, changes.state);
        applyOccasionOptions(pages.occasions, changes.state);
        applyExtendedOptions(pages.extended, changes.state);
        // Names the user gives to categories are stored in the registry, so they travel beside the
        // state as a list of changes.
        changes.categoryNames = categoryNameChanges(pages.occasions);
        return commitSettings(running, std::move(changes), env);
    }
    std::string file(const char *name = "calendar.cfg") { return test::readFile(root.path() / name); }
};

// One edit and the bytes it may alter. `bytes` must have the full width of the fields it covers,
// because it overwrites exactly that much of the baseline.
struct PageChange {
    const char *name;
    std::function<void(SettingsSave::Pages &)> edit;
    // Record offset (the file's header of 28 bytes comes before) and the bytes there.
    std::size_t offset;
    std::string bytes;
};

// Low byte first, as in the file: 999 is 0x03E7 and gives e7 03.
std::string le16(int v)
{
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
std::string le32(std::uint32_t v)
{
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
            static_cast<char>((v >> 24) & 0xFF)};
}

TEST_F(SettingsSave, EachPageChangeReachesItsBytesAndNothingElse)
{
    // The second save: the first one's file still says Quick Start shows.
    ASSERT_TRUE(save([](Pages &) {}));
    // Saving moves the Quick Start stage on in memory after the old stage has gone to the file.
    // Only this second save writes the new one; with a single save, the cases below would differ
    // from the baseline in that field too.
    ASSERT_TRUE(save([](Pages &) {}));
    const std::string baseline = file();
    ASSERT_EQ(baseline.size(), kConfigFileSize);
    const ConfigState unchanged = running;

    // The holiday flags follow the record. The loop adds the header size to each offset, so the
    // case that uses this subtracts it again.
    const std::size_t holidays = ConfigFileHeader::kSize + ConfigRecord::kSize;
    // An emptied path is expected as zeros over its whole width, so no end of the old text may
    // remain in the file.
    const std::vector<PageChange> cases{
        {"year", [](Pages &p) { p.main.year = "2010"; }, 24, le32(2010)},
        {"week start", [](Pages &p) { p.main.weekStartDay = 1; }, 28, le16(1)},
        {"outline today", [](Pages &p) { p.main.outlineToday = true; }, 296, std::string(1, '\2')},
        {"today unmarked",
         [](Pages &p) {
             // Outlining is on as well, to show which setting wins: the byte becomes 0, not the 2
             // that outlining gives.
             p.main.markToday = false;
             p.main.outlineToday = true;
         },
         296, std::string(1, '\0')},
        {"sound without a file", [](Pages &p) { p.main.soundFile.clear(); }, 30,
         std::string(1, '\0') + std::string(1, '\1') + std::string(ConfigRecord::kSoundFileWidth, '\0')},
        {"repeat",
         [](Pages &p) {
             p.main.repeatSound = true;
             p.main.repeatMinutes = "999";
         },
         294, le16(999)},
        {"language", [](Pages &p) { p.extended.language = 6; }, 301, std::string(1, '\6')},
        {"clock", [](Pages &p) { p.extended.use24HourTime = true; }, 15, std::string(1, '\1')},
        {"date order", [](Pages &p) { p.extended.dateOrder = 1; }, 16, std::string(1, '\1')},
        {"daily time",
         [](Pages &p) {
             // Five bytes from offset 9: 1 for on, then hour and minute as 16-bit numbers,
             // together 01 07 00 2d 00.
             p.extended.dailyDisplayOn = true;
             p.extended.dailyHour = 7;
             p.extended.dailyMinute = 45;
         },
         9, std::string(1, '\1') + le16(7) + le16(45)},
        {"birthday colour", [](Pages &p) { p.occasions.colours[1] = 0x123456; }, 2048, le32(0x123456)},
        {"font", [](Pages &p) { p.occasions.tileFont.weight = 700; }, 308 + 16, le32(700)},
        {"wallpaper none", [](Pages &p) { p.extended.wallpaperIndex = kWallpaperNone; }, 2085,
         std::string(1, '\0') + std::string(ConfigRecord::kPathWidth, '\0')},
        {"easter hidden", [](Pages &p) { p.occasions.holidays.show[13] = 0; }, holidays - ConfigFileHeader::kSize + 13,
         std::string(1, '\0')},
    };
    for (const PageChange &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset a case would carry the edits of those before it, and the file would
        // differ from the baseline in several places.
        running = unchanged;
        ASSERT_TRUE(save(c.edit));
        std::string expected = baseline;
        // The year, for example, is at 24 in the record and so at 28 + 24 = 52 in the file.
        expected.replace(ConfigFileHeader::kSize + c.offset, c.bytes.size(), c.bytes);
        EXPECT_EQ(test::hex(file()), test::hex(expected));
    }
}

TEST_F(SettingsSave, ARefusedValueChangesNothing)
{
    ASSERT_TRUE(save([](Pages &) {}));
    const std::string before = file();
    const ConfigState unchanged = running;
    struct Refused {
        std::function<void(Pages &)> edit;
        const char *message;
    };
    // Years run from 1000 to 2037 and minutes up to 999, so 999, 2038 and 1000 minutes are the
    // nearest values outside.
    const std::vector<Refused> cases{
        {[](Pages &p) { p.main.year = "999"; }, MainOptionsMessage::YearRange},
        {[](Pages &p) { p.main.year = "2038"; }, MainOptionsMessage::YearRange},
        {[](Pages &p) { p.main.year = "20x0"; }, MainOptionsMessage::NotANumber},
        {[](Pages &p) {
             p.main.repeatSound = true;
             p.main.repeatMinutes = "1000";
         },
         MainOptionsMessage::MinutesRange},
        {[](Pages &p) { p.main.trayTipFormat = std::string(31, 'x'); }, MainOptionsMessage::TrayTipTooLong},
        {[](Pages &p) { p.occasions.names[2] = std::string(20, 'S'); }, OccasionOptionsMessage::NameTooLong},
    };
    for (const Refused &c : cases) {
        Pages pages{loadMainOptions(running), loadOccasionOptions(running, registry), loadExtendedOptions(running)};
        c.edit(pages);
        // Checks in the same order as save(), which returns only false; the message has to be
        // fetched here.
        auto problem = checkMainOptions(pages.main);
        if (!problem)
            problem = checkOccasionOptions(pages.occasions);
        ASSERT_TRUE(problem);
        EXPECT_STREQ(problem->message.c_str(), c.message);
        EXPECT_FALSE(save(c.edit));
    }
    EXPECT_EQ(file(), before);
    EXPECT_EQ(running.record, unchanged.record);
    EXPECT_EQ(running.DisplayedYear, unchanged.DisplayedYear);
    EXPECT_FALSE(userCategoryName(registry, 'S')) << "no name stored by a refused Save";

    // The edges are accepted; minutes 0 with the box on come back unchecked.
    ASSERT_TRUE(save([](Pages &p) {
        p.main.year = "1000";
        p.main.repeatSound = true;
        p.main.repeatMinutes = "0";
    }));
    EXPECT_EQ(running.DisplayedYear, 1000);
    EXPECT_FALSE(loadMainOptions(running).repeatSound);
    ASSERT_TRUE(save([](Pages &p) { p.main.year = "2037"; }));
    EXPECT_EQ(running.record.YearToView, 2037);
}

TEST_F(SettingsSave, CategoryNamesAreStoredChangedOrRemoved)
{
    // Index 2 is the category with the letter 'S'; index 3 is 'M'.
    ASSERT_TRUE(save([](Pages &p) { p.occasions.names[2] = "Outings"; }));
    EXPECT_EQ(userCategoryName(registry, 'S'), "Outings");
    EXPECT_FALSE(userCategoryName(registry, 'M')) << "an unchanged built-in name is not stored";

    // Emptied: the user's name goes and the built-in one shows again.
    ASSERT_TRUE(save([](Pages &p) { p.occasions.names[2].clear(); }));
    EXPECT_FALSE(userCategoryName(registry, 'S'));
    EXPECT_EQ(loadOccasionOptions(running, registry).names[2], "Special");
}

TEST_F(SettingsSave, AnotherUsersSettingsStartFromThatUsersRecord)
{
    // anna has a file of her own with her own counter and snooze amount.
    ConfigState anna;
    anna.programFolder = root.path();
    anna.currentUser = "anna";
    LoadConfiguration(anna, env);
    // Chosen to differ from the running user's values, 42 against 5 for the snooze, so the result
    // shows whose record the save started from.
    anna.record.SnoozeAmount = 42;
    anna.record.UsageCounter = 7;
    anna.holidays.show[0] = 0;
    ASSERT_TRUE(SaveConfiguration(anna, env));
    running.record.SnoozeAmount = 5;

    // The Users page showed anna, with a folder typed with a trailing slash.
    ConfigState shown = anna;
    shown.userFolder = (root.path() / "annas").string() + "/";
    ASSERT_TRUE(save([](Pages &p) { p.extended.language = 1; }, &shown));

    EXPECT_EQ(running.currentUser, "anna");
    EXPECT_EQ(running.record.SnoozeAmount, 42);
    EXPECT_EQ(running.record.Language, 1);
    EXPECT_EQ(running.holidays.show[0], 0);
    EXPECT_EQ(running.userFolder, (root.path() / "annas").string() + "/");
    EXPECT_EQ(registry.queryString(RegRoot::Machine, userKeyPath("anna"), RegLayout::UserPath),
              (root.path() / "annas").string());
    const std::string bytes = file("anna.cfg");
    ASSERT_EQ(bytes.size(), kConfigFileSize);
    // The counter is in the last four of the 28 header bytes. The checks after it add 28 to a
    // record offset.
    EXPECT_EQ(bytes.substr(24, 4), le32(7)) << "her counter";
    EXPECT_EQ(bytes.substr(28 + 4, 2), le16(42)) << "her snooze amount";
    EXPECT_EQ(bytes[28 + 301], 1);
    EXPECT_EQ(registry.queryString(RegRoot::User, kProductKey, RegLayout::LastUser), "anna");
}

TEST_F(SettingsSave, AFileThatCannotBeWrittenKeepsTheRunningState)
{
    const ConfigState before = running;
    // A folder where the file would go cannot be replaced by a file.
    std::filesystem::create_directory(root.path() / "calendar.cfg");
    // Both edits are valid, so the failure comes from writing the file. The running state and the
    // registry must then look as if Save had not been pressed.
    EXPECT_FALSE(save([](Pages &p) {
        p.main.year = "2010";
        p.occasions.names[3] = "Calls";
    }));
    EXPECT_EQ(running.record, before.record);
    EXPECT_EQ(running.DisplayedYear, before.DisplayedYear);
    EXPECT_FALSE(userCategoryName(registry, 'M'));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{ConfigMessage::CouldNotSave});
}

TEST_F(SettingsSave, TheUsersFolderIsStoredOnlyWithItsFile)
{
    ASSERT_TRUE(addUser(root.path(), env, "Anna").ok);
    const auto pathOf = [this] {
        return registry.queryString(RegRoot::Machine, userKeyPath("Anna"), RegLayout::UserPath);
    };
    const auto before = pathOf();
    const auto lastUser = registry.queryString(RegRoot::User, kProductKey, RegLayout::LastUser);
    const auto there = root.path() / "annas";
    // Does what the Users page does: loads Anna's settings as a preview, puts in the typed folder
    // and saves with no other edit.
    const auto saveAs = [&](const std::string &typed) {
        ConfigState shown = loadUserForPreview(running, env, "Anna");
        applyShownUser(shown, "Anna", typed);
        return save([](Pages &) {}, &shown);
    };

    // Anna's file cannot be written: her "Path", "Last User" and the folders stay as they were.
    std::filesystem::create_directory(root.path() / "Anna.cfg");
    EXPECT_FALSE(saveAs(there.string() + "/"));
    EXPECT_EQ(pathOf(), before);
    EXPECT_EQ(registry.queryString(RegRoot::User, kProductKey, RegLayout::LastUser), lastUser);
    // The typed folder did not exist before, and a failed save must not leave it behind.
    EXPECT_FALSE(std::filesystem::exists(there));
    EXPECT_EQ(running.currentUser, kDefaultUserName);
    // The directory has to go, or the saves below would fail in the same way.
    std::filesystem::remove(root.path() / "Anna.cfg");

    struct Case {
        std::string typed;
        std::string path;   // "Path" afterwards
        std::string folder; // the folder in use afterwards
    };
    const std::string own = (root.path() / "Anna").string();
    // The order matters: the first case moves the path to "annas", so the next two show it being
    // set back to the default. "Path" is stored without the trailing slash, while the folder in
    // use keeps it.
    const Case cases[] = {
        {there.string() + "/", there.string(), there.string() + "/"},
        // The root names no folder of her own: back to the default one.
        {"/", own, own + "/"},
        {"   ", own, own + "/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(saveAs(c.typed));
        EXPECT_EQ(running.currentUser, "Anna");
        EXPECT_EQ(pathOf(), c.path);
        EXPECT_EQ(running.userFolder, c.folder);
        EXPECT_TRUE(std::filesystem::is_directory(c.folder));
    }
}

TEST(Wallpapers, ListIndexFromTheRecord)
{
    ConfigRecord r;
    r.WallpaperOn = 1;
    // File names are matched by exact case: Moonlight.jpg gives index 12, but MOONLIGHT.JPG counts
    // as a custom picture.
    const std::vector<std::pair<std::string, int>> cases{
        {"/usr/share/vantorel-calendar/vtcalbg.jpg", kWallpaperDefault},
        {"/pics/Moonlight.jpg", 12},
        {"/pics/MOONLIGHT.JPG", kWallpaperCustom},
        {"/pics/holiday.png", kWallpaperCustom},
    };
    for (const auto &[path, index] : cases) {
        r.WallpaperPath = path;
        EXPECT_EQ(wallpaperIndexFor(r), index) << path;
    }
    r.WallpaperOn = 2;
    EXPECT_EQ(wallpaperIndexFor(r), kWallpaperNone);
    // None gives an empty path and custom gives no value: the first means no picture, the second
    // that the index alone cannot tell which one.
    EXPECT_EQ(wallpaperPathFor(kWallpaperNone, "/pics"), "");
    EXPECT_EQ(wallpaperPathFor(kWallpaperCustom, "/pics"), std::nullopt);
    EXPECT_EQ(wallpaperPathFor(5, "/pics"), "/pics/Bear Cub.jpg");
    EXPECT_EQ(artistPageFor(kWallpaperDefault), kWallpaperPage);
}

TEST_F(SettingsSave, QuickStartAtFirstStartAndNotAfter)
{
    EXPECT_TRUE(quickStartDue(running.record));

    QuickStartValues v = loadQuickStart(running.record);
    EXPECT_EQ(v.wallpaperIndex, kWallpaperDefault);
    v.wallpaperIndex = kWallpaperNone;
    v.language = 3;
    applyQuickStart(v, running.record);
    EXPECT_EQ(running.record.WallpaperOn, 0);
    EXPECT_EQ(running.record.WallpaperPath, "");
    EXPECT_EQ(running.record.ShowZodiac, 1);
    // The new stage is only in memory after this save. If the program ended without another one,
    // Quick Start would show again.
    ASSERT_TRUE(SaveConfiguration(running, env));
    EXPECT_FALSE(quickStartDue(running.record)) << "stage 3 in memory";

    // The exit save writes the stage; the next start does not show it.
    ASSERT_TRUE(SaveConfiguration(running, env));
    // Read from disk into a separate state, since running would answer from memory.
    ConfigState next;
    next.programFolder = root.path();
    next.currentUser = std::string(kDefaultUserName);
    LoadConfiguration(next, env);
    EXPECT_FALSE(quickStartDue(next.record));
    EXPECT_EQ(next.record.Language, 3);

    // A listed picture other than the default opens as "[Custom]" with its path.
    next.record.WallpaperOn = 1;
    // wallpaperIndexFor gives a listed picture its own index; loadQuickStart reports custom here
    // and hands over the path, so the user's picture is kept.
    next.record.WallpaperPath = "/pics/Ducks.jpg";
    EXPECT_EQ(loadQuickStart(next.record).wallpaperIndex, kWallpaperCustom);
    EXPECT_EQ(loadQuickStart(next.record).wallpaperPath, "/pics/Ducks.jpg");
}

} // namespace
} // namespace vt
