/*
 * Test fixtures that change process-wide state for one scope and put it back, plus helpers for
 * whole files of bytes. Both guards copy the old environment value before they overwrite it, and
 * note apart whether there was one, so that an unset variable is not restored as an empty one.
 * Guards of one kind must end in reverse order of creation.
 */
#include "support/testsupport.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/localtime.h"

namespace vt::test {

TempDataRoot::TempDataRoot()
{
    std::string templ = (std::filesystem::temp_directory_path() / "vtcal-test-XXXXXX").string();
    if (!::mkdtemp(templ.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = templ;
    if (const char *prev = std::getenv("VANTOREL_HOME")) {
        m_previous = prev;
        m_hadPrevious = true;
    }
    ::setenv("VANTOREL_HOME", m_path.c_str(), 1);
}

TempDataRoot::~TempDataRoot()
{
    if (m_hadPrevious)
        ::setenv("VANTOREL_HOME", m_previous.c_str(), 1);
    else
        ::unsetenv("VANTOREL_HOME");
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

ScopedTimeZone::ScopedTimeZone(const char *tz)
{
    if (const char *prev = std::getenv("TZ")) {
        m_previous = prev;
        m_hadPrevious = true;
    }
    setTimeZone(tz);
}

ScopedTimeZone::~ScopedTimeZone()
{
    setTimeZone(m_hadPrevious ? m_previous.c_str() : nullptr);
}

std::string readFile(const std::filesystem::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::filesystem::path &p, const std::string &bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string hex(const std::string &bytes)
{
    static const char *digits = "0123456789abcdef";
    std::string out;
    // Unsigned, so that bytes from 0x80 up still index 0 to 15: 0xA7 becomes "a7".
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

} // namespace vt::test
