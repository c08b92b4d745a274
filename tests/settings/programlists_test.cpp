/*
 * Adds, reads and deletes entries of the program lists that are kept in the registry, with one
 * temporary registry for the whole run. The steps build on each other, so their order matters: the
 * entry "Clean" added early is the one deleted at the end.
 */
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "settings/programlists.h"
#include "support/testsupport.h"

namespace vt {
namespace {

TEST(ProgramLists, AddReadDelete)
{
    test::TempDataRoot root;
    Registry reg(Registry::defaultFile());
    // A list that was never written reads as empty, not as an error.
    EXPECT_TRUE(readProgramList(reg, ProgramList::Tools).empty());
    ASSERT_TRUE(addProgramEntry(reg, ProgramList::Programs, "Address Book", "/usr/bin/abook"));
    ASSERT_TRUE(addProgramEntry(reg, ProgramList::Tools, "Clean", "/usr/bin/clean --all"));
    // The entry added to Tools does not show up here; each list has its own key.
    EXPECT_EQ(readProgramList(reg, ProgramList::Programs),
              (std::vector<std::pair<std::string, std::string>>{{"Address Book", "/usr/bin/abook"}}));
    EXPECT_EQ(reg.queryString(RegRoot::Machine, "Software\\Marrowind\\Vantorel Calendar\\Tools", "Clean"),
              "/usr/bin/clean --all");

    // The longest caption and command that fit are 39 and 259 characters. One more in either is
    // refused, not cut.
    EXPECT_TRUE(addProgramEntry(reg, ProgramList::Tools, std::string(39, 'c'), std::string(259, 'p')));
    EXPECT_FALSE(addProgramEntry(reg, ProgramList::Tools, std::string(40, 'c'), "x"));
    EXPECT_FALSE(addProgramEntry(reg, ProgramList::Tools, "x", std::string(260, 'p')));
    // The empty name is the key's default value, not a menu entry.
    ASSERT_TRUE(reg.setString(RegRoot::Machine, programListKey(ProgramList::Tools), "", "kept"));
    // The default value was set through the registry directly, because adding refuses an empty
    // caption. Neither the add nor the delete may disturb it.
    EXPECT_FALSE(addProgramEntry(reg, ProgramList::Tools, "", "/usr/bin/x"));
    EXPECT_FALSE(deleteProgramEntry(reg, ProgramList::Tools, ""));
    EXPECT_EQ(reg.queryString(RegRoot::Machine, programListKey(ProgramList::Tools), ""), "kept");
    for (const auto &[caption, command] : readProgramList(reg, ProgramList::Tools))
        EXPECT_FALSE(caption.empty()) << command;

    // Captions are matched without regard to case, so "CLEAN" removes "Clean" and the next delete
    // finds nothing.
    EXPECT_TRUE(deleteProgramEntry(reg, ProgramList::Tools, "CLEAN"));
    EXPECT_FALSE(deleteProgramEntry(reg, ProgramList::Tools, "Clean"));
    EXPECT_FALSE(deleteProgramEntry(reg, ProgramList::Programs, "missing"));
}

} // namespace
} // namespace vt
