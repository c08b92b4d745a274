/*
 * Checks how a command text is split into words and turned into a program with arguments. A table
 * drives the splitter alone, then a script in a temporary folder takes the path from text to a
 * program found on disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "platform/commandline.h"
#include "support/testsupport.h"

namespace vt {
namespace {

using Words = std::vector<std::string>;

TEST(SplitCommandLine, ShellWordsWithoutExpansion)
{
    // Touching quoted pieces join, so x'y'"z" gives xyz. An empty pair of quotes still makes a
    // word, while the empty text makes none.
    const std::pair<const char *, Words> table[] = {
        {"", {}},
        {"  prog  ", {"prog"}},
        {"/usr/bin/tool -x --y=1", {"/usr/bin/tool", "-x", "--y=1"}},
        {"'/opt/My Tools/run' arg", {"/opt/My Tools/run", "arg"}},
        {"\"a \\\"b\\\" $HOME\" c\\ d", {"a \"b\" $HOME", "c d"}},
        {"x'y'\"z\"", {"xyz"}},
        {"''", {""}},
        {"a;rm -rf ~ `b` $(c)", {"a;rm", "-rf", "~", "`b`", "$(c)"}},
    };
    for (const auto &[text, words] : table)
        EXPECT_EQ(splitCommandLine(text), words) << text;
    // An unclosed quote gives no result at all, which differs from the empty list above.
    EXPECT_FALSE(splitCommandLine("'open"));
    EXPECT_FALSE(splitCommandLine("\"open"));
}

TEST(ParseCommand, WholePathFirstThenWords)
{
    test::TempDataRoot root;
    const auto spaced = root.path() / "My Program";
    test::writeFile(spaced, "#!/bin/sh\n");
    ::chmod(spaced.c_str(), 0755);

    // The first argument is one path, kept whole despite its space; only the second is split.
    auto inv = parseCommand(spaced.string(), "--one 'two words'");
    ASSERT_TRUE(inv);
    EXPECT_EQ(inv->program, spaced.string());
    EXPECT_EQ(inv->arguments, (Words{"--one", "two words"}));

    inv = parseCommand("/usr/bin/env FOO=1");
    ASSERT_TRUE(inv);
    EXPECT_EQ(inv->program, "/usr/bin/env");
    EXPECT_EQ(inv->arguments, (Words{"FOO=1"}));
    EXPECT_FALSE(parseCommand(""));
    EXPECT_FALSE(parseCommand("prog 'unclosed"));

    EXPECT_EQ(findProgram(spaced.string()), spaced);
    EXPECT_TRUE(findProgram("sh"));
    EXPECT_FALSE(findProgram("no-such-program-anywhere"));
    EXPECT_FALSE(findProgram((root.path() / "missing").string()));
}

} // namespace
} // namespace vt
