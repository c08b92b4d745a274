/*
 * Drives the whole settings sheet with its five pages, and the Quick Start dialog, against a
 * temporary data root. Each test builds its own World, whose services lead to one live
 * configuration, a message recorder and counters for reloads and opened links. A test edits
 * controls on the pages, then saves or rejects, and looks at both the configuration in memory and
 * the files. The main rule under test is that edits and previews of another user stay inside the
 * sheet until Save, which either commits the pages together or stores nothing.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include "platform/localtime.h"
#include "platform/messagebox.h"
#include "settings/mainoptions.h"
#include "settings/occasionremoval.h"
#include "settings/qt/extendedoptionspage.h"
#include "settings/qt/mainoptionspage.h"
#include "settings/qt/occasionoptionspage.h"
#include "settings/qt/pagecontrols.h"
#include "settings/qt/quickstartdlg.h"
#include "settings/qt/settingsservices.h"
#include "settings/qt/settingssheet.h"
#include "settings/qt/userspage.h"
#include "settings/username.h"
#include "settings/users.h"
#include "store/categories.h"
#include "store/occasiondb.h"
#include "support/samplerecords.h"
#include "support/testsupport.h"
#include "unnamedcontrols.h"

namespace vt {

// A stand-in for the Users page: it says which user it shows, as that page
// does, and holds nothing of its own.
class ChooserPage : public CSettingsPage {
    Q_OBJECT
public:
    using CSettingsPage::CSettingsPage;
    // Ignores the state, so a reload of the pages by the sheet can't undo the choice made in
    // choose().
    void load(const ConfigState &) override {}
    bool check(Problem &) const override { return true; }
    // Changes the user name and nothing else. Before a choice has been made the state is left as
    // it came.
    void apply(ConfigState &state) const override
    {
        if (!shown.empty())
            state.currentUser = shown;
    }
    QString helpTopic() const override { return QStringLiteral("calendar.chm::/html/UserOptions.htm"); }
    // The name is stored before the signal goes out, so a receiver that calls apply() at once
    // already gets the new user.
    void choose(const QString &name)
    {
        shown = name.toStdString();
        emit userShown(name);
    }
    // Empty until choose() is called.
    std::string shown;
signals:
    // Has the name and argument of the signal that CUsersPage sends; the preview test relies on
    // the sheet reacting to it.
    void userShown(const QString &name);
};

// Takes the place of the drawn sample tile and keeps the last data it was given, so a test can
// compare the values instead of looking at pixels.
class SampleRecorder : public CSampleTile {
public:
    using CSampleTile::CSampleTile;
    void showSample(const SampleTileData &sample) override { last = sample; }
    SampleTileData last;
};

class SettingsSheetTest : public QObject {
    Q_OBJECT

    struct World {
        // Members are set up in the order they stand in, and later ones use earlier ones: the
        // registry file needs the root, the clock needs the time zone, the configuration needs the
        // environment, and the services need them all. Changing the order would hand out parts
        // that are not yet built.
        test::TempDataRoot root;
        test::ScopedTimeZone tz{test::kNewYork};
        // Noon on 15 June 2005 is summer time in New York, thus 16:00 UTC. The year 2005 that the
        // tests find as DisplayedYear goes with this date.
        ManualClock clock{*localToEpoch(LocalFields{2005, 6, 15, 12, 0, 0, 0})};
        Registry registry{Registry::defaultFile()};
        SystemLook look;
        ConfigEnvironment env{registry,
                              clock,
                              look,
                              InstallPaths{root.path() / "bin" / "calendar", root.path() / "share",
                                           root.path() / "autostart"},
                              {}};
        RecordingMessageService messages;
        ScopedMessageService useMessages{&messages};
        // Loads the defaults but doesn't save them. No calendar.cfg exists at the start, so
        // finding the file later proves that something was saved. The user isn't entered in the
        // registry's list either; tests that need that call ResolveUserFolder() themselves.
        ConfigState config = [this] {
            ConfigState s;
            s.programFolder = root.path();
            s.currentUser = std::string(kDefaultUserName);
            LoadConfiguration(s, env);
            return s;
        }();
        QStringList opened;
        int reloads = 0;
        // Filled by position, so the order must match the struct. The two empty braces leave
        // callbacks unset. The callbacks below them capture this World, which therefore has to
        // stay where it was built.
        SettingsServices services{config,
                                  env,
                                  root.path() / "share",
                                  [](QWidget *parent) { return new SampleRecorder(parent); },
                                  {},
                                  {},
                                  [this](const QString &target) { opened << target; },
                                  [this] { ++reloads; }};
        // Without an argument it asks for the default user's file.
        bool fileExists(const char *name = "calendar.cfg") { return std::filesystem::exists(root.path() / name); }
    };

    // Stops the whole run with the id in the message when a control isn't there or has another
    // type, since going on with a null pointer would crash without saying which one it was.
    template <typename T>
    static T *control(QWidget *w, int id)
    {
        T *c = findControl<T>(w, id);
        if (!c)
            qFatal("control %d missing", id);
        return c;
    }

private slots:
    // Fixes the order of the tabs, their captions and the help topic each one asks for, then looks
    // at the accessible names and at the first state of the sample tile.
    void pagesInOrderWithTheirHelp()
    {
        World w;
        CSettingsSheet sheet(w.services, standardSettingsPages(w.services));
        // The space at the end belongs to the title, and the comparison is exact.
        QCOMPARE(sheet.windowTitle(), QStringLiteral("Calendar Settings "));
        QCOMPARE(sheet.saveButton()->text(), QStringLiteral("Save"));
        const QStringList captions{"Main Options", "Occasion Options", "Extended Options", "Programs", "Users"};
        const QStringList topics{"calendar.chm::/html/cale28kz.htm", "calendar.chm::/html/OccasionOptions.htm",
                                 "calendar.chm::/html/ExtendedOptions.htm", "calendar.chm::/html/Programs.htm",
                                 "calendar.chm::/html/UserOptions.htm"};
        QCOMPARE(sheet.pageCount(), 5);
        QSignalSpy help(&sheet, &CSettingsSheet::helpRequested);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(sheet.tabs()->tabText(i), captions[i]);
            sheet.tabs()->setCurrentIndex(i);
            QTest::mouseClick(sheet.helpButton(), Qt::LeftButton);
            // takeFirst() empties the spy again, so each round reads the signal of its own click.
            // It would fail if a click had sent none.
            QCOMPARE(help.takeFirst().at(0).toString(), topics[i]);
        }
        // Every control of the sheet and its five pages can be told apart by
        // a screen reader, and so can those of the Quick Start.
        QCOMPARE(test::unnamedControls(&sheet), QStringList());
        CQuickStartDlg quickStart(w.services);
        QCOMPARE(test::unnamedControls(&quickStart), QStringList());
        // The sample tile starts from the record's font and colours.
        auto *tile = dynamic_cast<SampleRecorder *>(findControl<QWidget>(sheet.page(1), CMoreOptions::IdSampleTile));
        QVERIFY(tile);
        QCOMPARE(tile->last.font, w.config.record.TileFont);
        QCOMPARE(tile->last.lines.size(), std::size_t(2));
    }

    // Edits three pages without ever turning to them and saves once. The values must arrive at
    // their different places: the configuration state, the record and the registry.
    void saveCommitsEveryPageAndCloses()
    {
        World w;
        CSettingsSheet sheet(w.services, standardSettingsPages(w.services));
        control<QLineEdit>(sheet.page(0), CCalendarSettings::IdYear)->setText(QStringLiteral("2010"));
        control<QComboBox>(sheet.page(2), CExtendedOptions::IdLanguage)->setCurrentIndex(1);
        control<QLineEdit>(sheet.page(1), CMoreOptions::kNameIds[3])->setText(QStringLiteral("Calls"));
        // The notification window changed the snooze amount while the sheet was open.
        w.config.record.SnoozeAmount = 77;
        QSignalSpy saved(&sheet, &CSettingsSheet::saved);
        QTest::mouseClick(sheet.saveButton(), Qt::LeftButton);
        QCOMPARE(saved.count(), 1);
        // The sheet was opened before the 77 was set. Writing back a copy of the record taken at
        // opening would lose it, so Save may only bring in what the pages hold.
        QCOMPARE(int(w.config.record.SnoozeAmount), 77);
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QVERIFY(w.fileExists());
        QCOMPARE(w.config.DisplayedYear, 2010);
        QCOMPARE(int(w.config.record.Language), 1);
        // Occasion names go to the registry and not into the record; the field at index 3 is
        // stored under "M".
        QCOMPARE(w.registry.queryString(RegRoot::Machine, "Software\\Marrowind\\Vantorel Calendar\\Occasions", "M"),
                 std::optional<std::string>("Calls"));
        QVERIFY(w.messages.texts().empty());
    }

    // A value that fails its check blocks the whole save, including the valid change on another
    // page, and the user is led back to the field in question.
    void aRefusedValueKeepsTheSheetOnItsField()
    {
        World w;
        const ConfigRecord before = w.config.record;
        CSettingsSheet sheet(w.services, standardSettingsPages(w.services));
        sheet.show();
        // Qt gives keyboard focus only within an active window, so focusWidget() below would mean
        // nothing before this.
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        auto *year = control<QLineEdit>(sheet.page(0), CCalendarSettings::IdYear);
        year->setText(QStringLiteral("999"));
        // A valid change on another page. It must not reach the record while the year is refused.
        control<QComboBox>(sheet.page(2), CExtendedOptions::IdLanguage)->setCurrentIndex(3);
        // Leaves the page with the bad year, so that the return to tab 0 is the work of the sheet.
        sheet.tabs()->setCurrentIndex(2);
        QTest::mouseClick(sheet.saveButton(), Qt::LeftButton);
        QVERIFY(sheet.isVisible());
        QCOMPARE(w.messages.texts(), std::vector<std::string>{MainOptionsMessage::YearRange});
        QCOMPARE(sheet.tabs()->currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), year);
        // The text is kept and wholly selected, so typing replaces it at once.
        QCOMPARE(year->selectedText(), QStringLiteral("999"));
        QVERIFY(!w.fileExists());
        QVERIFY(w.config.record == before);
        QCOMPARE(w.config.DisplayedYear, 2005);
    }

    // Changes a control, a name and the holiday flags, each kept in a different place, and then
    // rejects the sheet. None of them may be left in the configuration.
    void cancelKeepsNothing()
    {
        World w;
        const ConfigRecord before = w.config.record;
        const CommonHolidayFlags holidays = w.config.holidays;
        CSettingsSheet sheet(w.services, standardSettingsPages(w.services));
        auto *occasions = dynamic_cast<CMoreOptions *>(sheet.page(1));
        CommonHolidayFlags noEaster = holidays;
        // The flags are handed straight to the page, without going through a dialog. A single
        // altered flag is enough to make the comparison below fail if it leaked.
        noEaster.show[13] = 0;
        occasions->setCommonHolidays(noEaster);
        control<QLineEdit>(sheet.page(0), CCalendarSettings::IdYear)->setText(QStringLiteral("2011"));
        control<QLineEdit>(sheet.page(1), CMoreOptions::kNameIds[2])->setText(QString());
        sheet.reject();
        QVERIFY(!w.fileExists());
        QVERIFY(w.config.record == before);
        QVERIFY(w.config.holidays == holidays);
        QCOMPARE(w.config.DisplayedYear, 2005);
    }

    // Uses ChooserPage in place of the real Users page to test the sheet alone: a chosen user
    // fills the other pages, and Save then makes that user current and writes that user's file.
    void anotherUserIsPreviewedAndSavedToThatUser()
    {
        World w;
        // Exists in memory only and is never saved here, so anna.cfg can come from nothing but the
        // sheet's own save.
        ConfigState anna;
        anna.programFolder = w.root.path();
        anna.currentUser = "anna";
        LoadConfiguration(anna, w.env);
        anna.record.SnoozeAmount = 42;
        anna.DisplayedYear = 2020;
        // Only the last entry is replaced. It consists of the caption, a function that makes the
        // page and one that returns the state of the user shown, here always anna.
        auto pages = standardSettingsPages(w.services);
        pages[4] = {QStringLiteral("Users"), [](QWidget *parent) { return new ChooserPage(parent); },
                    [&anna](CSettingsPage *) { return anna; }};
        CSettingsSheet sheet(w.services, std::move(pages));
        auto *remove = control<QPushButton>(sheet.page(1), CMoreOptions::IdRemove);
        // With a month chosen the button is enabled for the current user. This is the counterpart
        // to the check made during the preview.
        control<QComboBox>(sheet.page(1), CMoreOptions::IdRemoveMonth)->setCurrentIndex(1);
        QVERIFY(remove->isEnabled());

        dynamic_cast<ChooserPage *>(sheet.page(4))->choose(QStringLiteral("anna"));
        QVERIFY(sheet.previewingOtherUser());
        QCOMPARE(control<QLineEdit>(sheet.page(0), CCalendarSettings::IdYear)->text(), QStringLiteral("2020"));
        // The month is chosen again after the switch, so the button is disabled because of the
        // preview and not for want of a month.
        control<QComboBox>(sheet.page(1), CMoreOptions::IdRemoveMonth)->setCurrentIndex(1);
        QVERIFY(!remove->isEnabled());
        QVERIFY2(!w.fileExists("anna.cfg"), "a preview writes nothing");
        QCOMPARE(w.config.currentUser, std::string(kDefaultUserName));

        QTest::mouseClick(sheet.saveButton(), Qt::LeftButton);
        QVERIFY(w.fileExists("anna.cfg"));
        QVERIFY(!w.fileExists("calendar.cfg"));
        QCOMPARE(w.config.currentUser, std::string("anna"));
        // No control was touched for this value. It comes from the previewed state, which shows
        // that Save starts from that user's record and not from the running one.
        QCOMPARE(int(w.config.record.SnoozeAmount), 42);
        QCOMPARE(w.config.DisplayedYear, 2020);
    }

    // The same path with the real Users page and a user stored on disk. It also goes back and
    // forth between the users, where settings of one could be left over in the pages of the other.
    void theUsersPageDrivesTheOtherPages()
    {
        World w;
        QVERIFY(ResolveUserFolder(w.config, w.env)); // as start-up does: the default user is listed
        QVERIFY(addUser(w.root.path(), w.env, "Anna").ok);
        {
            ConfigState anna = loadUserForPreview(w.config, w.env, "Anna");
            // Differs from the default user's language, which is 0, so the list on the other page
            // tells whose settings are shown.
            anna.record.Language = 4;
            anna.record.SnoozeAmount = 33;
            QVERIFY(SaveConfiguration(anna, w.env));
        }
        const std::string annaFile = test::readFile(w.root.path() / "Anna.cfg");
        CSettingsSheet sheet(w.services, standardSettingsPages(w.services));
        auto *users = dynamic_cast<CUsersPage *>(sheet.page(4));
        QVERIFY(users);
        users->chooseUser(QStringLiteral("Anna"));
        QVERIFY(sheet.previewingOtherUser());
        QCOMPARE(control<QComboBox>(sheet.page(2), CExtendedOptions::IdLanguage)->currentIndex(), 4);
        QCOMPARE(test::readFile(w.root.path() / "Anna.cfg"), annaFile);
        QCOMPARE(w.config.currentUser, std::string(kDefaultUserName));

        // Back to the current user and to Anna again.
        users->chooseUser(QString::fromLatin1(kDefaultUserName.data(), int(kDefaultUserName.size())));
        // Back to 0, so nothing of Anna's 4 has stayed behind.
        QCOMPARE(control<QComboBox>(sheet.page(2), CExtendedOptions::IdLanguage)->currentIndex(), 0);
        users->chooseUser(QStringLiteral("Anna"));
        // Changed once more after the second load. Save must write this 5 and not the 4 read from
        // her file.
        control<QComboBox>(sheet.page(2), CExtendedOptions::IdLanguage)->setCurrentIndex(5);
        QTest::mouseClick(sheet.saveButton(), Qt::LeftButton);
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(w.config.currentUser, std::string("Anna"));
        QCOMPARE(int(w.config.record.Language), 5);
        QCOMPARE(int(w.config.record.SnoozeAmount), 33);
        QVERIFY(!w.fileExists("calendar.cfg"));
        // Reads the stored byte itself, at offset 28 + 301 = 329, so the check doesn't depend on
        // the loading code.
        QCOMPARE(test::readFile(w.root.path() / "Anna.cfg")[28 + 301], char(5));
    }

    // A category added during a preview has to go to the folder of the user shown, not to that of
    // the running user, and it is written at once without waiting for Save.
    void customCategoriesAreKeptForTheUserShown()
    {
        World w;
        QVERIFY(ResolveUserFolder(w.config, w.env));
        QVERIFY(addUser(w.root.path(), w.env, "Anna").ok);
        const std::filesystem::path annaFolder = loadUserForPreview(w.config, w.env, "Anna").occasionFolder();
        std::filesystem::create_directories(annaFolder);
        // If both users had the same folder, the checks below would prove nothing.
        QVERIFY(annaFolder != w.config.occasionFolder());
        std::vector<std::filesystem::path> asked;
        // Set before the sheet is built from the services. It plays the category dialog: it notes
        // the folder asked for, stores a fixed category there and reports whether that worked.
        w.services.editCustomCategory = [&](QWidget *, const std::filesystem::path &folder, std::int64_t offset) {
            asked.push_back(folder);
            return saveCustomCategory(folder, offset, "Chess club", 0x00FF00).ok;
        };
        CSettingsSheet sheet(w.services, standardSettingsPages(w.services));
        auto *users = dynamic_cast<CUsersPage *>(sheet.page(4));
        QVERIFY(users);
        users->chooseUser(QStringLiteral("Anna"));
        QVERIFY(sheet.previewingOtherUser());

        auto *add = control<QPushButton>(sheet.page(1), CMoreOptions::IdCategoryAdd);
        // Unlike Remove in the other preview test, Add stays usable while another user is shown.
        QVERIFY(add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(asked, std::vector<std::filesystem::path>{annaFolder});
        // Written to Anna's folder only; the list shows it and the program is told.
        QCOMPARE(listCustomCategories(annaFolder).size(), std::size_t(1));
        QVERIFY(listCustomCategories(w.config.occasionFolder()).empty());
        auto *list = control<QComboBox>(sheet.page(1), CMoreOptions::IdCategoryList);
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->itemText(0), QStringLiteral("Chess club"));
        QCOMPARE(w.reloads, 1);
    }

    // Removing occasions works on the files straight away, without Save. A removal is reported and
    // followed by a reload; a declined one changes nothing.
    void removeOccasionsOfAMonthTellsTheProgram()
    {
        World w;
        const auto pair = PairLocation::ofYear(w.root.path(), 2005);
        QVERIFY(appendOccasion(pair, test::sampleOccasion({2005, 2, 3, 9, 0, 0}, 'B', 0, "gone")).ok);
        CSettingsSheet sheet(w.services, standardSettingsPages(w.services));
        // Entry 0 is the whole year and the others follow the month numbers, so 2 is February,
        // where the occasion above lies.
        control<QComboBox>(sheet.page(1), CMoreOptions::IdRemoveMonth)->setCurrentIndex(2);
        QTest::mouseClick(control<QPushButton>(sheet.page(1), CMoreOptions::IdRemove), Qt::LeftButton);
        QCOMPARE(w.messages.texts(), std::vector<std::string>{"1 occasion has been removed from February 2005"});
        QCOMPARE(w.reloads, 1);

        // The whole year asks first; No keeps it.
        w.messages.clear();
        // The answer must be ready before the click, which waits for it.
        w.messages.script({MsgResult::No});
        control<QComboBox>(sheet.page(1), CMoreOptions::IdRemoveMonth)->setCurrentIndex(0);
        QTest::mouseClick(control<QPushButton>(sheet.page(1), CMoreOptions::IdRemove), Qt::LeftButton);
        QCOMPARE(w.messages.texts(),
                 std::vector<std::string>{"Are you sure you want to delete the entire year of 2005?"});
        // The file stays even though its only occasion was removed above. Only a confirmed removal
        // of the year could have taken it away.
        QVERIFY(std::filesystem::exists(pair.vdbPath()));
        // Still 1, from the first removal; a No asks for no reload.
        QCOMPARE(w.reloads, 1);
    }

    // The wallpaper list governs the controls next to it: without a wallpaper the artist link and
    // the position are disabled, and with one of the supplied pictures the link leads to its
    // artist.
    void linksComeFromTheControlLibrary()
    {
        World w;
        CSettingsSheet sheet(w.services, standardSettingsPages(w.services));
        QWidget *extended = sheet.page(2);
        auto *list = control<QComboBox>(extended, CExtendedOptions::IdWallpaperList);
        QWidget *artist = control<QWidget>(extended, CExtendedOptions::IdArtistLink);
        QCOMPARE(artist->metaObject()->className(), "vt::CHLink");
        list->setCurrentIndex(0);
        // Emitted by hand, since setCurrentIndex() alone doesn't count as a choice by the user.
        emit list->activated(0);
        QVERIFY(!artist->isEnabled());
        QVERIFY(!control<QWidget>(extended, CExtendedOptions::IdPosition)->isEnabled());
        list->setCurrentIndex(4);
        emit list->activated(4);
        QVERIFY(artist->isEnabled());
        // The path is put together from the share folder given in the services, not from an
        // installed one.
        QCOMPARE(control<QLineEdit>(extended, CExtendedOptions::IdWallpaperPath)->text(),
                 QString::fromStdString((w.root.path() / "share" / "bravesoul.jpg").string()));
        // Shown so that the link has its real place and size. The click goes to a point near its
        // upper left corner.
        sheet.show();
        QTest::mouseClick(artist, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(w.opened, QStringList{"https://vantorel-calendar.example.org/artists/ilse-marrow/"});
    }

    // The Quick Start writes nothing when it is rejected. OK stores the choices, saves the file
    // and moves SetupStage from 0 to 3, after which the dialog is no longer due.
    void quickStartStoresOnlyOnOk()
    {
        World w;
        {
            // Has its own block, so the first dialog is gone before the second is built and can't
            // affect it.
            CQuickStartDlg dialog(w.services);
            control<QComboBox>(&dialog, CQuickStartDlg::IdLanguage)->setCurrentIndex(2);
            dialog.reject();
        }
        QVERIFY(!w.fileExists());
        QCOMPARE(int(w.config.record.Language), 0);
        QCOMPARE(int(w.config.record.SetupStage), 0);

        CQuickStartDlg dialog(w.services);
        control<QComboBox>(&dialog, CQuickStartDlg::IdLanguage)->setCurrentIndex(2);
        auto *wallpaper = control<QComboBox>(&dialog, CQuickStartDlg::IdWallpaperList);
        // Entry 0 means no wallpaper: after OK the switch is off and the path is empty.
        wallpaper->setCurrentIndex(0);
        emit wallpaper->activated(0);
        QTest::mouseClick(control<QPushButton>(&dialog, CQuickStartDlg::IdOk), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(w.fileExists());
        QCOMPARE(int(w.config.record.Language), 2);
        QCOMPARE(int(w.config.record.ShowZodiac), 1);
        QCOMPARE(int(w.config.record.WallpaperOn), 0);
        QCOMPARE(w.config.record.WallpaperPath, std::string());
        QCOMPARE(int(w.config.record.SetupStage), 3);
        QVERIFY2(!showQuickStartIfDue(w.services), "not after a save");
    }
};

} // namespace vt

// Stands outside the namespace and so needs the full name. The .moc include below it supplies the
// meta-object code for ChooserPage and the test class, which are both defined in this source file.
QTEST_MAIN(vt::SettingsSheetTest)
#include "settingssheet_test.moc"
