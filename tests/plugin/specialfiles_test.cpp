// A FIFO, a socket, a device or a folder under the name of one of the data
// files, in the user folder or in a shared folder: the notification scan and
// the calbridge enumeration finish and still bring the occasions of the
// other files, and no writer writes through it or replaces it. Each kind runs
// in a child process with a watchdog, so a call that blocks fails the test
// instead of hanging the suite.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bridgeloader.h"
#include "display/monthcontent.h"
#include "notify/notificationscan.h"
#include "notify/snoozestore.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "settings/configuration.h"
#include "settings/scheduledprograms.h"
#include "settings/sharedfolders.h"
#include "settings/systemlook.h"
#include "settings/username.h"
#include "store/categories.h"
#include "store/customholidays.h"
#include "store/events.h"
#include "store/folderlock.h"
#include "store/occasiondb.h"
#include "store/occasionfields.h"
#include "store/recurring.h"
#include "support/plainscanhost.h"
#include "support/samplerecords.h"
#include "support/specialfiles.h"
#include "support/testsupport.h"

namespace vt {
namespace {

using Texts = std::vector<std::string>;

struct Row {
    const char *file;
    bool inShared;
};

void PrintTo(const Row &row, std::ostream *os)
{
    *os << (row.inShared ? "shared folder: " : "user folder: ") << row.file;
}

std::string rowName(const ::testing::TestParamInfo<Row> &info)
{
    std::string name = std::string(info.param.inShared ? "shared_" : "user_") + info.param.file;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

bool startsWith(const std::string &s, const char *prefix)
{
    return s.rfind(prefix, 0) == 0;
}

std::int64_t at(int y, int mo, int d, int h, int mi)
{
    return *localToEpoch(LocalFields{y, mo, d, h, mi, 0});
}

OccasionRecord occasion(DateFields date, const std::string &text, char category)
{
    return test::sampleOccasion(date, category, 1, text);
}

// Every message KalOccOpenHandle lists for 2005-12-05 and for 12-05 of every year.
Texts listedByBridge()
{
    Texts out;
    for (const int year : {2005, 0}) {
        KalOccHandle h = test::bridge().open(year, 12, 5, nullptr);
        if (h == 0)
            continue;
        const KalOccHandle first = h;
        int hour, minute, notify, category, flags;
        char message[200];
        while (test::bridge().nextEx(&h, &hour, &minute, &notify, &category, message, sizeof message, &flags) == 1)
            out.emplace_back(message);
        test::bridge().close(first);
    }
    return out;
}

class SpecialFiles : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override { ASSERT_TRUE(test::bridge().complete()) << ::dlerror(); }

    // A due dated occasion and a due annual one in `folder`, named after it.
    static void seed(const std::filesystem::path &folder, const std::string &who)
    {
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(appendOccasion(PairLocation::ofYear(folder, 2005),
                                   occasion({2005, 12, 5, 9, 0, DateFlag::HasTime}, who + " dated", 'M'))
                        .ok);
        ASSERT_TRUE(
            appendOccasion(PairLocation::annual(folder), occasion({kNoYearCount, 12, 5, 0, 0, 0}, who + " annual", 'B'))
                .ok);
        // One event each, for the writer of the event files to stamp.
        test::writeFile(folder / "alerts.vdb", encodeToBytes(makeDailyEvent(23, 0, who + " daily")));
        test::writeFile(folder / "weekly.vdb", encodeToBytes(makeWeeklyEvent(1, 23, 0, who + " weekly")));
    }

    // The writer of `file` in `folder`; true when it saved.
    bool save(const std::string &file, const std::filesystem::path &folder)
    {
        if (startsWith(file, "vtcal") || file == FolderLock::kFileName)
            return appendOccasion(PairLocation::ofYear(folder, 2005), occasion({2005, 12, 6, 9, 0, 1}, "new", 'M')).ok;
        if (startsWith(file, "yearly."))
            return appendOccasion(PairLocation::annual(folder), occasion({kNoYearCount, 12, 6, 0, 0, 0}, "new", 'B'))
                .ok;
        if (startsWith(file, "monthly.")) {
            MonthlyOccasionRecord r;
            r.notify = 1;
            r.category = 'M';
            r.packedDate = *makeTimeStamp32(2005, 12, 6, 9, 0);
            r.weekday = 3;
            r.weekOfMonth = 1;
            r.message = "new";
            return appendMonthly(folder, r).ok;
        }
        if (file == "alerts.vdb" || file == "weekly.vdb") {
            // The stamp checks the event it replaces: the first one as read,
            // or any record when nothing could be read.
            const EventFile kind = file == "alerts.vdb" ? EventFile::Daily : EventFile::Weekly;
            const auto events = readEvents(folder, kind);
            const EventRecord expected = events.empty() ? EventRecord{} : events.front().record;
            return stampEvent(folder, kind, 0, expected, dateValueFromEpoch(clock.now()));
        }
        if (file == "recur.vdb") {
            RecurringRecord r;
            r.message = "new";
            r.ruleType = RecurRule::Every;
            r.unit = RecurUnit::Days;
            r.every = 1;
            r.start = *makeTimeStamp32(2005, 12, 1);
            r.timeOfDay = *makeTimeStamp32(2000, 1, 1, 9, 0);
            r.hasTime = 1;
            r.category = 'M';
            r.notify = 1;
            return saveRecurring(folder, r, 0, clock).ok;
        }
        if (file == "occcats.vdb")
            return saveCustomCategory(folder, -1, "Club", 0x00ff00).ok;
        if (file == "comhldys.vdb")
            return saveCustomHoliday(folder, -1, "Fest", "", 7, 4).ok;
        if (file == "snooze.vdb") {
            SnoozeRecord r;
            r.due = makeDateValue(2005, 12, 5, 11, 0, 0);
            r.text = "new";
            return appendSnooze(folder, r);
        }
        if (file == "shares.vdb") {
            SharedFolderList list;
            list.load(folder);
            return list.add((root->path() / "shared").string(), "Club", true, false, {}).ok;
        }
        if (file == "AutoRun.vdb") {
            ScheduledProgramRecord r;
            r.weekdays = 0x7f;
            return appendScheduledProgram(folder, r);
        }
        if (file == "calendar.cfg") {
            Registry registry(root->path() / "registry.db");
            SystemLook look;
            const ConfigEnvironment env{registry,
                                        clock,
                                        look,
                                        InstallPaths{root->path() / "bin" / "calendar", root->path() / "share",
                                                     root->path() / "autostart"},
                                        {}};
            ConfigState state;
            state.programFolder = folder;
            state.currentUser = std::string(kDefaultUserName);
            ResetConfiguration(state, env);
            return SaveConfiguration(state, env);
        }
        ADD_FAILURE() << "no writer for " << file;
        return false;
    }

    // What the scan and the enumeration must still bring: every occasion
    // outside the broken pair. Without its shares.vdb the user has no shared
    // folder; without its lock the user folder is not scanned (the scan
    // marks what it announces), though it is still listed.
    Texts required(bool forScan) const
    {
        const std::string file = GetParam().file;
        const bool shared = GetParam().inShared;
        Texts out;
        for (const char *who : {"user", "shared"}) {
            const bool here = shared == (std::string(who) == "shared");
            if (!shared && file == "shares.vdb" && std::string(who) == "shared")
                continue;
            if (here && forScan && !shared && file == FolderLock::kFileName)
                continue;
            if (!(here && startsWith(file, "vtcal")))
                out.push_back(std::string(who) + " dated");
            if (!(here && startsWith(file, "yearly.")))
                out.push_back(std::string(who) + " annual");
        }
        return out;
    }

    // The lines the calendar's December 2005 page shows on the 5th, from the
    // user folder and the shared folders its shares.vdb lists.
    static Texts shownOnTheMonthPage(const std::filesystem::path &user)
    {
        MonthRequest request;
        request.userFolder = user;
        SharedFolderList shares;
        shares.load(user);
        for (int i = 0; i < shares.count(); ++i) {
            if (const auto *item = shares.item(i))
                request.sharedFolders.push_back({item->path, item->canSave, ""});
        }
        request.year = 2005;
        request.month = 12;
        const MonthContent month = loadMonth(request);
        Texts out;
        for (const auto &line : month.tile(month.grid.tileForDay(5)).lines)
            out.push_back(line.message);
        return out;
    }

    static std::string missing(const Texts &want, const Texts &got, const char *by)
    {
        std::string out;
        for (const auto &w : want)
            if (std::find(got.begin(), got.end(), w) == got.end())
                out += std::string(by) + " missed \"" + w + "\"; ";
        return out;
    }

    test::ScopedTimeZone tz{test::kNewYork};
    ManualClock clock{at(2005, 12, 5, 10, 0)};
    std::optional<test::TempDataRoot> root;
};

TEST_P(SpecialFiles, ScanAndEnumerationGoOnAndWritersRefuse)
{
    const std::string file = GetParam().file;
    for (const auto kind : test::kSpecialKinds) {
        SCOPED_TRACE(test::specialKindName(kind));
        root.emplace();
        const auto user = root->path();
        const auto shared = user / "shared";
        const auto folder = GetParam().inShared ? shared : user;
        const auto clean = user / "clean";
        seed(user, "user");
        seed(shared, "shared");
        seed(clean, "clean");
        SharedFolderList shares;
        shares.load(user);
        ASSERT_TRUE(shares.add(shared.string(), "Family", true, false, {}).ok);
        ASSERT_TRUE(save(file, clean)) << "the writer works on a regular file";

        std::filesystem::remove(folder / file);
        test::makeSpecialFile(folder / file, kind);
        const std::string failed = test::runInWatchedChild([&] {
            test::PlainScanHost host(user, user / "registry.db");
            NotificationScan scan(host, clock);
            scan.RunFullScan();
            Texts announced;
            for (const auto &e : host.entries)
                announced.push_back(e.text);
            std::string out = missing(required(true), announced, "scan");
            out += missing(required(false), listedByBridge(), "calbridge");
            out += missing(required(false), shownOnTheMonthPage(user), "the month page");
            if (save(file, folder))
                out += "saved through it; ";
            return out;
        });
        EXPECT_EQ(failed, "");
        EXPECT_TRUE(test::isStillSpecial(folder / file, kind)) << file << " was replaced";
    }
}

const char *const kFiles[] = {"vtcal2005.vdb", "vtcal2005.idx", "yearly.vdb",   "yearly.idx",
                              "monthly.vdb",   "monthly.idx",   "alerts.vdb",   "weekly.vdb",
                              "recur.vdb",     "occcats.vdb",   "comhldys.vdb", "snooze.vdb",
                              "shares.vdb",    "calendar.cfg",  "AutoRun.vdb",  ".vtcal.lock"};

std::vector<Row> rows()
{
    std::vector<Row> out;
    for (const bool inShared : {false, true})
        for (const char *file : kFiles)
            out.push_back(Row{file, inShared});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Files, SpecialFiles, ::testing::ValuesIn(rows()), rowName);

} // namespace
} // namespace vt
