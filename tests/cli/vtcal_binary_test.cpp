// The vtcal program itself: arguments, output and exit code across a real
// process, on the data root of the test.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "support/testsupport.h"

namespace vt {
namespace {

// The code stays -1 if the pipe cannot be made or the program ends by a signal, so neither passes
// for a real exit code.
struct Result {
    int code = -1;
    std::string out;
};

// Runs the program with its stdout on a pipe and collects the output until the end. Its stderr is
// not captured and goes where the test's own goes.
Result runBinary(std::vector<std::string> args)
{
    args.insert(args.begin(), VTCAL_PATH);
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    // execv needs a null pointer at the end. The other pointers lead into the strings of args,
    // which must not change from here on.
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    Result r;
    char buf[4096];
    ssize_t n;
    // Reading comes before waitpid, because a child that fills the pipe would block and never
    // exit. The loop ends only because the parent has closed its own write end.
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        r.out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(VtcalBinary, AddsAndListsOnTheDataRoot)
{
    test::TempDataRoot root;
    test::ScopedTimeZone tz(test::kBerlin);

    EXPECT_EQ(runBinary({"--version"}).out, "vtcal 4.7\n");
    EXPECT_EQ(runBinary({"add", "2030-02-10", "08:15", "Zahnarzt \xc3\xbc", "--category", "M"}).code, 0);
    const auto day = runBinary({"day", "--json", "2030-02-10"});
    EXPECT_EQ(day.code, 0);
    EXPECT_EQ(day.out, "[{\"date\":\"2030-02-10\",\"time\":\"08:15\",\"text\":\"Zahnarzt \xc3\xbc\",\"category\":\"M\","
                       "\"categoryName\":\"Meeting\",\"source\":\"dated\",\"folder\":\"\"}]\n");
    // The message starts at byte 28 of the record and is stored in single bytes: ten here, where
    // the UTF-8 argument had eleven.
    EXPECT_EQ(test::readFile(root.path() / "vtcal2030.vdb").substr(28, 10), "Zahnarzt \xfc");

    // Exit code 2 marks arguments that are wrong, and 1 a valid command that cannot be carried
    // out.
    EXPECT_EQ(runBinary({"day", "2030-02-30"}).code, 2);
    EXPECT_EQ(runBinary({"due", "--user", "nobody"}).code, 1);
}

} // namespace
} // namespace vt
