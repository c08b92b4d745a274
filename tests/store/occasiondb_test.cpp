/*
 * Checks the paired files behind dated and monthly occasions: a .vdb file of fixed-size records
 * and an .idx file with an entry per record that repeats its identifying fields and holds its byte
 * offset. Changes go through append, delete and rewrite calls, which must keep both files in step;
 * the checks then read the raw files and compare them entry by entry. Records are recognised by
 * date, message and category, since offsets held by a caller go stale when another program
 * compacts the files. Later cases plant half-finished states, limit file sizes and run several
 * processes at once.
 */
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "store/occasiondb.h"
#include "support/samplerecords.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// Date, message and category identify a record in the delete and find calls, so tests rebuild a
// stored record by repeating the same month, day and message. The year is 2005 whichever pair it
// goes to, including the annual one.
OccasionRecord occasion(int month, int day, const std::string &message, char category = 'S')
{
    OccasionRecord r;
    r.date = makeDateValue(2005, month, day, 9, 0, DateFlag::HasTime);
    r.lastNotified = neverNotified();
    r.category = category;
    r.notify = 1;
    r.message = message;
    return r;
}

class OccasionDb : public ::testing::Test {
protected:
    test::TempDataRoot root;
    test::ScopedTimeZone tz{test::kNewYork};
    PairLocation year = PairLocation::ofYear(root.path(), 2005);

    // Decodes the file's bytes directly instead of calling readPair, whose result can already
    // include a finished replacement or restored entries and so hide what is really on disk.
    std::vector<OccasionRecord> records(const PairLocation &p) const
    {
        return decodeAll<OccasionRecord>(test::readFile(p.vdbPath()), decodeOccasionRecord);
    }
    std::vector<std::string> messages(const PairLocation &p) const
    {
        std::vector<std::string> out;
        for (const auto &r : records(p))
            out.push_back(r.message);
        return out;
    }
    // Entry i points at record i and repeats its identifying fields.
    void expectIndexInRecordOrder(const PairLocation &p) const
    {
        const auto recs = records(p);
        const auto idx = decodeAll<OccasionIndexEntry>(test::readFile(p.idxPath()), decodeOccasionIndexEntry);
        ASSERT_EQ(idx.size(), recs.size());
        // Offsets follow from the position: entry 2 must hold 376, as records are 188 bytes long.
        for (std::size_t i = 0; i < idx.size(); ++i)
            EXPECT_EQ(idx[i], indexEntryFor(recs[i], static_cast<std::int32_t>(i * OccasionRecord::kSize)));
    }
    void appendAll(const std::vector<std::string> &names)
    {
        // Days start at 1 on every call: "b" of {"a", "b", "c"} is occasion(3, 2, "b"), and a
        // later appendAll({"z"}) gets March 1 again. Many tests name records on this basis.
        int day = 1;
        for (const auto &n : names)
            ASSERT_TRUE(appendOccasion(year, occasion(3, day++, n)).ok);
    }
};

TEST_F(OccasionDb, AppendCreatesBothFiles)
{
    RecordPosition pos;
    const auto r = occasion(12, 5, "Dentist");
    ASSERT_TRUE(appendOccasion(year, r, &pos).ok);
    EXPECT_EQ(year.vdbPath().filename(), "vtcal2005.vdb");
    EXPECT_EQ(pos.recordOffset, 0);
    EXPECT_EQ(test::readFile(year.vdbPath()), encodeToBytes(r));
    EXPECT_EQ(test::readFile(year.idxPath()), encodeToBytes(indexEntryFor(r, 0)));
    ASSERT_TRUE(appendOccasion(year, occasion(12, 6, "Second"), &pos).ok);
    EXPECT_EQ(pos.recordOffset, 188);
    EXPECT_EQ(pos.entryOffset, 20);

    MonthlyOccasionRecord m;
    m.packedDate = *makeTimeStamp32(2005, 2, 3, 14, 30, 21);
    m.message = "Team";
    ASSERT_TRUE(appendMonthly(root.path(), m, &pos).ok);
    EXPECT_EQ(test::readFile(root.path() / "monthly.idx"), encodeToBytes(indexEntryFor(m, 0)));
}

