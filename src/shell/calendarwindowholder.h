#pragma once

#include <QObject>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <vector>

#include "notify/qt/calendarwindow.h"

namespace vt {

class CCalendarSheet;
class CMainFrame;
class Clock;
class Registry;
struct ConfigState;

// Keeps the one calendar window: made when the calendar is opened, raised
// when it is open already, and made anew after it was closed. Commands of
// its menus go to the frame; its help to the help window.
class CalendarWindowHolder : public QObject, public CalendarWindow {
    Q_OBJECT
public:
    CalendarWindowHolder(CMainFrame &frame, ConfigState &config, const Clock &clock, Registry &registry,
                         std::filesystem::path pictureFolder, QObject *parent = nullptr);
    ~CalendarWindowHolder() override;

    CCalendarSheet *sheet() const;
    // Each newly made calendar window is handed to these, so the windows
    // that plug into it (the editors, the views) wire their commands.
    std::vector<std::function<void(CCalendarSheet *)>> sheetMade;

    void open(int page, int year) override;
    bool isOpen() const override;
    bool isMinimized() const override;
    void refreshOccasions() override;
    void reloadDay(int year, int month, int day) override;
    void dateChanged(bool newMonth, int month) override;
    void stepYear(bool forward) override;
    void close(bool quietly) override;

private:
    CMainFrame &m_frame;
    ConfigState &m_config;
    const Clock &m_clock;
    Registry &m_registry;
    std::filesystem::path m_pictureFolder;
    QPointer<CCalendarSheet> m_sheet;
};

} // namespace vt
