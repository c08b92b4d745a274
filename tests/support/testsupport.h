#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace vt::test {

// A fresh data root for one test: a temporary folder that VANTOREL_HOME points
// at while the object lives, removed afterwards.
class TempDataRoot {
public:
    TempDataRoot();
    ~TempDataRoot();
    TempDataRoot(const TempDataRoot &) = delete;
    TempDataRoot &operator=(const TempDataRoot &) = delete;

    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::string m_previous;
    bool m_hadPrevious = false;
};

// Pins TZ for the life of the object and restores the previous zone.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char *tz);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    std::string m_previous;
    bool m_hadPrevious = false;
};

// Zones used across the tests; POSIX strings need no zone database.
inline constexpr const char *kUtc = "UTC0";
inline constexpr const char *kNewYork = "EST5EDT,M3.2.0,M11.1.0";
inline constexpr const char *kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
inline constexpr const char *kSydney = "AEST-10AEDT,M10.1.0,M4.1.0/3";

std::string readFile(const std::filesystem::path &p);
void writeFile(const std::filesystem::path &p, const std::string &bytes);
std::string hex(const std::string &bytes);

} // namespace vt::test