TEST_F(OccasionDb, AppendAfterAPartialRecordStartsAtARecordBoundary)
{
    appendAll({"one"});
    // Leaves 188 + 50 bytes of records and 20 + 7 of index, neither a whole number. Appending at
    // the plain end would put "two" at 238 and shift every later read; it has to go to 188, over
    // the remains.
    test::writeFile(year.vdbPath(), test::readFile(year.vdbPath()) + std::string(50, '\x55'));
    test::writeFile(year.idxPath(), test::readFile(year.idxPath()) + std::string(7, '\x55'));
    RecordPosition pos;
    ASSERT_TRUE(appendOccasion(year, occasion(3, 2, "two"), &pos).ok);
    EXPECT_EQ(pos.recordOffset, 188);
    EXPECT_EQ(messages(year), (std::vector<std::string>{"one", "two"}));
    expectIndexInRecordOrder(year);
}

TEST_F(OccasionDb, AppendIntoAMissingFolderReportsTheMessage)
{
    const auto r = appendOccasion(PairLocation::annual(root.path() / "missing"), occasion(1, 1, "x"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, DbMessage::CouldNotOpen);
}

TEST_F(OccasionDb, DeleteByContentRemovesOnlyTheFirstOfEqualRecords)
{
    appendAll({"a"});
    const auto twin = occasion(4, 1, "twin");
    auto first = twin;
    first.notify = 5; // equal in date, message and category, different otherwise
    ASSERT_TRUE(appendOccasion(year, first).ok);
    ASSERT_TRUE(appendOccasion(year, twin).ok);
    appendAll({"z"});

    auto r = deleteByContent(year, twin.date, "twin", 'S');
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.count, 1);
    // Four records were stored: a, the twin with notify 5, the twin with notify 1, z. With the
    // first twin gone, the other moves from offset 376 to 188.
    ASSERT_EQ(records(year).size(), 3u);
    EXPECT_EQ(records(year)[1].notify, 1) << "the first of the two went";
    expectIndexInRecordOrder(year);

    EXPECT_EQ(deleteByContent(year, twin.date, "twin", 'S').count, 1);
    EXPECT_EQ(messages(year), (std::vector<std::string>{"a", "z"}));
    EXPECT_EQ(deleteByContent(year, twin.date, "twin", 'S').count, 0);
    EXPECT_EQ(deleteByContent(year, twin.date, "TWIN", 'S').count, 0) << "messages compare exactly";
    expectIndexInRecordOrder(year);
}

TEST_F(OccasionDb, DeleteRespectsFolderAccessAndMissingFiles)
{
    appendAll({"a"});
    const auto r = deleteByContent(year, occasion(3, 1, "a").date, "a", 'S', FolderAccess::ReadOnly);
    EXPECT_EQ(r.message, DbMessage::NoPermission);
    EXPECT_EQ(messages(year).size(), 1u);
    const auto missing = deleteByContent(PairLocation::ofYear(root.path(), 1999), occasion(3, 1, "a").date, "a", 'S');
    EXPECT_FALSE(missing.ok);
    // A missing pair fails without a text, so callers must test `ok` and cannot take an empty
    // message for success.
    EXPECT_TRUE(missing.message.empty());
}

