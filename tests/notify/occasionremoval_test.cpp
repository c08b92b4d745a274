/*
 * Tests how a notification entry is traced back to the stored occasion it came from and how that
 * record is deleted. The first test works on entries in memory only; the others append records to
 * files in a temporary data root, build an entry, call the removal or snooze function and decode
 * the files again. An entry's kind, source, text and time together decide what may be removed, so
 * the tests vary these one at a time. A successful removal also changes the entry itself, which is
 * why some tests copy it beforehand.
 */
#include <gtest/gtest.h>

#include "notify/entrybuilder.h"
#include "notify/occasionremoval.h"
#include "notify/snoozerequest.h"
#include "store/occasiondb.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// Calls with the same arguments give equal records, since every other field set here is fixed.
// Tests therefore vary just the text, date or notify value they are about.
OccasionRecord occasion(const std::string &text, DateFields date, std::int16_t notify = 1)
{
    OccasionRecord r;
    r.date = makeDateValue(date);
    r.lastNotified = neverNotified();
    r.category = 'S';
    r.notify = notify;
    r.message = text;
    return r;
}

// Decodes the file afresh on each call, so the checks see what reached the disk and not what a
// removal reported.
std::vector<OccasionRecord> recordsOf(const PairLocation &pair)
{
    return decodeAll<OccasionRecord>(test::readFile(pair.vdbPath()), decodeOccasionRecord);
}

TEST(OccasionRemoval, WhichRecordEachKindOfEntryRemoves)
{
    const std::filesystem::path folder = "/u";
    const auto dentist = occasion("Dentist", {2005, 12, 5, 9, 30, 1});
    const DateFields at{2005, 12, 5, 9, 30, 1};
    const auto year = PairLocation::ofYear(folder, 2005);
    const auto annual = PairLocation::annual(folder);

    auto monthly = occasionEntry(dentist, PairLocation::monthly(folder), "Special", {}, 0);
    monthly.kind = NotifyKind::Monthly;
    auto oddMonthly = monthly;
    oddMonthly.kind = NotifyKind::Occasion; // a monthly record never goes through this path
    auto unreadableDate = occasionEntry(dentist, year, "Special", {}, 0);
    // The source still names the year file, so the missing date alone must be enough to give no
    // target.
    unreadableDate.time = DateValue{};
    EventRecord ev;
    ev.message = "Pills";
    RecurringRecord rec;
    rec.id = 7;
    rec.message = "Gym";

    struct Case {
        const char *what;
        NotificationEntry entry;
        std::optional<RemovalTarget> target;
        std::string sourceName;
    };
    const std::vector<Case> cases = {
        {"a year's occasion", occasionEntry(dentist, year, "Special", {}, 0), RemovalTarget{year, "Dentist", at},
         "vtcal2005"},
        {"an annual occasion", occasionEntry(dentist, annual, "Special", {}, 0), RemovalTarget{annual, "Dentist", at},
         "yearly"},
        {"a monthly occasion", monthly, std::nullopt, "monthly"},
        {"a monthly pair as an occasion", oddMonthly, std::nullopt, "monthly"},
        {"an occasion without a readable date", unreadableDate, std::nullopt, "vtcal2005"},
        {"a weekly event", eventEntry(ev, folder, EventFile::Weekly), std::nullopt, "weekly"},
        {"a daily event", eventEntry(ev, folder, EventFile::Daily), std::nullopt, "alerts"},
        {"a recurring occasion", recurringEntry(rec, folder, "Meeting", false, 0), std::nullopt, "7"},
        {"an entry back from snooze", snoozeEntry(SnoozeRecord{dentist.date, "Dentist", "", 1}, folder), std::nullopt,
         "snooze"},
        {"a text entry", textEntry("Shared", "Special", 0), std::nullopt, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(removalTargetOf(c.entry), c.target) << c.what;
        EXPECT_EQ(sourceName(c.entry.source), c.sourceName) << c.what;
        // An entry without a source, such as the text entry, must give an empty folder as well as
        // an empty name.
        EXPECT_EQ(sourceFolder(c.entry.source), c.sourceName.empty() ? "" : folder) << c.what;
    }
}

TEST(OccasionRemoval, RemovesOnlyTheFirstMatchAndRewritesTheIndex)
{
    test::TempDataRoot root;
    const auto pair = PairLocation::ofYear(root.path(), 2005);
    const auto twin = occasion("Dentist", {2005, 12, 5, 9, 0, 1});
    auto first = twin;
    // Sets this record apart from its twin, so the checks can tell which of the two was removed.
    // The entry is built from the twin, yet this one goes, because notify takes no part in the
    // match.
    first.notify = 7;
    // The two near misses come first on purpose: a match that ignored case or the minute would
    // stop at one of them instead of at the third record.
    for (const auto &r :
         {occasion("dentist", {2005, 12, 5, 9, 0, 1}), occasion("Dentist", {2005, 12, 5, 9, 1, 1}), first, twin})
        ASSERT_TRUE(appendOccasion(pair, r).ok);

    auto e = occasionEntry(twin, pair, "Special", {}, 0);
    const auto result = removeOccasionOf(e);
    EXPECT_TRUE(result.removed);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(e.kind, NotifyKind::Text) << "neither removable nor snoozable any more";

    const auto left = recordsOf(pair);
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0].message, "dentist") << "the text is compared with its case";
    EXPECT_EQ(left[1].date, makeDateValue(2005, 12, 5, 9, 1, 1)) << "another minute";
    EXPECT_EQ(left[2], twin) << "only the first of two equal records goes";
    const auto idx = decodeAll<OccasionIndexEntry>(test::readFile(pair.idxPath()), decodeOccasionIndexEntry);
    ASSERT_EQ(idx.size(), 3u);
    // Offsets count from zero in steps of 188 bytes. The twin was fourth, at 3 * 188 = 564, and
    // must now be listed at 376, where it moved when the record before it was removed.
    EXPECT_EQ(idx[2].recordOffset, 2 * 188);
    // A 7 here would mean the index still described the removed record.
    EXPECT_EQ(idx[2].notify, 1);
}

