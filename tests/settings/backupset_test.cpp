/*
 * Runs backups and restores on real files under a temporary root and compares the results byte for
 * byte. The fixture fills a user folder, leaves the target empty and supplies callbacks that
 * answer conflict questions from a queue while noting each question and each suspend call. A test
 * puts older files in the target, queues answers in the order of the set, and calls either
 * copyBackupSet or transferUserFiles, whose results also carry the status and message texts.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include "settings/backupset.h"
#include "store/records.h"
#include "support/samplerecords.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// Returns encoded records back to back, as the database files hold them. The day counts up from 1
// March, so {"Ann", "Ben"} gives records for 1 and 2 March, and more than 31 messages would run
// out of the month.
std::string occasions(std::initializer_list<const char *> messages, int year = 2005)
{
    std::string bytes;
    int day = 1;
    for (const char *m : messages)
        bytes += encodeToBytes(test::sampleOccasion(DateFields{year, 3, day++, 9, 0, 0}, 'B', 2, m));
    return bytes;
}

// Builds the index that matches a run of records, one entry per record. firstOffset is where the
// run starts in its file, for records that were appended behind others. The input must consist of
// whole records, because the loop steps by kSize and decodes at every step.
std::string indexFor(const std::string &records, std::int32_t firstOffset = 0)
{
    std::string index;
    for (std::size_t at = 0; at < records.size(); at += OccasionRecord::kSize) {
        const auto r = decodeOccasionRecord(records.data() + at);
        index += encodeToBytes(OccasionIndexEntry{r.date, firstOffset + static_cast<std::int32_t>(at), r.notify});
    }
    return index;
}

class BackupSet : public ::testing::Test {
protected:
    // from and to are built from root, so root has to stay declared above them.
    test::TempDataRoot root;
    // PageMessages compares printed clock times, which need a fixed time zone.
    test::ScopedTimeZone tz{test::kUtc};
    std::filesystem::path from = root.path() / "user";
    std::filesystem::path to = root.path() / "backup";
    std::vector<std::string> asked;
    std::vector<ConflictChoice> answers;
    // The scan counts as already held off before a copy, so a copy that simply switched it back on
    // afterwards would be noticed.
    bool suspended = true;
    std::vector<bool> suspendCalls;
    CopyServices services{[this](const FileConflict &c) {
                              asked.push_back(c.fileName + (c.appendOffered ? "+" : ""));
                              // With nothing queued the answer is Skip, so a question the test did
                              // not expect leaves the target file alone and still shows up in
                              // asked.
                              if (answers.empty())
                                  return ConflictChoice::Skip;
                              const auto a = answers.front();
                              answers.erase(answers.begin());
                              return a;
                          },
                          {},
                          [this] { return suspended; },
                          [this](bool on) {
                              suspendCalls.push_back(on);
                              suspended = on;
                          }};

    std::string yearRecords = occasions({"Ann", "Ben"});
    std::string annualRecords = occasions({"Mum", "Dad", "Gran"});

    void SetUp() override
    {
        std::filesystem::create_directories(from);
        std::filesystem::create_directories(to);
        test::writeFile(from / "vtcal2005.vdb", yearRecords);
        test::writeFile(from / "vtcal2005.idx", indexFor(yearRecords));
        test::writeFile(from / "yearly.vdb", annualRecords);
        test::writeFile(from / "yearly.idx", indexFor(annualRecords));
        test::writeFile(from / "weekly.vdb", std::string(40, 'w'));
        test::writeFile(from / "comm2005.vdb", "comments");
        test::writeFile(from / "occ.cfg", "occ");
        test::writeFile(from / "todo.vdb", "not in the set");
        test::writeFile(root.path() / "elsewhere.vdb", "outside");
        // Points outside the user folder; following it would bring the contents of elsewhere.vdb
        // into the backup.
        std::filesystem::create_symlink(root.path() / "elsewhere.vdb", from / "alerts.vdb");
    }
};

TEST_F(BackupSet, TheSetInItsOrder)
{
    std::vector<std::string> names;
    for (const auto &item : backupSetOf(from))
        names.push_back(item.fileName + (item.appendOffered ? "+" : ""));
    EXPECT_EQ(names,
              (std::vector<std::string>{"vtcal2005.vdb+", "yearly.vdb+", "weekly.vdb", "comm2005.vdb", "occ.cfg"}))
        << "regular files of the set only: no link, no todo.vdb";
}

TEST_F(BackupSet, IntoAnEmptyFolderByteForByte)
{
    const auto out = transferUserFiles(Transfer::Backup, "Anna", from.string(), root.path(), to.string(), services);
    ASSERT_TRUE(out.ran);
    EXPECT_EQ(out.status, "Backup was successful.");
    // Five items but seven files below: an index goes along with its database and is not counted.
    EXPECT_EQ(out.report.copied, 5);
    EXPECT_TRUE(asked.empty());
    for (const char *name :
         {"vtcal2005.vdb", "vtcal2005.idx", "yearly.vdb", "yearly.idx", "weekly.vdb", "comm2005.vdb", "occ.cfg"})
        EXPECT_EQ(test::readFile(to / name), test::readFile(from / name)) << name;
    EXPECT_FALSE(std::filesystem::exists(to / "alerts.vdb"));
    EXPECT_FALSE(std::filesystem::exists(to / "todo.vdb"));
    EXPECT_TRUE(suspendCalls.empty()) << "only an append holds the scan off";
}

TEST_F(BackupSet, OverwriteAppendAndSkip)
{
    // The target holds an older backup.
    const std::string oldYear = occasions({"Old"});
    const std::string oldAnnual = occasions({"Aunt"}, 2004);
    test::writeFile(to / "vtcal2005.vdb", oldYear);
    test::writeFile(to / "vtcal2005.idx", indexFor(oldYear));
    test::writeFile(to / "yearly.vdb", oldAnnual);
    test::writeFile(to / "yearly.idx", indexFor(oldAnnual));
    test::writeFile(to / "weekly.vdb", "older");
    test::writeFile(to / "occ.cfg", "keep");
    // One answer for each file of the set already in the target, in set order. comm2005.vdb is
    // missing there, so it is copied without a question.
    answers = {ConflictChoice::Overwrite, ConflictChoice::Append, ConflictChoice::Overwrite, ConflictChoice::Skip};

    const auto report = copyBackupSet(from, to, services);
    EXPECT_TRUE(report.successful());
    EXPECT_EQ(asked, (std::vector<std::string>{"vtcal2005.vdb+", "yearly.vdb+", "weekly.vdb", "occ.cfg"}));
    // Overwrite replaces the database and its index together.
    EXPECT_EQ(test::readFile(to / "vtcal2005.vdb"), yearRecords);
    EXPECT_EQ(test::readFile(to / "vtcal2005.idx"), indexFor(yearRecords));
    // Append: the old annual occasions first, then the new ones, each with an
    // entry pointing at where it now stands; the source's index is not copied.
    EXPECT_EQ(test::readFile(to / "yearly.vdb"), oldAnnual + annualRecords);
    // 188 is the length of the one old record, so the three new entries point at 188, 376 and 564.
    // Offsets taken over from the source would start at 0, which is where the old record stands.
    EXPECT_EQ(test::readFile(to / "yearly.idx"), indexFor(oldAnnual) + indexFor(annualRecords, 188));
    EXPECT_EQ(test::readFile(to / "weekly.vdb"), std::string(40, 'w'));
    EXPECT_EQ(test::readFile(to / "occ.cfg"), "keep");
    EXPECT_EQ(test::readFile(to / "comm2005.vdb"), "comments");
    // The scan was held off for the append and left suspended, as it was.
    EXPECT_EQ(suspendCalls, (std::vector<bool>{true, true}));
    EXPECT_TRUE(suspended);
}

TEST_F(BackupSet, OverwriteAllAsksOnceAndCancelStops)
{
    for (const char *name : {"vtcal2005.vdb", "yearly.vdb", "weekly.vdb", "occ.cfg"})
        test::writeFile(to / name, "old");
    // Only one answer is queued. If it were not remembered, the next questions would get Skip from
    // the empty queue and occ.cfg would still read "old".
    answers = {ConflictChoice::OverwriteAll};
    auto report = copyBackupSet(from, to, services);
    EXPECT_TRUE(report.successful());
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(test::readFile(to / "occ.cfg"), "occ");

    // Cancelling at the second question leaves the first file copied.
    for (const char *name : {"vtcal2005.vdb", "yearly.vdb", "weekly.vdb", "occ.cfg"})
        test::writeFile(to / name, "old");
    asked.clear();
    // Both folders hold vtcal2005.vdb and yearly.vdb by now, so these answers meet the first two
    // questions.
    answers = {ConflictChoice::Overwrite, ConflictChoice::Cancel};
    const auto out = transferUserFiles(Transfer::Restore, "Anna", to.string(), root.path(), from.string(), services);
    // (a restore the other way round: from the "backup" into the user folder)
    EXPECT_EQ(out.status, "Restore was not successful.");
    EXPECT_TRUE(out.report.cancelled);
    (void)report;
}

TEST_F(BackupSet, StoppedBetweenFilesKeepsWhatWasCopied)
{
    int total = 0;
    std::vector<std::string> copied;
    services.starting = [&](int count) { total = count; };
    services.copying = [&](const std::string &name) { copied.push_back(name); };
    // The person cancels while the second file is being copied.
    services.cancelRequested = [&] { return copied.size() == 2; };
    // The request turns true once the second name is announced, yet that file is still finished
    // and counted: cancelling takes effect between files.
    const auto report = copyBackupSet(from, to, services);
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(report.copied, 2);
    EXPECT_EQ(total, static_cast<int>(backupSetOf(from).size()));
    EXPECT_GT(total, 2);
    for (const auto &name : copied)
        EXPECT_EQ(test::readFile(to / name), test::readFile(from / name)) << name;
    EXPECT_FALSE(std::filesystem::exists(to / backupSetOf(from)[2].fileName));
}

TEST_F(BackupSet, NeverThroughALinkAndNeverOntoItself)
{
    const auto victim = root.path() / "victim.vdb";
    test::writeFile(victim, "precious");
    std::filesystem::create_symlink(victim, to / "weekly.vdb");
    // Queued so that the default Skip cannot explain the untouched victim; the refusal has to come
    // from the copy itself.
    answers = {ConflictChoice::Overwrite};
    const auto out = transferUserFiles(Transfer::Backup, "Anna", from.string(), root.path(), to.string(), services);
    EXPECT_EQ(out.status, "Backup was not successful.");
    EXPECT_EQ(test::readFile(victim), "precious");
    EXPECT_TRUE(std::filesystem::is_symlink(to / "weekly.vdb"));
    EXPECT_EQ(test::readFile(to / "occ.cfg"), "occ") << "the other files were copied";

    // The same folder under another name is refused before anything is copied.
    std::filesystem::create_directory_symlink(from, root.path() / "alias");
    // This path differs from the user folder in its text and by a trailing slash, so comparing
    // strings would not find them equal.
    const auto same = transferUserFiles(Transfer::Backup, "Anna", from.string(), root.path(),
                                        (root.path() / "alias" / "").string(), services);
    EXPECT_FALSE(same.ran);
    EXPECT_EQ(same.message, BackupMessage::SameFolder);
    EXPECT_EQ(same.status, "Backup for 'Anna' was unsuccessful.");
}

TEST_F(BackupSet, PageMessages)
{
    EXPECT_EQ(transferUserFiles(Transfer::Backup, "", "", root.path(), to.string(), services).message,
              "ERROR: No user selected");
    // No path at all means the choice was cancelled, while an empty string is a path that was
    // given and is invalid. Callers must keep the two apart.
    EXPECT_EQ(transferUserFiles(Transfer::Backup, "Anna", "", root.path(), std::nullopt, services).status,
              "Backup for 'Anna' was canceled.");
    const auto empty = transferUserFiles(Transfer::Restore, "Anna", "", root.path(), std::string(), services);
    EXPECT_EQ(empty.message, "The selected path is invalid.");
    EXPECT_EQ(empty.status, "Invalid path to retrieve the current user's files. (Anna).");

    // 1500 bytes show as 1.00 KB; the creation time in the language's month.
    const BackupFileFacts facts{1500, 1110000000}; // 2005-03-05 05:20 UTC
    // Sizes are cut to whole kilobytes: 1500 / 1024 gives 1, and the decimals stay zero.
    EXPECT_EQ(existingFileText(facts, 0), "Existing file: \r\n1.00 KB \r\nCreated: March 05, 2005 05:20");
    // 1023 bytes come out as 0. Twelve hours later is 17:20, which prints as 05:20, so the hours
    // follow a 12-hour clock. This text has three blanks before the time, the other only one.
    EXPECT_EQ(newFileText({1023, 1110000000 + 12 * 3600}, 0),
              "New file: \r\n0.00 KB \r\nCreated: March 05, 2005   05:20");
}

} // namespace
} // namespace vt
