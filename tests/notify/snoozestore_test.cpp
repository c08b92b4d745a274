/*
 * Pins the snooze file's record format and its append, read and remove calls. A record is named by
 * its byte offset together with its content, so an offset from an earlier read goes stale once a
 * record before it is removed. The test therefore reads the file again after a removal.
 */
#include <gtest/gtest.h>

#include "notify/snoozestore.h"
#include "store/records.h"
#include "support/testsupport.h"

namespace vt {
namespace {

SnoozeRecord snooze(int minute, const std::string &text, std::int16_t count = 1)
{
    return SnoozeRecord{makeDateValue(2005, 12, 5, 10, minute, 0), text, "Birthday (Age: 30) ", count};
}

TEST(SnoozeStore, RecordLayout)
{
    SnoozeRecord r = snooze(30, std::string(200, 't'), 3);
    r.caption = std::string(60, 'c');
    const std::string bytes = encodeToBytes(r);
    ASSERT_EQ(bytes.size(), 216u);
    const auto back = decodeSnoozeRecord(bytes.data());
    // 200 characters are cut to 159 and 60 to 39, without an error.
    EXPECT_EQ(back.text, std::string(159, 't'));
    EXPECT_EQ(back.caption, std::string(39, 'c'));
    EXPECT_EQ(back.count, 3);
    EXPECT_EQ(back.due, r.due);
    // The count is two bytes, low byte first; two zero bytes fill the record up to 216.
    EXPECT_EQ(bytes.substr(212, 4), std::string("\x03\x00\x00\x00", 4));
}

TEST(SnoozeStore, AppendReadRemove)
{
    test::TempDataRoot root;
    EXPECT_TRUE(readSnoozes(root.path())->empty());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(appendSnooze(root.path(), snooze(i, "s" + std::to_string(i))));
    auto all = *readSnoozes(root.path());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].offset, 432);

    EXPECT_FALSE(removeSnooze(root.path(), 216, snooze(0, "s0"))) << "not the record at that offset";
    // Takes out the middle record: s2 moves from 432 to 216 and the file now ends at 432.
    ASSERT_TRUE(removeSnooze(root.path(), 216, all[1].record));
    all = *readSnoozes(root.path());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].record.text, "s0");
    EXPECT_EQ(all[1].record.text, "s2");
    EXPECT_FALSE(removeSnooze(root.path(), 432, all[1].record)) << "past the end";

    // A trailing partial record is ignored and written over.
    test::writeFile(root.path() / kSnoozeFileName, test::readFile(root.path() / kSnoozeFileName) + "junk");
    ASSERT_TRUE(appendSnooze(root.path(), snooze(9, "s9")));
    EXPECT_EQ(readSnoozes(root.path())->size(), 3u);
}

} // namespace
} // namespace vt