TEST(OccasionRemoval, AnnualRecordsMatchWhateverTheirYear)
{
    test::TempDataRoot root;
    const auto pair = PairLocation::annual(root.path());
    const auto birthday = occasion("Anna", {4975, 12, 5, 0, 0, 0});
    ASSERT_TRUE(appendOccasion(pair, birthday).ok);
    auto e = occasionEntry(birthday, pair, "Birthday", {}, 0);
    // The stored year is 4975 and the entry now says 2005, while month, day and time agree.
    // Comparing full dates would find nothing to remove.
    e.time = makeDateValue(2005, 12, 5, 0, 0, 0);
    EXPECT_TRUE(removeOccasionOf(e).removed);
    EXPECT_TRUE(recordsOf(pair).empty());
}

TEST(OccasionRemoval, ARecordAlreadyGoneIsNotReportedAsRemoved)
{
    test::TempDataRoot root;
    const auto pair = PairLocation::ofYear(root.path(), 2005);
    const auto dentist = occasion("Dentist", {2005, 12, 5, 9, 0, 1});
    ASSERT_TRUE(appendOccasion(pair, dentist).ok);
    auto e = occasionEntry(dentist, pair, "Special", {}, 0);
    // Copied before the removal, because success turns the entry into a plain text one. The copy
    // still claims to be a removable occasion.
    auto again = e;
    ASSERT_TRUE(removeOccasionOf(e).removed);

    // The same occasion announced before another window or program deleted it.
    ASSERT_TRUE(appendOccasion(pair, occasion("Other", {2005, 12, 5, 9, 0, 1})).ok);
    const auto result = removeOccasionOf(again);
    EXPECT_FALSE(result.removed);
    EXPECT_EQ(result.message, "The occasion could not be deleted.");
    // A failed removal leaves the entry's kind as it was, unlike a successful one, which sets it
    // to Text.
    EXPECT_EQ(again.kind, NotifyKind::Occasion);
    EXPECT_EQ(recordsOf(pair).size(), 1u);

    // Nor when the file itself is gone.
    std::filesystem::remove(pair.vdbPath());
    std::filesystem::remove(pair.idxPath());
    EXPECT_EQ(removeOccasionOf(again).message, "The occasion could not be deleted.");
    EXPECT_FALSE(std::filesystem::exists(pair.vdbPath())) << "no empty file made on the way";

    // Has no source at all, so it is refused with the same message as a record that can't be
    // found.
    auto text = textEntry("Shared", "Special", 0);
    EXPECT_EQ(removeOccasionOf(text).message, "The occasion could not be deleted.");
}

// snooze.vdb keeps no source: what comes back is known as the snooze entry of
// the user folder, whatever it was before.
TEST(OccasionRemoval, SnoozeRoundTripOfTheSource)
{
    // Fixes the local time zone, so the outcome doesn't depend on the setting of the machine
    // running the test.
    test::ScopedTimeZone tz(test::kNewYork);
    test::TempDataRoot root;
    const auto pair = PairLocation::ofYear(root.path(), 2005);
    auto e = occasionEntry(occasion("Dentist", {2005, 12, 5, 9, 0, 1}), pair, "Special", {}, 0);
    ASSERT_EQ(e.source, EntrySource(pair));
    ASSERT_TRUE(snoozeEntryFor(root.path(), e, 5, SnoozeUnit::Minutes, 1'000'000'000).stored);

    const std::string bytes = test::readFile(root.path() / kSnoozeFileName);
    ASSERT_EQ(bytes.size(), SnoozeRecord::kSize);
    // Takes everything from offset 214 to the end, so the check also pins the record size at 216
    // bytes.
    EXPECT_EQ(bytes.substr(214), std::string(2, '\0')) << "the unused bytes stay zero";

    const auto back = snoozeEntry(readSnoozes(root.path())->at(0).record, root.path());
    EXPECT_EQ(back.source, EntrySource(SnoozeSource{root.path()}));
    EXPECT_EQ(back.kind, NotifyKind::Snoozed);
    EXPECT_EQ(back.count, 2);
    EXPECT_EQ(back.text, "Dentist");
    EXPECT_EQ(back.caption, "Special");
    // With the year file no longer known, an entry back from snooze can't lead to the deletion of
    // the original occasion.
    EXPECT_EQ(removalTargetOf(back), std::nullopt);
}

} // namespace
} // namespace vt