TEST_F(OccasionDb, MonthlyDeleteAndFind)
{
    MonthlyOccasionRecord m;
    m.category = 'M';
    m.weekday = 3;
    m.weekOfMonth = 2;
    m.packedDate = *makeTimeStamp32(2005, 2, 3, 14, 30, 21);
    m.lastNotified = neverNotifiedStamp();
    for (const char *msg : {"x", "Team", "y"}) {
        m.message = msg;
        ASSERT_TRUE(appendMonthly(root.path(), m).ok);
    }
    const auto pos = findMonthlyByContent(root.path(), m.packedDate, "Team", 'M');
    // Monthly records are 176 bytes and their entries 16, so the second of the three starts at 176
    // and 16.
    EXPECT_EQ(pos.recordOffset, 176);
    EXPECT_EQ(pos.entryOffset, 16);
    const auto edit = readForEditing(PairLocation::monthly(root.path()), 176);
    ASSERT_TRUE(edit.result.ok);
    EXPECT_EQ(edit.record.message, "Team");
    EXPECT_EQ(edit.weekday, 3);
    EXPECT_EQ(edit.weekOfMonth, 2);

    ASSERT_EQ(deleteMonthlyByContent(root.path(), m.packedDate, "Team", 'M').count, 1);
    const auto left = decodeAll<MonthlyOccasionRecord>(test::readFile(root.path() / "monthly.vdb"),
                                                       decodeMonthlyOccasionRecord);
    const auto idx = decodeAll<MonthlyIndexEntry>(test::readFile(root.path() / "monthly.idx"), decodeMonthlyIndexEntry);
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(idx.size(), 2u);
    // The record behind the deleted one moves from 352 to 176, and its entry has to say so.
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(idx[i], indexEntryFor(left[i], static_cast<std::int32_t>(i * 176)));
}

TEST_F(OccasionDb, FindByContentAndIndexEntry)
{
    appendAll({"a", "b", "c"});
    const auto pos = findByContent(year, occasion(3, 2, "b").date, "b", 'S');
    EXPECT_EQ(pos.recordOffset, 188);
    EXPECT_EQ(pos.entryOffset, 20);
    EXPECT_FALSE(findByContent(year, occasion(3, 2, "b").date, "b", 'B').found());
    EXPECT_FALSE(findByContent(year, occasion(3, 3, "b").date, "b", 'S').found());
    // Record 2 at 376 belongs to entry 2 at 40. No entry points to 100, which gives -1 instead of
    // the nearest one.
    EXPECT_EQ(findIndexEntry(year, 376), 40);
    EXPECT_EQ(findIndexEntry(year, 100), -1);
}

TEST_F(OccasionDb, ReadForEditingMessages)
{
    // Three failures with messages of their own: no files at all, an offset at the end of a
    // one-record file, and a pair kind that does not exist.
    EXPECT_EQ(readForEditing(year, 0).result.message, DbMessage::CouldNotEdit);
    appendAll({"a"});
    EXPECT_EQ(readForEditing(year, 188).result.message, DbMessage::EditShortRead);
    EXPECT_EQ(readForEditing(PairLocation{root.path(), static_cast<PairKind>(7), 0}, 0).result.message,
              DbMessage::InvalidDatabase);
    EXPECT_EQ(readForEditing(year, 0).record.message, "a");
}

TEST_F(OccasionDb, RewriteInPlaceUpdatesRecordAndEntry)
{
    appendAll({"a", "b", "c"});
    const auto original = occasion(3, 2, "b");
    auto edited = original;
    edited.date = makeDateValue(2005, 7, 1, 0, 0, 0);
    edited.message = "b edited";
    // Takes the record and entry offsets found earlier and the original for comparison. The date
    // changes as well, so the index entry has to be written anew, not just the record.
    ASSERT_TRUE(rewriteInPlace(year, 188, 20, original, edited).ok);
    EXPECT_EQ(messages(year), (std::vector<std::string>{"a", "b edited", "c"}));
    expectIndexInRecordOrder(year);
}

TEST_F(OccasionDb, RewriteNeverOverwritesAnotherOccasion)
{
    appendAll({"a", "b", "c"});
    const auto original = occasion(3, 3, "c");
    // Another program removed "a" after the editor read "c" at offset 376.
    ASSERT_EQ(deleteByContent(year, occasion(3, 1, "a").date, "a", 'S').count, 1);
    auto edited = original;
    edited.message = "c edited";
    // With "a" gone the file is 376 bytes long and "c" has moved to 188. The offsets 376 and 40
    // now point at the end of both files, so the record has to be found again by its content.
    ASSERT_TRUE(rewriteInPlace(year, 376, 40, original, edited).ok);
    EXPECT_EQ(messages(year), (std::vector<std::string>{"b", "c edited"}));
    expectIndexInRecordOrder(year);

    // And when the original is gone altogether, the edit is appended.
    auto lost = occasion(9, 9, "gone");
    auto lostEdited = lost;
    lostEdited.message = "kept";
    ASSERT_TRUE(rewriteInPlace(year, 0, 0, lost, lostEdited).ok);
    EXPECT_EQ(messages(year), (std::vector<std::string>{"b", "c edited", "kept"}));
}

