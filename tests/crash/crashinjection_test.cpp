// Every save path, ended at each of its file-changing calls in turn: the
// files must load completely afterwards, hold the old or the new content, and
// the next save must work on them. The helper program performs the save; the
// preloaded kill library ends it (see killshim.c).
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "crashcases.h"
#include "support/testsupport.h"

extern char **environ;

namespace vt {
namespace crash {
// Test names and failures show the case by its name.
void PrintTo(const CrashCase &c, std::ostream *os)
{
    *os << c.name;
}
} // namespace crash

namespace {

namespace fs = std::filesystem;

// Runs the helper on `root`, ended at the killAt-th call (0: never). The
// exit status, or -1 when the helper did not exit normally.
int runHelper(const crash::CrashCase &c, const fs::path &root, int killAt, bool torn)
{
    std::vector<std::string> env;
    std::string asanOptions = "ASAN_OPTIONS=";
    for (char **e = environ; *e; ++e) {
        const std::string_view v(*e);
        if (v.starts_with("ASAN_OPTIONS="))
            asanOptions = std::string(v) + ":";
        else if (!v.starts_with("VT_KILL_") && !v.starts_with("LD_PRELOAD=") && !v.starts_with("VANTOREL_HOME="))
            env.emplace_back(v);
    }
    env.push_back(std::string("LD_PRELOAD=") + VT_KILLSHIM_PATH);
    env.push_back("VANTOREL_HOME=" + root.string());
    // A sanitizer build wants its run time first; the shim only forwards calls.
    env.push_back(asanOptions + "verify_asan_link_order=0");
    if (killAt > 0)
        env.push_back("VT_KILL_AT=" + std::to_string(killAt));
    if (torn)
        env.push_back("VT_KILL_TORN=1");
    std::vector<char *> envp;
    for (auto &s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    std::string helper = VT_CRASH_SAVE_PATH, name = c.name, rootArg = root.string();
    char *argv[] = {helper.data(), name.data(), rootArg.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, helper.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    int wstatus = 0;
    if (::waitpid(pid, &wstatus, 0) != pid || !WIFEXITED(wstatus))
        return -1;
    return WEXITSTATUS(wstatus);
}

std::string describe(const std::vector<std::string> &problems)
{
    std::string out;
    for (const auto &p : problems)
        out += "\n  " + p;
    return out;
}

class CrashInjection : public ::testing::TestWithParam<crash::CrashCase> {
protected:
    test::TempDataRoot root;
    test::ScopedTimeZone tz{test::kBerlin};
};

TEST_P(CrashInjection, EveryWriteInterruptedLeavesOldOrNewFiles)
{
    const auto &c = GetParam();
    const fs::path pristine = root.path() / "pristine";
    c.setup(pristine);
    std::vector<std::string> problems;
    const auto before = c.load(pristine, problems);
    ASSERT_TRUE(problems.empty()) << describe(problems);

    const fs::path reference = root.path() / "reference";
    fs::copy(pristine, reference, fs::copy_options::recursive);
    ASSERT_EQ(runHelper(c, reference, 0, false), 0) << "the save itself failed";
    const auto after = c.load(reference, problems);
    ASSERT_TRUE(problems.empty()) << describe(problems);
    ASSERT_NE(before, after) << "the save changed nothing";

    for (const bool torn : {false, true}) {
        for (int n = 1;; ++n) {
            ASSERT_LT(n, 400) << "the save never completes";
            const fs::path trial = root.path() / ("trial-" + std::to_string(n) + (torn ? "t" : ""));
            fs::copy(pristine, trial, fs::copy_options::recursive);
            const int status = runHelper(c, trial, n, torn);
            const std::string where = std::string(c.name) + (torn ? ", torn" : "") + ", ended at call " +
                                      std::to_string(n);
            if (status == 0) {
                problems.clear();
                EXPECT_EQ(c.load(trial, problems), after) << where;
                EXPECT_TRUE(problems.empty()) << where << describe(problems);
                fs::remove_all(trial);
                break;
            }
            ASSERT_EQ(status, crash::kKilledStatus) << where;

            problems.clear();
            const auto loaded = c.load(trial, problems);
            EXPECT_TRUE(problems.empty()) << where << describe(problems);
            ASSERT_EQ(loaded.size(), before.size());
            for (std::size_t i = 0; i < loaded.size(); ++i)
                EXPECT_TRUE(loaded[i] == before[i] || loaded[i] == after[i])
                    << where << ": file " << i << " holds neither the old nor the new content";

            // The save, made again, works on what the interrupted one left
            // (a deletion that was already complete finds nothing to delete).
            problems.clear();
            const bool savedAgain = c.save(trial);
            if (loaded == before) {
                EXPECT_TRUE(savedAgain) << where << ": the save failed when made again";
            }
            c.load(trial, problems);
            EXPECT_TRUE(problems.empty()) << where << ", then saved again:" << describe(problems);
            fs::remove_all(trial);
        }
    }
}

std::string caseName(const ::testing::TestParamInfo<crash::CrashCase> &param)
{
    std::string name = param.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(SavePaths, CrashInjection, ::testing::ValuesIn(crash::crashCases()), caseName);

} // namespace
} // namespace vt
