/*
 * Keeps calendar events as plain files in one folder. fileOf() turns a UID into a hex file name
 * and list() turns the names back, so the two hex helpers must stay inverses. list() and apply()
 * answer with content hashes, while get() returns the bytes themselves. The folder is the only
 * state and is read afresh on each call, so what write() and erase() change shows up in the next
 * listing.
 */
#include "caldav/foldercalendar.h"

#include <fstream>
#include <sstream>

#include "caldav/icstext.h"
#include "platform/fileio.h"

namespace vt::test {
namespace {

// Goes through unsigned char because a negative char would index before the digit table. "a/b"
// becomes "612f62", so a slash in a UID never reaches the path.
std::string hexOf(const std::string &s)
{
    static const char *hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

// Reads digits in pairs and drops a lone last one; std::stoi throws for a pair that holds no
// number.
std::string unhex(const std::string &s)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2)
        out += char(std::stoi(s.substr(i, 2), nullptr, 16));
    return out;
}

} // namespace

FolderCalendar::FolderCalendar(std::filesystem::path folder) : m_folder(std::move(folder))
{
    std::filesystem::create_directories(m_folder);
}

std::filesystem::path FolderCalendar::fileOf(const std::string &uid) const
{
    return m_folder / (hexOf(uid) + ".ics");
}

std::optional<std::map<std::string, std::string>> FolderCalendar::list()
{
    std::map<std::string, std::string> out;
    for (const auto &entry : std::filesystem::directory_iterator(m_folder)) {
        if (entry.path().extension() != ".ics")
            continue;
        const auto bytes = readWholeFile(entry.path());
        // One unreadable file fails the whole listing, so that a caller cannot take its absence
        // for a deleted event.
        if (!bytes)
            return std::nullopt;
        out[unhex(entry.path().stem().string())] = contentHash(*bytes);
    }
    return out;
}

std::optional<std::string> FolderCalendar::get(const std::string &uid)
{
    return readWholeFile(fileOf(uid));
}

std::optional<std::map<std::string, std::string>> FolderCalendar::apply(const std::vector<LocalChange> &changes,
                                                                        std::map<std::string, std::string> &)
{
    std::map<std::string, std::string> hashes;
    for (const auto &c : changes) {
        if (c.kind == LocalChange::Kind::Put) {
            if (!writeFileAtomically(fileOf(c.uid), c.ics))
                return std::nullopt;
            hashes[c.uid] = contentHash(c.ics);
        } else {
            // A file that is already gone is no error here, and a removal adds no entry to the
            // hashes.
            std::filesystem::remove(fileOf(c.uid));
        }
    }
    return hashes;
}

void FolderCalendar::write(const std::string &uid, const std::string &ics)
{
    // The temporary stream closes at the end of the statement, so the bytes are written before the
    // caller goes on.
    std::ofstream(fileOf(uid), std::ios::binary) << ics;
}

void FolderCalendar::erase(const std::string &uid)
{
    std::filesystem::remove(fileOf(uid));
}

std::map<std::string, std::string> FolderCalendar::snapshot() const
{
    std::map<std::string, std::string> out;
    for (const auto &entry : std::filesystem::directory_iterator(m_folder))
        out[entry.path().filename().string()] = readWholeFile(entry.path()).value_or("<unreadable>");
    return out;
}

std::string sampleEvent(const std::string &uid, const std::string &summary, const std::string &date)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vantorel//Test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
           "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:" + date + "\r\nSUMMARY:" + summary +
           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

std::string summaryOf(const std::string &ics)
{
    std::istringstream in(ics);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("SUMMARY:", 0) == 0)
            return line.substr(8);
    }
    return {};
}

} // namespace vt::test
