/*
 * Checks how a notification entry and the capabilities a service reports become the summary, body,
 * actions and hints of a desktop notice, without any bus. noticeCases() builds a table that pairs
 * entries with capability lists and expected notices, and the parameterised test runs each row
 * through noticeCapabilities() and desktopNoticeFor(). A separate test stores different values in
 * a registry and checks when the setting counts as on.
 */
#include <gtest/gtest.h>

#include "notify/desktopnotice.h"
#include "notify/entrybuilder.h"
#include "platform/registry.h"
#include "settings/registrylayout.h"
#include "support/testsupport.h"

namespace vt {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Action key first, then its label. The order of the pairs counts too, as whole vectors are
// compared.
const Pairs kBothActions = {{"snooze", "Snooze"}, {"open-calendar", "Open calendar"}};
const Pairs kOpenOnly = {{"open-calendar", "Open calendar"}};

// One row of the table; name also becomes the last part of the test's name.
struct NoticeCase {
    const char *name;
    NotificationEntry entry;
    std::vector<std::string> reported; // what GetCapabilities answered
    DesktopNotice expected;
};

class DesktopNoticeCases : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(DesktopNoticeCases, Built)
{
    const auto &c = GetParam();
    const DesktopNotice n = desktopNoticeFor(c.entry, noticeCapabilities(c.reported), "org.example.Cal");
    EXPECT_EQ(n.summary, c.expected.summary);
    EXPECT_EQ(n.body, c.expected.body);
    EXPECT_EQ(n.actions, c.expected.actions);
    EXPECT_EQ(n.hints, c.expected.hints);
}

NotificationEntry occasion(const std::string &text, char category, const std::string &categoryName)
{
    OccasionRecord r;
    r.date = makeDateValue(2005, 12, 5, 18, 0, 0);
    r.category = category;
    r.notify = 1;
    r.message = text;
    return occasionEntry(r, PairLocation::ofYear("/u", 2005), categoryName, OccasionAnnouncement{}, 0);
}

// Takes the entry by value, so the changes stay in the copy it returns.
NotificationEntry withCount(NotificationEntry e, int kind, int count)
{
    e.kind = kind;
    e.count = count;
    return e;
}

std::vector<NoticeCase> noticeCases()
{
    // Windows-1252 in the entry ("Café", "Fête"), UTF-8 on the desktop.
    const std::string party = "Caf\xE9 <Anna> & Bob\r\nat 8";
    const Pairs entryHint = {{"desktop-entry", "org.example.Cal"}};
    const auto categoryHint = [&](const char *name) {
        // Works on a copy, because the rows without a category expect entryHint by itself.
        Pairs h = entryHint;
        h.emplace_back("x-vantorel-category", name);
        return h;
    };
    const std::vector<std::string> full = {"body", "actions", "body-markup", "persistence"};
    std::vector<NoticeCase> v;
    // The body shows three changes at once: the text becomes UTF-8, CR LF becomes a single LF, and
    // the markup characters are escaped.
    v.push_back({"MarkupServiceGetsEscapedBody",
                 occasion(party, 'B', "Birthday"),
                 full,
                 {"Birthday", "Caf\u00e9 &lt;Anna&gt; &amp; Bob\nat 8", kBothActions, categoryHint("Birthday")}});
    // Without "body-markup" the same text must stay unescaped, or the user would read "&amp;";
    // without "actions" the list is empty.
    v.push_back({"PlainServiceGetsTheTextAndNoActions",
                 occasion(party, 'B', "Birthday"),
                 {"body"},
                 {"Birthday", "Caf\u00e9 <Anna> & Bob\nat 8", {}, categoryHint("Birthday")}});
    // The category name appears twice, as summary and as hint, and both must be converted.
    v.push_back({"CustomCategoryNameInUtf8",
                 occasion("Feast", 'X', "F\xEAte"),
                 full,
                 {"F\u00eate", "Feast", kBothActions, categoryHint("F\u00eate")}});
    // The summary is the caption as the window shows it.
    v.push_back({"BackFromSnoozeTwice",
                 snoozeEntry(SnoozeRecord{makeDateValue(2005, 12, 5), "Call Bob", "Meeting", 2}, "/u"),
                 full,
                 {"Meeting  2 x (Snooze)", "Call Bob", kBothActions, entryHint}});
    // A count of 0 is what takes the Snooze action away.
    v.push_back({"SnoozedAlreadyOffersNoSnooze",
                 withCount(occasion("Anna", 'B', "Birthday"), NotifyKind::Occasion, 0),
                 full,
                 {"Birthday", "Anna", kOpenOnly, categoryHint("Birthday")}});
    v.push_back({"SharedFolderOccasionCannotBeSnoozed",
                 sharedAdvanceEntry("Shared", "Special", 0),
                 full,
                 {"Special - in advance", "Shared", kOpenOnly, categoryHint("Special")}});
    EventRecord standUp;
    standUp.message = "Stand-up";
    // With no caption in the record, the calendar's own name fills the summary.
    v.push_back({"EventWithoutCaption",
                 eventEntry(standUp, "/u", EventFile::Daily),
                 full,
                 {"Vantorel Calendar", "Stand-up", kBothActions, entryHint}});
    return v;
}

// Googletest needs these names to be unique and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(DesktopNotice, DesktopNoticeCases, ::testing::ValuesIn(noticeCases()),
                         [](const auto &p) { return std::string(p.param.name); });

TEST(DesktopNotice, SettingIsOnUnlessTheValueIsZero)
{
    test::TempDataRoot root;
    Registry registry(Registry::defaultFile());
    ASSERT_TRUE(registry.isOpen());
    EXPECT_TRUE(desktopNoticesEnabled(registry)) << "missing: on";
    struct Case {
        const char *name;
        RegValue value;
        bool enabled;
    };
    // Only a number equal to 0 turns the notices off; a value of another type, even the text "0",
    // leaves them on.
    const Case cases[] = {
        {"zero", RegValue::dword(0), false},
        {"one", RegValue::dword(1), true},
        {"another number", RegValue::dword(7), true},
        {"text, not a number", RegValue::string("0"), true},
    };
    for (const Case &c : cases) {
        // Each pass overwrites the same value, so after the loop the user branch holds the text
        // "0", which counts as on.
        auto key = registry.create(RegRoot::User, kProductKey);
        ASSERT_TRUE(key && key->set(RegLayout::DesktopNotifications, c.value));
        EXPECT_EQ(desktopNoticesEnabled(registry), c.enabled) << c.name;
    }
    // The machine branch is not where it is read.
    ASSERT_TRUE(registry.setDWord(RegRoot::Machine, kProductKey, RegLayout::DesktopNotifications, 0));
    // Were the machine branch consulted, the 0 just stored there would turn this false.
    EXPECT_TRUE(desktopNoticesEnabled(registry));
}

} // namespace
} // namespace vt