struct MultiDeleteCase {
    std::vector<int> order; // record numbers, in the order the list hands them over
};

class MultiDelete : public OccasionDb, public ::testing::WithParamInterface<MultiDeleteCase> {};

TEST_P(MultiDelete, RemovesExactlyTheSelectedWhateverTheOrder)
{
    appendAll({"r0", "r1", "r2", "r3", "r4"});
    PairLocation annual = PairLocation::annual(root.path());
    ASSERT_TRUE(appendOccasion(annual, occasion(1, 1, "y0")).ok);
    ASSERT_TRUE(appendOccasion(annual, occasion(1, 2, "y1")).ok);

    std::vector<OffsetDeletion> items;
    for (int n : GetParam().order) {
        const auto r = occasion(3, n + 1, "r" + std::to_string(n));
        // The offsets all describe the files before the call. If items were removed one after
        // another as given, deleting r0 would move r2 from 376 to 188, and the next offset, 376,
        // would hold r3.
        items.push_back({PairKind::Year, n * 188, r.date, r.message, r.category});
    }
    const auto y = occasion(1, 2, "y1");
    items.push_back({PairKind::Annual, 188, y.date, y.message, y.category});

    const auto result = deleteByOffsets(root.path(), 2005, items);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.count, static_cast<int>(GetParam().order.size()) + 1);
    std::vector<std::string> expected;
    for (int n = 0; n < 5; ++n) {
        if (std::find(GetParam().order.begin(), GetParam().order.end(), n) == GetParam().order.end())
            expected.push_back("r" + std::to_string(n));
    }
    EXPECT_EQ(messages(year), expected);
    EXPECT_EQ(messages(annual), (std::vector<std::string>{"y0"}));
    expectIndexInRecordOrder(year);
    expectIndexInRecordOrder(annual);
}

INSTANTIATE_TEST_SUITE_P(Orders, MultiDelete,
                         ::testing::Values(MultiDeleteCase{{0, 2, 4}}, MultiDeleteCase{{4, 2, 0}},
                                           MultiDeleteCase{{2, 4, 0}}, MultiDeleteCase{{3}},
                                           MultiDeleteCase{{0, 1, 2, 3, 4}}));

TEST_F(OccasionDb, MultiDeleteLeavesARecordThatChangedSinceItWasListed)
{
    appendAll({"r0", "r1", "r2"});
    const auto listed = occasion(3, 1, "r0");
    // "r0" was removed elsewhere; offset 0 now holds "r1".
    ASSERT_EQ(deleteByContent(year, listed.date, "r0", 'S').count, 1);
    const auto result = deleteByOffsets(root.path(), 2005, {{PairKind::Year, 0, listed.date, "r0", 'S'}});
    // A changed record is skipped without being treated as an error: `ok` stays true and just the
    // count of 0 tells.
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.count, 0);
    EXPECT_EQ(messages(year), (std::vector<std::string>{"r1", "r2"}));
}

