// Helpers of the exchange tests: the data files of a folder, a calendar
// around VEVENT lines, and the second parser run over a file.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/testsupport.h"

extern char **environ;

namespace vt::test {

// Every record and index file of a folder with its bytes.
inline std::map<std::string, std::string> storeFiles(const std::filesystem::path &folder)
{
    std::map<std::string, std::string> out;
    for (const auto &e : std::filesystem::directory_iterator(folder)) {
        const auto ext = e.path().extension();
        if (e.is_regular_file() && (ext == ".vdb" || ext == ".idx"))
            out[e.path().filename().string()] = readFile(e.path());
    }
    return out;
}

// A VCALENDAR around VEVENTs given as lines.
inline std::string calendarOf(const std::vector<std::vector<std::string>> &events)
{
    std::string out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Test//EN\r\n";
    for (const auto &lines : events) {
        out += "BEGIN:VEVENT\r\n";
        for (const auto &line : lines)
            out += line + "\r\n";
        out += "END:VEVENT\r\n";
    }
    return out + "END:VCALENDAR\r\n";
}

// Python's icalendar module reads the file and finds `count` well-formed
// events (read_ics.py); its exit status, 0 for success.
inline int readWithSecondParser(const std::filesystem::path &file, int count)
{
    const std::string countText = std::to_string(count);
    std::vector<std::string> args = {VT_PYTHON3, VT_READ_ICS, file.string(), countText};
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, VT_PYTHON3, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace vt::test
