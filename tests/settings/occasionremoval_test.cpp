/*
 * Checks the removal of a month or a year of occasions from the file pair of a year, down to the
 * bytes left behind. Each test fills the pair through add(), calls a removal function, then
 * compares its message and changed flag with what messagesLeft() and the index show. The pair
 * lives in a temporary folder, so each test begins without any occasions.
 */
#include <gtest/gtest.h>

#include "settings/occasionremoval.h"
#include "store/occasiondb.h"
#include "support/samplerecords.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// Remove Occasion(s) of the Occasion Options page on a prepared vtcal2005 pair.
class OccasionRemoval : public ::testing::Test {
protected:
    test::TempDataRoot root;
    PairLocation pair = PairLocation::ofYear(root.path(), 2005);

    // The first call in a test also creates the pair. A failed assertion here returns from add()
    // only, and the calling test goes on.
    void add(int month, int day, const char *text)
    {
        ASSERT_TRUE(appendOccasion(pair, test::sampleOccasion({2005, month, day, 9, 0, 0}, 'B', 0, text)).ok);
    }
    // Decodes the records in file order, without the index. A pair that cannot be read gives an
    // empty list, and a last piece shorter than a record is left out.
    std::vector<std::string> messagesLeft()
    {
        const auto bytes = readPair(pair);
        std::vector<std::string> out;
        for (std::size_t at = 0; bytes && at + OccasionRecord::kSize <= bytes->records.size();
             at += OccasionRecord::kSize)
            out.push_back(decodeOccasionRecord(bytes->records.data() + at).message);
        return out;
    }
};

TEST_F(OccasionRemoval, AMonthGoesAndTheIndexPointsAtWhatIsLeft)
{
    add(3, 1, "first");
    add(4, 2, "april");
    add(3, 30, "second");

    // The April record lies between the two March ones, so the removal has to close a gap on both
    // sides.
    const RemovalOutcome outcome = removeMonthOccasions(root.path(), 2005, 3, 0);
    EXPECT_EQ(outcome.message, "2 occasions have been removed from March 2005");
    EXPECT_TRUE(outcome.changed);
    EXPECT_EQ(messagesLeft(), std::vector<std::string>{"april"});
    const auto bytes = readPair(pair);
    // One entry for one record. April was the second record, one record size into the file; after
    // the removal it is the first, so its offset must be rewritten to 0.
    ASSERT_EQ(bytes->index.size(), OccasionIndexEntry::kSize);
    const OccasionIndexEntry entry = decodeOccasionIndexEntry(bytes->index.data());
    EXPECT_EQ(entry.recordOffset, 0);
    EXPECT_EQ(entry.date, makeDateValue(2005, 4, 2, 9, 0, 0));

    EXPECT_EQ(removeMonthOccasions(root.path(), 2005, 4, 0).message, "1 occasion has been removed from April 2005");
    // A month with nothing in it still rewrites the pair and keeps every record.
    add(5, 5, "may");
    // The last argument picks the language of the month name only: with 1 June becomes "Juin", and
    // the rest of the sentence stays English.
    const RemovalOutcome none = removeMonthOccasions(root.path(), 2005, 6, 1);
    EXPECT_EQ(none.message, "There are no occasions to remove from Juin 2005");
    EXPECT_EQ(messagesLeft(), std::vector<std::string>{"may"});
}

TEST_F(OccasionRemoval, AWholeYearGoesWithItsIndex)
{
    add(1, 1, "new year");
    const RemovalOutcome outcome = removeYearOccasions(root.path(), 2005);
    EXPECT_EQ(outcome.message, "The year, 2005, has been removed");
    EXPECT_TRUE(outcome.changed);
    EXPECT_FALSE(std::filesystem::exists(pair.vdbPath()));
    EXPECT_FALSE(std::filesystem::exists(pair.idxPath()));
}

TEST_F(OccasionRemoval, NothingThereToRemove)
{
    // No pair exists for 2006. Year and month removal report this with different messages, and
    // neither counts as a change.
    const RemovalOutcome year = removeYearOccasions(root.path(), 2006);
    EXPECT_EQ(year.message, RemovalMessage::NoYearToRemove);
    EXPECT_FALSE(year.changed);
    const RemovalOutcome month = removeMonthOccasions(root.path(), 2006, 2, 0);
    EXPECT_EQ(month.message, RemovalMessage::NoDatabase);
    EXPECT_FALSE(month.changed);
    // Asking for a month must not create an empty database as a side effect.
    EXPECT_FALSE(std::filesystem::exists(root.path() / "vtcal2006.vdb"));

    // Years have four digits: 999 and 10000 get the range message, while 1000, the lowest
    // accepted, gives no message.
    EXPECT_EQ(checkRemovalYear(999), RemovalMessage::YearRange);
    EXPECT_EQ(checkRemovalYear(10000), RemovalMessage::YearRange);
    EXPECT_FALSE(checkRemovalYear(1000));
    EXPECT_EQ(confirmYearRemovalText(2006), "Are you sure you want to delete the entire year of 2006?");
}

} // namespace
} // namespace vt
