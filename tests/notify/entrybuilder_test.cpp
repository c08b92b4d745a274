/*
 * Checks how stored records become notification entries and how an entry's caption reads on
 * screen. The first test sends occasion records through a local helper against a fixed Berlin
 * clock, so a caption depends just on the date, the notice value and the flags passed in. The
 * second sends recurring and snooze records through their own builders and then checks how
 * shownCaption turns an entry's count into snooze text.
 */
#include <gtest/gtest.h>

#include "notify/entrybuilder.h"
#include "support/testsupport.h"

namespace vt {
namespace {

TEST(EntryBuilder, AdvanceCaptions)
{
    test::ScopedTimeZone tz(test::kBerlin);
    const std::int64_t now = *localToEpoch(LocalFields{2005, 12, 5, 10, 0, 0});
    auto entry = [&](DateFields date, std::int16_t notify, bool advance, bool annual = false) {
        OccasionRecord r;
        r.date = makeDateValue(date);
        r.category = 'S';
        r.notify = notify;
        // The occasion's time as the scan hands it over: an annual one in
        // the year it falls.
        DateFields due = date;
        // The seconds place of a record's date carries DateFlag bits, as the `hours` and `minutes`
        // constants below show. The due date is a point in time, so the bits are cleared.
        due.second = 0;
        if (annual)
            due.year = 2005;
        return occasionEntry(r, annual ? PairLocation::annual("/u") : PairLocation::ofYear("/u", 2005), "Special",
                             OccasionAnnouncement{advance, false, annual, makeDateValue(due)}, now)
            .caption;
    };
    using F = DateFields;
    constexpr int hours = DateFlag::HasTime | DateFlag::AdvanceInHours;
    constexpr int minutes = DateFlag::HasTime | DateFlag::AdvanceInMinutes;
    EXPECT_EQ(entry(F{2005, 12, 7, 10, 0, 1}, 3, true), "Special - 2 days in advance");
    // Notice 3 gives 2 days above and 1 day here: the text counts calendar days from now to the
    // due date, not the notice setting.
    EXPECT_EQ(entry(F{2005, 12, 6, 10, 0, 1}, 3, true), "Special - 1 day in advance");
    EXPECT_EQ(entry(F{2005, 12, 5, 13, 0, hours}, 4, true), "Special - 3 hours in advance");
    EXPECT_EQ(entry(F{2005, 12, 5, 11, 0, hours}, 2, true), "Special - 1 hour in advance");
    EXPECT_EQ(entry(F{2005, 12, 5, 10, 15, minutes}, 16, true), "Special - 15 minutes in advance");
    // A notice in days given on the occasion's own day adds no advance text.
    EXPECT_EQ(entry(F{2005, 12, 5, 18, 0, 1}, 2, true), "Special");
    EXPECT_EQ(entry(F{2005, 12, 5, 10, 30, 1}, 2, true), "Special");
    // The occasion's own time: no advance text, whatever its unit.
    EXPECT_EQ(entry(F{2005, 12, 5, 9, 0, hours}, 4, false), "Special");
    // An annual occasion counts days to the date it falls on.
    EXPECT_EQ(entry(F{2999, 12, 8, 0, 0, 0}, 4, true, true), "Special - 3 days in advance");
}

TEST(EntryBuilder, RecurringAndSnoozedEntries)
{
    RecurringRecord r;
    r.id = 42;
    r.notify = 2;
    r.message = "Gym";
    EXPECT_EQ(recurringEntry(r, "/u", "Meeting", true, 0).caption, "Meeting - 1 day in advance");
    r.notify = 4;
    // Unit 2 turns the notice into minutes. The stored value is one more than the number shown, so
    // 4 reads as 3.
    r.advanceUnit = 2;
    EXPECT_EQ(recurringEntry(r, "/u", "Meeting", true, 0).caption, "Meeting - 3 minutes in advance");
    EXPECT_EQ(recurringEntry(r, "/u", "Meeting", false, 0).caption, "Meeting");
    EXPECT_EQ(recurringEntry(r, "/u", "Meeting", false, 0).source, EntrySource(RecurringSource{"/u", 42}));

    // A stored snooze count of 2 becomes an entry count of 3, and the caption shows one less
    // again.
    const auto back = snoozeEntry(SnoozeRecord{makeDateValue(2005, 1, 1), "t", "Birthday", 2}, "/u");
    EXPECT_EQ(back.count, 3);
    EXPECT_EQ(shownCaption(back), "Birthday  2 x (Snooze)");
    NotificationEntry e;
    e.caption = "Birthday";
    // Counts 0 and 1 add nothing, 2 adds the bare word, and from 3 on the number shown is the
    // count less one.
    for (const auto &[count, shown] : std::vector<std::pair<int, std::string>>{{0, "Birthday"},
                                                                               {1, "Birthday"},
                                                                               {2, "Birthday  (Snooze)"},
                                                                               {4, "Birthday  3 x (Snooze)"}}) {
        e.count = count;
        EXPECT_EQ(shownCaption(e), shown);
    }
}

} // namespace
} // namespace vt