// Runs `body` in a child process whose files may not grow past `limitBytes`,
// the way a full disk fails a write half-way. Returns the child's exit code.
template <typename Body>
int runWithFileSizeLimit(rlim_t limitBytes, Body body)
{
    // The limits are set in a child because a lowered hard limit cannot be raised again by an
    // ordinary process, and the parent still has to write.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write beyond the limit returns an error instead of killing the
        // process.
        rlimit lim{limitBytes, limitBytes};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and gives -1, so it cannot pass for one of the
    // codes returned by `body`.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(OccasionDb, FailingWriteDuringCompactionLeavesTheOldPair)
{
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i)
        names.push_back("n" + std::to_string(i));
    appendAll(names);
    const std::string vdbBefore = test::readFile(year.vdbPath());
    const std::string idxBefore = test::readFile(year.idxPath());

    // Forty records take 7520 bytes, and the compacted file would still need 39 * 188 = 7332, far
    // over 1000. The new index, 780 bytes, would fit, so it is the record file that stops
    // half-way.
    const int code = runWithFileSizeLimit(1000, [&] {
        // Just the exit code comes back from the child: 0 for success, 2 for the expected message,
        // 3 for another one.
        const auto r = deleteByContent(year, occasion(3, 1, "n0").date, "n0", 'S');
        return r.ok ? 0 : (r.message == DbMessage::CouldNotDelete ? 2 : 3);
    });
    EXPECT_EQ(code, 2) << "the failure is reported";
    EXPECT_EQ(test::readFile(year.vdbPath()), vdbBefore);
    EXPECT_EQ(test::readFile(year.idxPath()), idxBefore);
    // Nothing but the pair (and the lock file) is left in the folder.
    for (const auto &e : std::filesystem::directory_iterator(root.path())) {
        const auto name = e.path().filename().string();
        EXPECT_TRUE(name == "vtcal2005.vdb" || name == "vtcal2005.idx" || name == FolderLock::kFileName) << name;
    }
    // And the next operation works on the intact pair.
    EXPECT_EQ(deleteByContent(year, occasion(3, 1, "n0").date, "n0", 'S').count, 1);
    EXPECT_EQ(records(year).size(), 39u);
}

TEST_F(OccasionDb, InterruptedReplacementIsFinishedOrRolledBack)
{
    appendAll({"old0", "old1"});
    const std::string oldVdb = test::readFile(year.vdbPath());
    const std::string oldIdx = test::readFile(year.idxPath());
    const auto fresh = occasion(5, 5, "new");
    const std::string newVdb = encodeToBytes(fresh);
    const std::string newIdx = encodeToBytes(indexEntryFor(fresh, 0));
    // A replacement is first written next to the pair under these names. The presence of the new
    // index file is the commit point: without it the old pair counts, with it the new one.
    const auto vdbNew = year.vdbPath().string() + ".new";
    const auto idxNew = year.idxPath().string() + ".new";

    // Crash before the commit point: only the record file was put down.
    test::writeFile(vdbNew, newVdb);
    auto bytes = readPair(year);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->records, oldVdb);
    EXPECT_EQ(bytes->index, oldIdx);
    // The guard is a temporary, destroyed at the end of its own expression, so it is no longer
    // held when the append further down needs the pair.
    ASSERT_TRUE(PairWriteGuard(year).held());
    EXPECT_FALSE(std::filesystem::exists(vdbNew)) << "rolled back by the next writer";

    // Crash after it, before the record file was renamed.
    test::writeFile(vdbNew, newVdb);
    test::writeFile(idxNew, newIdx);
    bytes = readPair(year);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->records, newVdb);
    EXPECT_EQ(bytes->index, newIdx);

    // Crash between the two renames.
    test::writeFile(year.vdbPath(), oldVdb);
    test::writeFile(year.idxPath(), oldIdx);
    test::writeFile(year.vdbPath(), newVdb);
    test::writeFile(idxNew, newIdx);
    // The append has to finish the pending rename before it writes. Otherwise its entry would go
    // into the old two-entry index, while the new record file has one record.
    ASSERT_TRUE(appendOccasion(year, occasion(6, 6, "after")).ok);
    EXPECT_EQ(messages(year), (std::vector<std::string>{"new", "after"}));
    expectIndexInRecordOrder(year);
}

