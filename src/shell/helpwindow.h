#pragma once

#include <QTextBrowser>
#include <filesystem>
#include <string_view>

namespace vt {

// The program's help window: one browser over the help pages, reused for
// every topic and brought to the front each time.
class CHelpWindow : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr const char *kTitle = "Vantorel Calendar Help";

    // The one help window, made on first use.
    static CHelpWindow &instance();
    static CHelpWindow *existing();

    void showPage(const std::filesystem::path &page);

private:
    CHelpWindow();
};

// The folder of the help pages: "help" in the program's share folder.
std::filesystem::path helpFolder();

// ShowHelpTopic: shows a topic of the help in the help window, or the
// message that the help could not be found. False when nothing was shown.
bool ShowHelpTopic(std::string_view topic);
bool ShowHelpTopic(std::string_view topic, const std::filesystem::path &folder);

} // namespace vt
