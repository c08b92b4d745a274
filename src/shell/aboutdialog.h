#pragma once

#include <functional>

#include <QDialog>

namespace vt {

class CMainFrame;

class CreditsScroller;
class Registry;

// The About box, dialog 100: name and version, the maker, links to the web
// site and to support, the version notes and help, and the rolling
// acknowledgements. Control ids are the widgets' object names.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlId {
        IdOk = 1,
        IdMaker = 1138,
        IdVersionInfo = 1150,
        IdHelp = 1153,
        IdWebSite = 1219,
        IdEmail = 1220,
        IdTitle = 1232,
        IdCredits = 1236,
    };
    static constexpr const char *kTitle = "About Vantorel Calendar ";

    explicit CAboutDlg(Registry &registry, QWidget *parent = nullptr);

    CreditsScroller *credits() const { return m_credits; }
    // The acknowledgement lines with their two markers.
    static QStringList creditLines();

private:
    CreditsScroller *m_credits;
};

// ShowAbout: the open About box comes to the front; otherwise a new one is
// shown modally; `opened` learns of the new box before it runs.
void ShowAbout(Registry &registry, const std::function<void(QWidget *)> &opened = {});

// The frame's "&About" opens the About box, registered with the frame as a
// viewer (closed, not waited for, when the program exits).
void connectAboutBox(CMainFrame &frame, Registry &registry);

} // namespace vt