TEST_F(OccasionDb, RecordsWithoutIndexEntriesGetThemBeforeAnyoneReads)
{
    // An append that stopped after its record (with half an entry, or none),
    // and an index file that went missing.
    appendAll({"one", "two"});
    const std::string idx = test::readFile(year.idxPath());
    // Index files of 29, 20 and 0 bytes: an entry and a half, one whole entry, and none. Each time
    // both entries must come back as they were, rebuilt from the records.
    for (const std::string &cut : {idx.substr(0, 20 + 9), idx.substr(0, 20), std::string()}) {
        test::writeFile(year.idxPath(), cut);
        const auto bytes = readPair(year);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->index, idx);
    }
    std::filesystem::remove(year.idxPath());
    EXPECT_TRUE(findByContent(year, occasion(3, 2, "two").date, "two", 'S').found());
    ASSERT_TRUE(appendOccasion(year, occasion(3, 3, "three")).ok);
    expectIndexInRecordOrder(year);
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> folderContents(const std::filesystem::path &folder)
{
    // Keyed by name, so comparing two of these maps shows added, removed and changed files alike.
    std::map<std::string, std::string> out;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        out[e.path().filename().string()] = test::readFile(e.path());
    return out;
}

// A shared folder is someone else's: a reader gets the pair as a repair would
// leave it, and the folder keeps every byte, with no lock file added.
TEST_F(OccasionDb, ASharedFolderIsReadAsRepairedWithoutBeingTouched)
{
    // The pair in the fixture's own folder just supplies valid bytes; each case is planted in a
    // folder of its own.
    appendAll({"one", "two"});
    const std::string vdb = test::readFile(year.vdbPath());
    const std::string idx = test::readFile(year.idxPath());
    const auto fresh = occasion(5, 5, "new");
    const std::string newVdb = encodeToBytes(fresh);
    const std::string newIdx = encodeToBytes(indexEntryFor(fresh, 0));
    struct Case {
        const char *name;
        bool lockFile;
        std::string vdb, idx, vdbNew, idxNew; // empty: no such file
        std::string wantRecords, wantIndex;
    };
    // The last three rows turn on the new index file: without it the old pair is wanted, with it
    // the new one, whether or not the record file was renamed already.
    const Case cases[] = {
        {"whole pair", false, vdb, idx, "", "", vdb, idx},
        {"whole pair, lock file there", true, vdb, idx, "", "", vdb, idx},
        {"index short by an entry and a half", false, vdb, idx.substr(0, 20 + 9), "", "", vdb, idx},
        {"index missing", false, vdb, "", "", "", vdb, idx},
        {"replacement before its commit point", false, vdb, idx, newVdb, "", vdb, idx},
        {"replacement after its commit point", true, vdb, idx, newVdb, newIdx, newVdb, newIdx},
        {"replacement between its renames", false, newVdb, idx, "", newIdx, newVdb, newIdx},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDataRoot shareRoot;
        const auto pair = PairLocation::ofYear(shareRoot.path(), 2005);
        test::writeFile(pair.vdbPath(), c.vdb);
        if (!c.idx.empty())
            test::writeFile(pair.idxPath(), c.idx);
        if (!c.vdbNew.empty())
            test::writeFile(pair.vdbPath().string() + ".new", c.vdbNew);
        if (!c.idxNew.empty())
            test::writeFile(pair.idxPath().string() + ".new", c.idxNew);
        if (c.lockFile)
            test::writeFile(shareRoot.path() / FolderLock::kFileName, "");
        const auto before = folderContents(shareRoot.path());

        const auto bytes = readPair(pair, PairRead::ReadOnly);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->records, c.wantRecords);
        EXPECT_EQ(bytes->index, c.wantIndex);
        EXPECT_EQ(folderContents(shareRoot.path()), before);
    }
}

