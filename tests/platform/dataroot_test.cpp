#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/dataroot.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const char *value) : m_name(name)
    {
        if (const char *v = std::getenv(name)) {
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

} // namespace
} // namespace vt
