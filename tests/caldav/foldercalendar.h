#pragma once

// A LocalCalendar over a folder of .ics files, one per UID (the name is the
// UID in hex), so the engine's rules can be tried on real files before and
// apart from the occasion stores.

#include <filesystem>

#include "caldav/localcalendar.h"

namespace vt::test {

class FolderCalendar : public LocalCalendar {
public:
    explicit FolderCalendar(std::filesystem::path folder);

    std::optional<std::map<std::string, std::string>> list() override;
    std::optional<std::string> get(const std::string &uid) override;
    std::optional<std::map<std::string, std::string>> apply(const std::vector<LocalChange> &changes,
                                                            std::map<std::string, std::string> &rejected) override;

    // Test helpers.
    void write(const std::string &uid, const std::string &ics);
    void erase(const std::string &uid);
    // Every file's name and bytes, to compare before and after.
    std::map<std::string, std::string> snapshot() const;

private:
    std::filesystem::path fileOf(const std::string &uid) const;
    std::filesystem::path m_folder;
};

// A one-event calendar object.
std::string sampleEvent(const std::string &uid, const std::string &summary, const std::string &date = "20270115");
// The SUMMARY of an event text ("" when none).
std::string summaryOf(const std::string &ics);

} // namespace vt::test