// A record file cut short outside the program leaves index entries that
// point past its records. Readers see the damage; the next writer drops those
// entries before it writes, so its new record never gets a stale second entry.
TEST_F(OccasionDb, AWriterDropsIndexEntriesPastACutShortRecordFile)
{
    const auto monthlyPair = PairLocation::monthly(root.path());
    struct Case {
        const char *name;
        PairLocation pair;
        std::function<DbResult(int)> append;
    };
    const std::vector<Case> cases = {
        {"dated", year, [&](int i) { return appendOccasion(year, occasion(4, i, "n" + std::to_string(i))); }},
        {"monthly", monthlyPair,
         [&](int i) { return appendMonthly(root.path(), test::sampleMonthly(1, i, 9, 0, "n" + std::to_string(i))); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 1; i <= 3; ++i)
            ASSERT_TRUE(c.append(i).ok);
        const std::string records = test::readFile(c.pair.vdbPath());
        const std::string index = test::readFile(c.pair.idxPath());
        // For the dated pair this leaves 188 + 7 bytes, while the index keeps three entries for
        // offsets 0, 188 and 376.
        test::writeFile(c.pair.vdbPath(), records.substr(0, c.pair.recordSize() + 7)); // one record and a bit

        const auto damaged = readPair(c.pair);
        ASSERT_TRUE(damaged);
        EXPECT_EQ(damaged->index, index) << "reading repairs nothing";

        ASSERT_TRUE(c.append(4).ok);
        const auto after = readPair(c.pair);
        ASSERT_TRUE(after);
        ASSERT_EQ(after->records.size(), 2 * c.pair.recordSize()) << "the new record follows the whole one";
        // If the stale entries stayed, the old entry for offset 188 would describe the new record
        // as well and there would be four entries; dropping two and adding one leaves 40 bytes for
        // the dated pair and 32 for the monthly one.
        EXPECT_EQ(after->index.size(), 2 * c.pair.entrySize()) << "one entry per record";
        EXPECT_EQ(after->index.substr(0, c.pair.entrySize()), index.substr(0, c.pair.entrySize()));
        const auto lastOffset = c.pair.kind == PairKind::Monthly
                                    ? decodeMonthlyIndexEntry(after->index.data() + c.pair.entrySize()).recordOffset
                                    : decodeOccasionIndexEntry(after->index.data() + c.pair.entrySize()).recordOffset;
        EXPECT_EQ(lastOffset, static_cast<std::int32_t>(c.pair.recordSize()));
    }
}

TEST_F(OccasionDb, ConcurrentAppendsFromSeveralProcessesAreAllKept)
{
    appendAll({"seed0", "seed1", "seed2", "seed3"});
    constexpr int kProcs = 4, kEach = 25;
    std::vector<pid_t> kids;
    for (int p = 0; p < kProcs; ++p) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Process 0 deletes a seed at i = 0, 5, 10, 15 and 20. The last of these looks for
            // seed4, which was never stored, and that counts as ok with nothing removed.
            for (int i = 0; i < kEach; ++i) {
                // Children report through their exit code, because a failed gtest assertion in a
                // child process would not reach the parent.
                if (!appendOccasion(year, occasion(8, 1 + i % 28, "p" + std::to_string(p) + "-" + std::to_string(i)))
                         .ok)
                    ::_exit(1);
                // Compactions interleave with the appends.
                if (p == 0 && i % 5 == 0 &&
                    !deleteByContent(year, occasion(3, 1 + i / 5, "seed" + std::to_string(i / 5)).date,
                                     "seed" + std::to_string(i / 5), 'S')
                         .ok)
                    ::_exit(1);
            }
            ::_exit(0);
        }
        kids.push_back(pid);
    }
    for (pid_t pid : kids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto all = messages(year);
    // The four seeds are gone and 4 * 25 = 100 appended records remain.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kProcs * kEach));
    // Each name holds its process and number, so a repeated name would mean a record written
    // twice.
    std::set<std::string> unique(all.begin(), all.end());
    EXPECT_EQ(unique.size(), all.size());
    const auto idx = decodeAll<OccasionIndexEntry>(test::readFile(year.idxPath()), decodeOccasionIndexEntry);
    ASSERT_EQ(idx.size(), all.size());
    const auto recs = records(year);
    // The order of appends varies from run to run, so entries are checked against the record they
    // point to, not against a fixed list.
    for (const auto &e : idx) {
        ASSERT_EQ(e.recordOffset % 188, 0);
        EXPECT_EQ(e.date, recs[static_cast<std::size_t>(e.recordOffset / 188)].date);
    }
}

} // namespace
} // namespace vt
