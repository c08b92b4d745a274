/*
 * Checks where the program keeps its data, as decided by environment variables. Each case sets or
 * clears the variables through a scope object, asks for the folder and gets the old values back on
 * leaving the scope. The last case also moves the working directory, which the whole process
 * shares.
 */
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/dataroot.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // A null value clears the variable. The name pointer is kept, not copied, so it must outlive
    // the object.
    ScopedEnv(const char *name, const char *value) : m_name(name)
    {
        if (const char *v = std::getenv(name)) {
            // Copied because the setenv below may invalidate the pointer getenv returned.
            m_old = v;
            m_had = true;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char *m_name;
    std::string m_old;
    // Tells a variable that was unset from one that was set but empty, so the destructor restores
    // either exactly.
    bool m_had = false;
};

TEST(DataRoot, EnvironmentOrder)
{
    {
        ScopedEnv a("VANTOREL_HOME", "/tmp/vt-a");
        ScopedEnv b("XDG_DATA_HOME", "/tmp/xdg");
        EXPECT_EQ(dataRoot(), "/tmp/vt-a");
    }
    {
        ScopedEnv a("VANTOREL_HOME", nullptr);
        ScopedEnv b("XDG_DATA_HOME", "/tmp/xdg");
        EXPECT_EQ(dataRoot(), "/tmp/xdg/vantorel-calendar");
    }
    {
        ScopedEnv a("VANTOREL_HOME", nullptr);
        // A relative XDG_DATA_HOME is passed over, and HOME decides.
        ScopedEnv b("XDG_DATA_HOME", "relative/path");
        ScopedEnv c("HOME", "/home/anna");
        EXPECT_EQ(dataRoot(), "/home/anna/.local/share/vantorel-calendar");
    }
}

TEST(DataRoot, EnsureCreatesTheFolder)
{
    test::TempDataRoot root;
    const auto inner = root.path() / "a" / "b";
    ScopedEnv a("VANTOREL_HOME", inner.c_str());
    EXPECT_EQ(ensureDataRoot(), inner);
    EXPECT_TRUE(std::filesystem::is_directory(inner));
}

// The program changes into its data root; a relative $VANTOREL_HOME must not
// then name a folder inside it.
TEST(DataRoot, ARelativeHomeIsTakenFromWhereTheProgramStarted)
{
    test::TempDataRoot root;
    const auto start = root.path() / "x";
    std::filesystem::create_directories(start);
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(start);
    for (const char *relative : {"vt", "./vt/", "vt//"}) {
        ScopedEnv home("VANTOREL_HOME", relative);
        const auto made = ensureDataRoot();
        EXPECT_EQ(made, start / "vt") << relative;
        std::filesystem::current_path(made);
        // Now inside x/vt, a value still relative would give x/vt/vt; ensureDataRoot has made the
        // variable absolute.
        EXPECT_EQ(dataRoot(), start / "vt") << relative;
        EXPECT_STREQ(std::getenv("VANTOREL_HOME"), (start / "vt").c_str()) << "programs started later agree";
        EXPECT_FALSE(std::filesystem::exists(start / "vt" / "vt"));
        // The next spelling must start from x again.
        std::filesystem::current_path(start);
    }
    std::filesystem::current_path(before);
}

} // namespace
} // namespace vt
